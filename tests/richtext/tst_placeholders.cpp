// Placeholders filled in the document model, keeping their formatting.
#include "platform/richtext/placeholders.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "support/testdb.h"
#include "tests/richtext/docstructure.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace rh::richtext;
using namespace rhtest;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The structure lines show this format as "Tahoma,14", with ",bold" added when bold is on. The
// expected strings in replacement_data are spelled to match, so change both together.
QTextCharFormat fmt(bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({S("Tahoma")});
    f.setFontPointSize(14);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// A paragraph of runs: "*text*" is bold, anything else regular; "|" starts a new paragraph.
void monta(QTextDocument &d, const QStringList &partes)
{
    // The first piece goes into the block the empty document already has, so "|" is needed between
    // paragraphs only.
    QTextCursor c(&d);
    bool primeiro = true;
    for (const QString &p : partes) {
        if (p == QLatin1String("|")) {
            c.insertBlock();
            continue;
        }
        // The length check keeps a lone "*" as ordinary text, since that one character is both
        // start and end.
        const bool bold = p.size() > 1 && p.startsWith(u'*') && p.endsWith(u'*');
        c.insertText(bold ? p.mid(1, p.size() - 2) : p, fmt(bold));
        primeiro = false;
    }
    Q_UNUSED(primeiro);
}

// Keys include the angle brackets. The admission date has a null value: its placeholder is still
// replaced, by nothing, and still counts.
const Placeholders servidor{
    {S("<nome do servidor>"), S("ANA LIMA")},
    {S("<nº da matricula>"), S("91001")},
    {S("<cargo>"), S("PROFESSOR")},
    {S("<dtadmissao>"), QString()},
    {S("<cpf>"), S("111.222.333-44")},
    {S("<lotação do servidor>"), S("P&D")},
};

} // namespace

class TstPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // texto is the input for monta, quantos the number of replacements returned, and esperado the
    // output of structure: a "P" line for each paragraph, followed by its runs.
    void replacement_data()
    {
        QTest::addColumn<QStringList>("texto");
        QTest::addColumn<Placeholders>("valores");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("quantos");
        const QString r = S("Tahoma,14"), b = S("Tahoma,14,bold");
        QTest::newRow("twice in one paragraph")
            << QStringList{S("CPF <cpf>, confirmado o CPF <cpf>.")} << servidor
            << QStringList{S("P | left"), S("  \"CPF 111.222.333-44, confirmado o CPF 111.222.333-44.\" ") + r} << 2;
        // The name takes the bold of the run it stands in, and the runs on both sides keep their
        // regular weight.
        QTest::newRow("in bold")
            << QStringList{S("que "), S("*<nome do servidor>*"), S(", matrícula <nº da matricula>")} << servidor
            << QStringList{S("P | left"), S("  \"que \" ") + r, S("  \"ANA LIMA\" ") + b,
                           S("  \", matrícula 91001\" ") + r}
            << 2;
        QTest::newRow("missing admission date")
            << QStringList{S("admitido(a) em <dtadmissao>, portador")} << servidor
            << QStringList{S("P | left"), S("  \"admitido(a) em , portador\" ") + r} << 1;
        // Values go in literally and are not searched again. <cargo> becomes the text "<cpf>",
        // which stays although <cpf> has a value of its own, so the count is 3 and "NÃO" appears
        // nowhere.
        QTest::newRow("hostile values")
            << QStringList{S("<nome do servidor> / <lotação do servidor> / <cargo>")}
            << Placeholders{{S("<nome do servidor>"), S("JOÃO {\\b1} <b>X</b> &amp; \\par")},
                            {S("<lotação do servidor>"), S("P&D")},
                            {S("<cargo>"), S("<cpf>")},
                            {S("<cpf>"), S("NÃO")}}
            << QStringList{S("P | left"), S("  \"JOÃO {\\b1} <b>X</b> &amp; \\par / P&D / <cpf>\" ") + r} << 3;
        // Keys match character for character: another case or an added space is no match, and only
        // the last of the four is replaced.
        QTest::newRow("other case and wording stay")
            << QStringList{S("<CPF> <cpf > <Cargo> <cargo>")} << servidor
            << QStringList{S("P | left"), S("  \"<CPF> <cpf > <Cargo> PROFESSOR\" ") + r} << 1;
        // A match never spans two paragraphs; both halves stay as they are, and only <cargo> in
        // the second paragraph counts.
        QTest::newRow("broken across paragraphs stays")
            << QStringList{S("<nome do"), S("|"), S(" servidor> <cargo>")} << servidor
            << QStringList{S("P | left"), S("  \"<nome do\" ") + r, S("P | left"), S("  \" servidor> PROFESSOR\" ") + r}
            << 1;
        // The placeholder spans two runs, "<car" in bold and "go>" in regular. The value becomes
        // one run with the format of the first part.
        QTest::newRow("bold only in part")
            << QStringList{S("*<car*"), S("go>")} << servidor
            << QStringList{S("P | left"), S("  \"PROFESSOR\" ") + b} << 1;
    }
    void replacement()
    {
        QFETCH(QStringList, texto);
        QFETCH(Placeholders, valores);
        QFETCH(QStringList, esperado);
        QFETCH(int, quantos);
        QTextDocument d;
        monta(d, texto);
        StructureOptions o;
        o.spacing = false;
        // This call changes the document in place, so it must come before the structure check and
        // the trip through RTF.
        QCOMPARE(replacePlaceholders(d, valores), quantos);
        QCOMPARE(structure(d, o), esperado);
        // The values also survive a trip through RTF as written.
        QTextDocument lido;
        // Only the plain text is compared after this trip. The hostile row matters most here: its
        // "{\b1}" and "\par" must return as characters, not act as RTF commands.
        QCOMPARE(readRtf(writeRtf(d), lido).status, RtfReadResult::Status::Ok);
        QCOMPARE(lido.toPlainText(), d.toPlainText());
    }

    void insideTableCells()
    {
        QTextDocument d;
        QTextCursor c(&d);
        QTextTable *t = c.insertTable(1, 2);
        t->cellAt(0, 0).firstCursorPosition().insertText(S("<cargo>"), fmt(true));
        t->cellAt(0, 1).firstCursorPosition().insertText(S("<cpf>"), fmt());
        QCOMPARE(replacePlaceholders(d, servidor), 2);
        // The cells are looked up again after the replacement, because the texts have changed
        // length and earlier positions in the document no longer hold.
        QCOMPARE(t->cellAt(0, 0).firstCursorPosition().block().text(), S("PROFESSOR"));
        QCOMPARE(t->cellAt(0, 1).firstCursorPosition().block().text(), S("111.222.333-44"));
    }
};

RH_TEST(TstPlaceholders)
#include "tst_placeholders.moc"
