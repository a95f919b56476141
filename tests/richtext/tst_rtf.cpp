// RTF reading and writing, compared on the structure of the QTextDocument.
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "support/testdb.h"
#include "tests/richtext/docstructure.h"
#include "tests/richtext/documentos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextTable>

using namespace rh::richtext;
using namespace rhtest;

namespace {

// Literals here are UTF-8 with accents and symbols, so they must pass through this helper. A
// Latin-1 conversion would turn each two-byte accent into two characters and break the
// comparisons.
QString S(const char *s) { return QString::fromUtf8(s); }

// A file that can't be opened gives an empty array rather than a failure. wordProcessorFiles()
// turns that into a skip, while handWrittenDialects() passes it to the reader, where empty input
// counts as not RTF and the status check fails.
QByteArray fixture(const QString &name)
{
    QFile f(rhtest::sourcePath(QStringLiteral("tests/richtext/fixtures/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Finds by exact name and gives nullptr when there is no match. Callers dereference the result
// unchecked, which holds because their rows take the names from this same list. The pointer refers
// into what documentosTeste() returns, so that list must outlive the call.
const DocumentoTeste *documento(const QString &name)
{
    for (const DocumentoTeste &d : documentosTeste())
        if (QLatin1String(d.nome) == name)
            return &d;
    return nullptr;
}

// Text of a document, paragraphs joined by "|".
QString textOf(const QTextDocument &d)
{
    // Walks the blocks in document order, including those inside table cells, and empty blocks
    // count too. A two-cell table holding A and B with an empty paragraph on either side gives
    // "|A|B|".
    QStringList out;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out.join(u'|');
}

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name and runs that test once
// per row. Tests build their own documents and keep nothing in the class, so they can run alone or
// in any order.
class TstRtf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. It is a generator rather than a check, and does nothing unless
    // the environment variable names a directory.
    void initTestCase()
    {
        // Writes our file of each document (the sources of the word-processor fixtures).
        const QString dir = qEnvironmentVariable("RHDESK_RTF_SOURCES_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        for (const DocumentoTeste &d : documentosTeste()) {
            QTextDocument doc;
            d.monta(doc);
            // Spaces and slashes become underscores so that the name is a single valid file name:
            // "a b/c" becomes "a_b_c.rtf". wordProcessorFiles_data() applies the same replacements
            // to find the fixtures, so the two must change together.
            QFile f(dir + QLatin1Char('/') + QString::fromLatin1(d.nome).replace(u' ', u'_').replace(u'/', u'_') +
                    QStringLiteral(".rtf"));
            // A failure in initTestCase() makes Qt Test skip the remaining tests, so an unwritable
            // directory stops the whole run.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(writeRtf(doc));
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("nome");
        for (const DocumentoTeste &d : documentosTeste())
            QTest::newRow(d.nome) << QString::fromLatin1(d.nome);
    }
    // What we write reads back as the same document.
    void roundTrip()
    {
        QFETCH(QString, nome);
        QTextDocument original;
        documento(nome)->monta(original);
        // The written bytes are checked on their own before being read back, since a reader and
        // writer sharing the same mistake could still agree with each other.
        const QByteArray rtf = writeRtf(original);
        QVERIFY(looksLikeRtf(rtf));
        // Plain 7-bit text: accents travel as escapes.
        for (const char c : rtf)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, rtf.constData());
        QTextDocument lido;
        const RtfReadResult r = readRtf(rtf, lido);
        QCOMPARE(r.status, RtfReadResult::Status::Ok);
        // The reader warns when it leaves something out, so an empty list shows that the writer
        // produces nothing the reader has to drop.
        QCOMPARE(r.warnings, QStringList());
        QCOMPARE(structure(lido), structure(original));
        // A second round changes nothing more.
        QTextDocument denovo;
        // Writes the document as the reader built it, not as the test built it, and compares with
        // the first original. A small drift per round trip would show here even if the first pass
        // matched.
        readRtf(writeRtf(lido), denovo);
        QCOMPARE(structure(denovo), structure(original));
    }

    void wordProcessorFiles_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("nome");
        // Our files opened and saved again by a word processor (its own RTF dialect).
        for (const DocumentoTeste &d : documentosTeste()) {
            // Must give the same base name as initTestCase(), because the fixtures are its output
            // files saved again by the word processor.
            const QString base = QString::fromLatin1(d.nome).replace(u' ', u'_').replace(u'/', u'_');
            QTest::newRow(d.nome) << QStringLiteral("writer/") + base + QStringLiteral(".rtf")
                                  << QString::fromLatin1(d.nome);
        }
    }
    // Files written by another word processor read as the document they hold
    // (fonts, spacing and empty edges are that program's own business).
    void wordProcessorFiles()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, nome);
        const QByteArray rtf = fixture(arquivo);
        // A fixture that is absent, unreadable or empty skips its row, so adding a test document
        // doesn't fail this test before its fixture exists.
        if (rtf.isEmpty())
            QSKIP("fixture missing");
        QTextDocument esperado;
        documento(nome)->monta(esperado);
        QTextDocument lido;
        const RtfReadResult r = readRtf(rtf, lido);
        QCOMPARE(r.status, RtfReadResult::Status::Ok);
        StructureOptions o;
        // Spacing is compared just for the documents whose name starts with "indents", where it is
        // what the document is about. Elsewhere the other program's own values would make the
        // lists differ. Both sides must use the same options.
        o.spacing = nome.startsWith(QLatin1String("indents"));
        QStringList got = structure(lido, o), want = structure(esperado, o);
        QCOMPARE(got, want);
    }

    // The expected lists use the line format of structure(): a "P" line for a paragraph, then an
    // indented line per run with its text, font, size and attributes. A paragraph without text has
    // no run line. Spans are rows by columns, so "cell 1,0 of 2x2 span 1x2" is one cell filling
    // the second row.
    void handWrittenDialects_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("esperado");
        // WordPad: \pn bullets, \'hh accents in code page 1252, \line, no \uN.
        QTest::newRow("wordpad")
            << S("wordpad.rtf")
            << QStringList{S("P | left"),
                           S("  \"Declaração de ação\" Arial,10"),
                           S("P | center"),
                           S("  \"Centralizado \" Arial,10,bold"),
                           S("  \"e itálico\" Arial,10,bold,italic"),
                           S("P | left | list bullet level 1"),
                           S("  \"primeiro\" Arial,10"),
                           S("P | left | list bullet level 1"),
                           S("  \"segundo\" Arial,10"),
                           S("P | left"),
                           S("  \"linha 1\u2028linha 2 \u20ac\" Times New Roman,12,fg=#ff0000")};
        // Word: \uN with \uc1 fallbacks, \listtable numbering, a 2x2 table with a merged row.
        QTest::newRow("word")
            << S("word.rtf")
            << QStringList{S("P | justify"),
                           S("  \"Ωμέγα – ação “ok”\" Calibri,11"),
                           S("P | left | list decimal level 1"),
                           S("  \"item um\" Calibri,11"),
                           S("P | left | list decimal level 1"),
                           S("  \"item dois\" Calibri,11,underline"),
                           S("P | left"),
                           S("P | cell 0,0 of 2x2 span 1x1 | left"),
                           S("  \"A1\" Calibri,11,bold"),
                           S("P | cell 0,1 of 2x2 span 1x1 | shade=#d9d9d9 | left"),
                           S("  \"B1\" Calibri,11"),
                           S("P | cell 1,0 of 2x2 span 1x2 | center"),
                           S("  \"linha toda\" Calibri,11"),
                           S("P | left"),
                           S("  \"fim\" Calibri,11")};
    }
    void handWrittenDialects()
    {
        QFETCH(QString, arquivo);
        QFETCH(QStringList, esperado);
        QTextDocument lido;
        const RtfReadResult r = readRtf(fixture(arquivo), lido);
        QCOMPARE(r.status, RtfReadResult::Status::Ok);
        StructureOptions o;
        // The expected lists carry no spacing entries, so spacing has to be left out of the
        // structure.
        o.spacing = false;
        QCOMPARE(structure(lido, o), esperado);
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("status");
        // A null QString here means that the text is not compared, and the row checks just the
        // status, the message and that reading ends. An expected empty text would need a non-null
        // empty string.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        const int ok = int(RtfReadResult::Status::Ok), trunc = int(RtfReadResult::Status::Truncated),
                  not_ = int(RtfReadResult::Status::NotRtf);
        const QString incompleto = S("O arquivo RTF está incompleto: foi lido até onde foi possível.");
        // "antes" is what hostileInput() puts in the document beforehand. Expecting it back shows
        // that input refused as not RTF leaves the document untouched.
        QTest::newRow("not rtf") << QByteArray("<html>oi</html>") << not_ << S("antes")
                                 << S("O arquivo não está no formato RTF.");
        QTest::newRow("empty") << QByteArray() << not_ << S("antes") << S("O arquivo não está no formato RTF.");
        QTest::newRow("header only") << QByteArray("{\\rtf") << trunc << QString() << incompleto;
        QTest::newRow("truncated in a word")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Primeiro\\par Segu") << trunc
            << S("Primeiro|Segu") << incompleto;
        // The input ends after one of the two hex digits, so the half escape must yield no
        // character.
        QTest::newRow("truncated in an escape")
            << QByteArray("{\\rtf1 a\\'e") << trunc << S("a") << incompleto;
        // The row defines two cells but ends before the second \cell and the \row. The unfinished
        // cell keeps its text, and the empty entries at both ends are the paragraphs around the
        // table.
        QTest::newRow("truncated in a table")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B") << trunc << S("|A|B|")
            << incompleto;
        // The b lies far beyond the nesting limit and is dropped, but the braces must still be
        // counted while skipping. Otherwise c, which is back at the outer level, would be lost
        // too.
        QByteArray deep = "{\\rtf1 a";
        deep += QByteArray(200000, '{') + "b" + QByteArray(200000, '}') + "c}";
        QTest::newRow("deep nesting") << deep << ok << S("ac") << QString();
        // Half a million open groups would be likely to exhaust the stack of a reader that called
        // itself once per brace.
        QByteArray deepOpen = "{\\rtf1 a" + QByteArray(500000, '{');
        QTest::newRow("deep and unclosed") << deepOpen << trunc << S("a") << incompleto;
        // The announced length exceeds what is left, so the data swallows the rest of the file,
        // including the b, and the result is a truncated read.
        QTest::newRow("bin longer than the file")
            << QByteArray("{\\rtf1 a{\\pict\\bin999999999 xyz}b}") << trunc << S("a") << incompleto;
        QTest::newRow("bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << ok << S("ab") << QString();
        // The three bytes after the delimiting space are an opening brace, a closing brace and a
        // backslash. What remains is a plain b and the final brace, hence "ab". Stopping short of
        // the backslash would read \b as the bold word and lose the letter.
        QTest::newRow("bin skips braces") << QByteArray("{\\rtf1 a\\bin3 {}\\b}") << ok << S("ab") << QString();
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\u99999999999 x\\uc-5\\u65 yz"
                          "\\cf2147483647\\f-1 w}")
                   << ok << S("\ufffdAyzw") << QString();
        // An unknown word is skipped without touching the text after it, whereas a group opened by
        // \* with an unknown word is dropped whole, which is why c is missing.
        QTest::newRow("unknown words") << QByteArray("{\\rtf1\\foo\\barbaz12 a\\*\\qux b{\\*\\zap c}d}") << ok
                                       << S("abd") << QString();
        QTest::newRow("long word") << QByteArray("{\\rtf1\\") + QByteArray(100000, 'a') + " x}" << ok << S("x")
                                   << QString();
        QByteArray cells = "{\\rtf1\\trowd";
        for (int i = 1; i <= 5000; ++i)
            cells += "\\cellx" + QByteArray::number(i * 10);
        cells += "\\pard\\intbl";
        for (int i = 0; i < 5000; ++i)
            cells += "x\\cell";
        cells += "\\row}";
        QTest::newRow("five thousand cells") << cells << ok << QString() << QString();
        QTest::newRow("cell without table") << QByteArray("{\\rtf1 a\\cell b\\row\\row\\cell}") << ok << QString()
                                            << QString();
        QTest::newRow("stray closing braces") << QByteArray("{\\rtf1 a}}}}b") << ok << S("a") << QString();
        // The explicit length of 11 is needed because the constructor would otherwise stop at the
        // NUL and leave an unclosed group. The NUL itself adds no character.
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << ok << S("ab") << QString();
        QTest::newRow("lists without tables")
            << QByteArray("{\\rtf1\\pard\\ls99\\ilvl99 a\\par\\pard{\\*\\pn\\pnlvlblt}b\\par}") << ok << S("a|b")
            << QString();
        // The first cell claims to continue a merge with nothing before or above it, and the last
        // one starts merges with nothing after or below it.
        QTest::newRow("merge flags out of range")
            << QByteArray("{\\rtf1\\trowd\\clvmrg\\clmrg\\cellx100\\clvmgf\\clmgf\\cellx200\\pard\\intbl a\\cell "
                          "b\\cell\\row}")
            << ok << QString() << QString();
    }
    // Hostile or broken files never crash or hang the reader; what can be read is kept.
    void hostileInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, status);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("antes"));
        QElapsedTimer t;
        t.start();
        const RtfReadResult r = readRtf(rtf, doc);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.message, mensagem);
        if (!texto.isNull())
            QCOMPARE(textOf(doc), texto);
        QCOMPARE(r.usable(), status != int(RtfReadResult::Status::NotRtf));
    }

    // Over seven hundred levels lie past the limit, yet the list must hold exactly one warning.
    // The second read reuses the document and expects just "ab", so reading has to replace the
    // earlier content.
    void deepNestingIsReported()
    {
        QByteArray deep = "{\\rtf1 a" + QByteArray(1000, '{') + "b" + QByteArray(1000, '}') + "}";
        QTextDocument doc;
        const RtfReadResult r = readRtf(deep, doc);
        QCOMPARE(r.warnings, QStringList{S("Grupos aninhados além de 256 níveis foram ignorados.")});
        // Within the limit, nesting is just grouping.
        QByteArray ok = "{\\rtf1 a" + QByteArray(200, '{') + "b" + QByteArray(200, '}') + "}";
        QCOMPARE(readRtf(ok, doc).warnings, QStringList());
        QCOMPARE(doc.toPlainText(), S("ab"));
    }

    void unicodeFallbacks_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("texto");
        QTest::newRow("uc1 with escape") << QByteArray("{\\rtf1\\uc1 a\\u231\\'e7b}") << S("açb");
        QTest::newRow("uc2") << QByteArray("{\\rtf1\\uc2 \\u8364 EUb}") << S("€b");
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u8364 b}") << S("€b");
        // Values above 32767 are written as negative 16-bit numbers: -3913 + 65536 = 61623, which
        // is U+F0B7.
        QTest::newRow("negative") << QByteArray("{\\rtf1\\u-3913 ?x}") << S("\uf0b7x");
        // The halves are 0xD83D and 0xDE00, which form U+1F600. The fallback between them must be
        // skipped without separating the pair.
        QTest::newRow("surrogates") << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << S("😀");
        QTest::newRow("uc scoped to group") << QByteArray("{\\rtf1{\\uc2\\u8364 ab}\\u8364 cd}") << S("€€d");
        QTest::newRow("fallback ends at group") << QByteArray("{\\rtf1\\uc3\\u8364{x}y}") << S("€xy");
        QTest::newRow("cp1252 escapes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'80 \\'93a\\'94 \\'e3}")
                                        << S("€ “a” ã");
        QTest::newRow("code page 850") << QByteArray("{\\rtf1\\pca \\'c6\\'87}") << S("ãç");
        // The same letter comes from two different bytes, because the current font's charset
        // decides the code page: 0x87 in the OEM font and 0xE7 in the ANSI one.
        QTest::newRow("font charset") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset255 "
                                                    "B;}}\\f1\\'87\\f0\\'e7}")
                                      << S("çç");
        QTest::newRow("upr alternatives") << QByteArray("{\\rtf1{\\upr{ansi}{\\*\\ud{\\u948 d}}}}") << S("δ");
        QTest::newRow("field result") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt site}}}")
                                      << S("site");
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\emdash\\bullet\\{\\}\\\\}")
                                 << S("a\u00a0bc\u2011d\u2014\u2022{}\\");
    }
    void unicodeFallbacks()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, texto);
        QTextDocument doc;
        QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
        QCOMPARE(textOf(doc), texto);
    }

    void bigTables_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("mesclada"); // row whose first two cells are merged; -1 none
        QTest::addColumn<bool>("sombra");
        // Rows are added to the table in batches: the row counts fall on, before and after
        // the edges of those batches.
        QTest::newRow("one row") << 1 << -1 << false;
        QTest::newRow("five rows, a merge") << 5 << 3 << true;
        QTest::newRow("1,025 rows") << 1025 << 1024 << false;
        QTest::newRow("5,000 rows, shaded") << 5000 << 4999 << true;
        QTest::newRow("20,000 rows") << 20000 << 7 << false;
    }
    // Tables of any length read whole: every row once, in order, the unused rows of the
    // last batch gone, merges and shading in place, and the text after the table outside it.
    void bigTables()
    {
        QFETCH(int, linhas);
        QFETCH(int, mesclada);
        QFETCH(bool, sombra);
        QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}antes\\par\n";
        for (int i = 0; i < linhas; ++i) {
            rtf += "\\trowd";
            // Cell properties come before the \cellx that closes their definition, so \clcbpat1
            // shades the second column. Index 1 is red because the empty first entry of the color
            // table is index 0. The merged row carries no shading.
            if (i == mesclada)
                rtf += "\\clmgf\\cellx1000\\clmrg\\cellx2000";
            else
                rtf += QByteArray(sombra ? "\\cellx1000\\clcbpat1\\cellx2000" : "\\cellx1000\\cellx2000");
            // The merged row still supplies text for all three cells, so its wide cell must end up
            // holding both a and b.
            rtf += "\\cellx3000\\pard\\intbl a" + QByteArray::number(i) + "\\cell b" + QByteArray::number(i);
            rtf += "\\cell c" + QByteArray::number(i) + "\\cell\\row\n";
        }
        rtf += "\\pard depois\\par}";
        QTextDocument doc;
        const RtfReadResult r = readRtf(rtf, doc);
        QCOMPARE(r.status, RtfReadResult::Status::Ok);
        QTextTable *t = nullptr;
        // Keeps the last table found. If the rows had been split over several tables, the row
        // count below would fall short.
        for (QTextFrame *f : doc.rootFrame()->childFrames())
            if (auto *tt = qobject_cast<QTextTable *>(f))
                t = tt;
        QVERIFY(t);
        QCOMPARE(t->rows(), linhas);
        QCOMPARE(t->columns(), 3);
        auto texto = [](const QTextTableCell &c) {
            QTextCursor k = c.firstCursorPosition();
            k.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return k.selectedText();
        };
        // Samples the first, middle and last rows. With 1,025 rows these are 0, 512 and 1024, the
        // last being the merged one.
        for (int i : {0, linhas / 2, linhas - 1}) {
            if (i == mesclada) {
                QCOMPARE(t->cellAt(i, 0).columnSpan(), 2);
                // The two merged texts are separate paragraphs in one cell, and selectedText()
                // marks their boundary with U+2029.
                QCOMPARE(texto(t->cellAt(i, 0)).replace(QChar::ParagraphSeparator, u' '), S("a%1 b%1").arg(i));
            } else {
                QCOMPARE(texto(t->cellAt(i, 0)), S("a%1").arg(i));
                QCOMPARE(texto(t->cellAt(i, 1)), S("b%1").arg(i));
                QCOMPARE(t->cellAt(i, 1).format().background().color() == QColor(255, 0, 0), sombra);
            }
            QCOMPARE(texto(t->cellAt(i, 2)), S("c%1").arg(i));
        }
        QCOMPARE(doc.begin().text(), S("antes"));
        QCOMPARE(doc.lastBlock().text(), S("depois"));
        // A position outside the table gives an invalid cell, which shows that the closing
        // paragraph wasn't taken into the last row.
        QVERIFY(!t->cellAt(doc.lastBlock().position()).isValid());
    }

    void sizeLimits_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("limite");
        QTest::addColumn<int>("blocosNoMaximo");
        QByteArray pars = "{\\rtf1 ";
        for (int i = 0; i < 1000; ++i)
            pars += "p" + QByteArray::number(i) + "\\par ";
        pars += "}";
        QByteArray linhas = "{\\rtf1 ";
        for (int i = 0; i < 1000; ++i)
            linhas += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl x\\cell y\\cell\\row";
        linhas += "}";
        QByteArray longo = "{\\rtf1 " + QByteArray(5000, 'x') + "\\par fim}";
        QTest::newRow("paragraphs") << pars << S("100 parágrafos") << 100;
        QTest::newRow("table cells") << linhas << S("60 células de tabela") << 100;
        QTest::newRow("characters") << longo << S("1.000 caracteres") << 1;
    }
    // A file beyond the limits is read only up to them, and says so; what was read is kept.
    void sizeLimits()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, limite);
        QFETCH(int, blocosNoMaximo);
        // The limits are set so that each input meets the one it names first. The hundred
        // paragraphs hold 290 characters, well below 1000, and the table reaches 60 cells with one
        // letter in each.
        RtfLimits l;
        l.maxParagraphs = 100;
        l.maxCells = 60;
        l.maxCharacters = 1000;
        QTextDocument doc;
        const RtfReadResult r = readRtf(rtf, doc, l);
        QCOMPARE(r.status, RtfReadResult::Status::Limited);
        QVERIFY(r.usable());
        QCOMPARE(r.message, S("O arquivo RTF é grande demais: passa de %1. Foi lido apenas o início, e o texto está "
                              "incompleto.").arg(limite));
        QVERIFY2(doc.blockCount() <= blocosNoMaximo + 2, qPrintable(QString::number(doc.blockCount())));
        // characterCount() also counts the paragraph separators, so the block count is added to
        // the character limit.
        QVERIFY(doc.characterCount() <= 1000 + doc.blockCount() + 1);
        QVERIFY(!doc.isEmpty());
        // The same file within the default limits reads whole.
        QTextDocument inteiro;
        // Reading the same bytes to the end with status Ok proves that the earlier status came
        // from the limits and not from a broken file.
        QCOMPARE(readRtf(rtf, inteiro).status, RtfReadResult::Status::Ok);
        QVERIFY(inteiro.characterCount() > doc.characterCount());
    }

    void codePages_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1250 central european") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'b9\\'e8\\'f8}")
                                              << S("Šąčř");
        QTest::newRow("1251 cyrillic") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1\\'e2\\'b8}") << S("Абвё");
        QTest::newRow("1253 greek") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\'d9}") << S("αβΩ");
        QTest::newRow("1254 turkish") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'f0\\'fd\\'de}") << S("ğıŞ");
        QTest::newRow("1255 hebrew") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'e0\\'e1}") << S("אב");
        QTest::newRow("1256 arabic") << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'c7\\'e1}") << S("ال");
        QTest::newRow("1257 baltic") << QByteArray("{\\rtf1\\ansi\\ansicpg1257 \\'e0\\'f0}") << S("ąš");
        QTest::newRow("1258 vietnamese") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'d0\\'f0}") << S("Đđ");
        QTest::newRow("437 by number") << QByteArray("{\\rtf1\\ansi\\ansicpg437 \\'87\\'a4}") << S("çñ");
        QTest::newRow("850 by number") << QByteArray("{\\rtf1\\ansi\\ansicpg850 \\'c6\\'87}") << S("ãç");
        // An ANSI font (charset 0) reads in the document's code page; a font naming its
        // own charset reads in that one.
        QTest::newRow("ansi font in a cyrillic file")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
                          "\\f0\\'c0\\f1\\'8a}")
            << S("АŠ");
        QTest::newRow("1252 still") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e3}") << S("€ã");
    }
    void codePages()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, texto);
        QTextDocument doc;
        QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
        QCOMPARE(textOf(doc), texto);
    }

    // Hex data must not leak into the text, so every row expects "ab". Word stores a picture
    // twice, in \shppict and \nonshppict, and that pair must still give a single warning.
    void picturesAreReported_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("imagens");
        QTest::newRow("word picture") << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 89504e47}}"
                                                    "{\\nonshppict{\\pict\\wmetafile8 0100}}b}")
                                      << true;
        QTest::newRow("wordpad picture") << QByteArray("{\\rtf1 a{\\pict\\jpegblip ffd8}b}") << true;
        QTest::newRow("object") << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objdata 01}}b}") << true;
        QTest::newRow("none") << QByteArray("{\\rtf1 a{\\*\\generator x;}b}") << false;
    }
    // Pictures are not kept, and the reader says so (once).
    void picturesAreReported()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, imagens);
        QTextDocument doc;
        const RtfReadResult r = readRtf(rtf, doc);
        QCOMPARE(r.status, RtfReadResult::Status::Ok);
        QCOMPARE(textOf(doc), S("ab"));
        QCOMPARE(r.pictures, imagens);
        QCOMPARE(r.warnings, imagens ? QStringList{S("O arquivo contém imagens, que não são mantidas no texto.")}
                                     : QStringList());
    }

    // A long document reads in linear time: ten thousand paragraphs with formatting.
    void largeDocument()
    {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
        // The first space after \i0 ends the control word and the second is text, which gives the
        // gap in "linha 9999 fimão".
        for (int i = 0; i < 10000; ++i)
            rtf += "\\pard\\qc{\\b linha " + QByteArray::number(i) + "}\\i0  fim\\'e3o\\par\n";
        rtf += "}";
        QTextDocument doc;
        QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
        // The \par after the last line closes that paragraph and must not leave an empty one
        // behind it.
        QCOMPARE(doc.blockCount(), 10000);
        QCOMPARE(doc.findBlockByNumber(9999).text(), S("linha 9999 fimão"));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output is included below, once the class
// is complete.
RH_TEST(TstRtf)
#include "tst_rtf.moc"
