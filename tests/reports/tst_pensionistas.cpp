// The pensioner's record sheet, driven offscreen through its window.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rendered.h"
#include "platform/settings/settings.h"
#include "reports/trelfichacadastralpension.h"
#include "support/testdb.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// The literals hold accented UTF-8 text, so they are decoded explicitly; captions and names are
// later compared as whole strings, accents included.
QString S(const char *s) { return QString::fromUtf8(s); }

// The names inserted by initTestCase(), in the order a range is expected to print them. The first
// is a prefix of the second, which lets the "whole name" row tell a prefix match from an exact
// one. selection_data() refers to them by index, so a change of order here changes its rows.
const QStringList pensionistas{S("ROSA AMARAL"), S("ROSA AMARAL FILHO"), S("TEREZA BRAGA")};

// Captions of the sheet in their printed order.
const QStringList legendas{
    S("NOME PENSIONISTA:"), S("MATRÍCULA"), S("MÃE:"), S("NATURALIDADE:"), S("DATA DE NASCIMENTO:"),
    S("ENDEREÇO:"), S("SETOR:"), S("CIDADE"), S("UF:"), S("CEP"), S("FONE:"), S("CELULAR"), S("CPF:"),
    S("CARTEIRA DE IDENTIDADE:"), S("DATA DA EXPEDIÇÃO:"), S("ORIGEM:"), S("TÍTULO DE ELEITOR Nº"), S("ZONA:"),
    S("SEÇÃO:"), S("DATA DE EMISSÃO:"), S("EST.CIVIL:"), S("E-MAIL:"), S("DEPENDENTE"), S("CPF"),
    S("MÃE DEPENDENTE"), S("DATA     NASCIM."), S("MUNICÍPIO"), S("UF"), S("REGISTRO CERT.NASC."), S("LIVRO"),
    S("FOLHA"), S("NOME       CARTORIO")};

} // namespace

// Each test builds the window, fills its fields, presses a button and then reads what the scripted
// dialogs recorded: messages and previewed documents. The data module lives for the whole run,
// while the two scripts are renewed for each test, so a test sees just its own output.
class TstPensionistas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    std::unique_ptr<DialogosRoteiro> dialogos;
    // No test reads it; it is held here for its lifetime alone, together with dialogos.
    std::unique_ptr<JanelasRoteiro> janelas;

    RenderedDocument ultimo() const
    {
        // last() must not be called on an empty list. With no preview the caller gets an empty
        // document, which the rows that print nothing compare as zero pages.
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }
    // Pensioners whose sheet was previewed, one per page.
    QStringList fichas() const
    {
        // Whole texts are compared, so the sheet of ROSA AMARAL FILHO does not count for ROSA
        // AMARAL as well. A name printed twice would be listed twice and fail the comparison.
        QStringList r;
        for (const Page &p : ultimo().pages)
            for (const QString &t : p.texts())
                if (pensionistas.contains(t))
                    r << t;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // Just the first row is filled; the other two have NULL in everything but code, number and
        // name, so the range rows print sheets from NULL fields too. The birthplace (GOIÂNIA, GO)
        // differs from the address (BRASÍLIA, DF), which makes a swap of the columns visible. The
        // tests type NUMMATRIC (97001), not CODPENSIONISTA (9701).
        rhtest::exec(S(
            "INSERT INTO RECH_PENSIONISTAS (CODPENSIONISTA, NUMMATRIC, NOME, CIDADENASC, ESTADONASC, ENDERECO, DTNASC, "
            "BAIRRO, CIDADE, ESTADO, CEP, FONERES, CELULAR, CPF, IDENTIDADE, DTEMISSAO, ORGAOEMISSOR, TITELEITOR, "
            "ZONAELEITORAL, SECAOELEITORAL, ESTADOCIVIL, EMAIL) VALUES "
            "(9701, 97001, 'ROSA AMARAL', 'GOIÂNIA', 'GO', 'RUA DAS FLORES 10', '1950-04-02', 'JARDIM AMÉRICA', "
            "'BRASÍLIA', 'DF', '70000-000', '(61)3333-1111', '(61)99999-1111', '12345678900', '1234567', "
            "'1970-01-05', 'SSP', '0011223344', '014', '102', 2, 'rosa@correio.br'), "
            "(9702, 97002, 'ROSA AMARAL FILHO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
            "(9703, 97003, 'TEREZA BRAGA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    }
    // Qt Test calls this before each test function and, for selection(), before each data row.
    void init()
    {
        // The old scripts are destroyed before new ones are made. A plain assignment of
        // make_unique() would construct the new object while the old one still existed.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The data module outlives the tests, so a query left open by one would still be open in
        // the next.
        dm->QryUnidadeSEDE.close();
        sessao().Perfil = S("A"); // every campus; the restriction is tested with the record sheets
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }

    void selection_data()
    {
        // The values streamed into each row must follow this order of columns. porNome chooses
        // between the two ways of selecting, and the fields of the other way stay blank.
        QTest::addColumn<bool>("porNome");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final_");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QStringList>("mensagens");
        const QStringList naoEncontrado{S("PENSIONISTA NÃO ENCONTRADO")};
        QTest::newRow("by number") << false << S("97002") << S("") << S("") << QStringList{pensionistas[1]}
                                   << QStringList();
        QTest::newRow("unknown number") << false << S("99999") << S("") << S("") << QStringList() << naoEncontrado;
        // A blank number falls back to the names, which are blank too: nobody.
        QTest::newRow("blank number") << false << S("") << S("") << S("") << QStringList() << naoEncontrado;
        // TEREZA BRAGA sorts after a bare "T", so the upper end has to take in the names that
        // begin with it, not stop at the letter itself.
        QTest::newRow("range") << true << S("") << S("R") << S("T") << pensionistas << QStringList();
        // A whole name typed at either end is in the range, and so is every name that begins with it.
        QTest::newRow("whole name") << true << S("") << S("ROSA AMARAL") << S("ROSA AMARAL")
                                    << QStringList{pensionistas[0], pensionistas[1]} << QStringList();
        QTest::newRow("first name") << true << S("") << S("TEREZA") << S("TEREZA") << QStringList{pensionistas[2]}
                                    << QStringList();
        // The names are stored in capitals: what is typed in small letters finds them.
        QTest::newRow("small letters") << true << S("") << S("rosa") << S("rosa")
                                       << QStringList{pensionistas[0], pensionistas[1]} << QStringList();
        // Both ends need the conversion to capitals: "r" for the lower one and "Tereza" for the
        // upper one.
        QTest::newRow("mixed case range") << true << S("") << S("r") << S("Tereza") << pensionistas << QStringList();
        // An inverted range has its own message and is not reported as a pensioner who was not
        // found.
        QTest::newRow("reversed") << true << S("") << S("T") << S("R") << QStringList()
                                  << QStringList{S("SEQUENCIA DE NOMES INVÁLIDA")};
        // Taken as part of the statement, this text could match every name; taken as a value it
        // matches none.
        QTest::newRow("quote and percent") << true << S("") << S("ROSA' OR '%") << S("ROSA' OR '%")
                                           << QStringList() << naoEncontrado;
    }
    void selection()
    {
        QFETCH(bool, porNome);
        QFETCH(QString, numero);
        QFETCH(QString, inicial);
        QFETCH(QString, final_);
        QFETCH(QStringList, esperados);
        QFETCH(QStringList, mensagens);
        TFormRelFichaCadastralPension w;
        QCOMPARE(w.windowTitle(), S("IMPRIME A FICHA CADASTRAL DO PENSIONISTA"));
        QVERIFY(w.rbMatricula->isChecked());
        // In the rows by number this changes nothing, since rbNome is already unchecked; the
        // checks below then see the window as it opens.
        w.rbNome->setChecked(porNome);
        // The test does not show the window, and isVisible() is false for the children of an
        // unshown window. isHidden() still tells which group was hidden explicitly.
        QCOMPARE(w.gbNome->isHidden(), !porNome);
        QCOMPARE(w.gbMatricula->isHidden(), porNome);
        w.edMatricula->setText(numero);
        w.edNomeInicial->setText(inicial);
        w.edNomeFinal->setText(final_);
        // The two ways of starting the print are both covered: the button for names, the Return
        // key in the number field for numbers.
        if (porNome)
            w.btnImprimir->click();
        else
            QTest::keyClick(w.edMatricula, Qt::Key_Return);
        QCOMPARE(dialogos->textos(), mensagens);
        QCOMPARE(fichas(), esperados);
        // fichas() skips pages without a known name, so the page count is what reveals an extra
        // sheet.
        QCOMPARE(ultimo().pageCount(), int(esperados.size()));
    }

    void numberAcceptsOnlyDigits()
    {
        TFormRelFichaCadastralPension w;
        QCOMPARE(w.gbMatricula->title(), S("NÚMERO DA MATRÍCULA DO PENSIONISTA"));
        QCOMPARE(w.gbNome->title(), S("NOME DO PENSIONISTA"));
        // The keys are sent one by one, as typing does: the letter, the hyphen and the blank are
        // dropped, and 97001 remains.
        QTest::keyClicks(w.edMatricula, S("97a0-0 1"));
        QCOMPARE(w.edMatricula->text(), S("97001"));
        // The filter must let editing keys through: 97001 loses its last digit and becomes 9700.
        QTest::keyClick(w.edMatricula, Qt::Key_Backspace);
        QCOMPARE(w.edMatricula->text(), S("9700"));
    }

    // The sheet: heading, every caption in order, each value right after its caption.
    void sheetTexts()
    {
        TFormRelFichaCadastralPension w;
        w.edMatricula->setText(S("97001"));
        w.btnImprimir->click();
        const RenderedDocument doc = ultimo();
        QCOMPARE(dialogos->visualizadosTitulos, QStringList{S("FICHA CADASTRAL")});
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList t = doc.texts();
        for (const QString &x : {S("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), S("FICHA CADASTRAL"),
                                 Settings::value(chave::INSTITUICAO_SIGLA) + S(" - ZOVO")})
            QVERIFY2(t.contains(x), qPrintable(x));
        // Keeping just the captions, in printed order, lets one comparison find a missing,
        // repeated or misplaced one. A value equal to a caption would be taken for one, so the
        // test record has none.
        QStringList vistas;
        for (const QString &x : t)
            if (legendas.contains(x))
                vistas << x;
        QCOMPARE(vistas, legendas);
        // The expected wording comes from the database function, called with the 2 stored as
        // ESTADOCIVIL, so the test does not depend on the wording itself.
        const QString estadoCivil = rhtest::scalar(S("SELECT ZENT_FuncEstadoCivil(2)")).toString();
        QVERIFY(!estadoCivil.isEmpty());
        const QList<QPair<QString, QString>> pares{
            {S("NOME PENSIONISTA:"), S("ROSA AMARAL")}, {S("MATRÍCULA"), S("97001")},
            {S("NATURALIDADE:"), S("GOIÂNIA - GO")},      {S("DATA DE NASCIMENTO:"), S("02/04/1950")},
            {S("ENDEREÇO:"), S("RUA DAS FLORES 10")},     {S("SETOR:"), S("JARDIM AMÉRICA")},
            {S("CIDADE"), S("BRASÍLIA")},                 {S("UF:"), S("DF")},
            {S("CEP"), S("70000-000")},                   {S("FONE:"), S("(61)3333-1111")},
            {S("CELULAR"), S("(61)99999-1111")},         {S("CPF:"), S("12345678900")},
            {S("CARTEIRA DE IDENTIDADE:"), S("1234567")}, {S("DATA DA EXPEDIÇÃO:"), S("05/01/1970")},
            {S("ORIGEM:"), S("SSP")},                     {S("TÍTULO DE ELEITOR Nº"), S("0011223344")},
            {S("ZONA:"), S("014")},                       {S("SEÇÃO:"), S("102")},
            {S("EST.CIVIL:"), estadoCivil},               {S("E-MAIL:"), S("rosa@correio.br")}};
        // indexOf() matches whole texts, so "CPF:" is not confused with the dependents' "CPF". For
        // a missing caption it gives -1, and the comparison falls on the first text of the page;
        // value() returns an empty string past the end.
        for (const auto &[legenda, valor] : pares)
            QCOMPARE(t.value(t.indexOf(legenda) + 1), valor);
        // "MÃE:" and "DATA DE EMISSÃO:" are left blank.
        QCOMPARE(t.value(t.indexOf(S("MÃE:")) + 1), S("NATURALIDADE:"));
        // An empty field leaves no text at all, so the next caption follows directly. The record's
        // DTEMISSAO, 1970-01-05, belongs under "DATA DA EXPEDIÇÃO:" and must not appear here.
        QCOMPARE(t.value(t.indexOf(S("DATA DE EMISSÃO:")) + 1), S("EST.CIVIL:"));
    }

    void blankSheet()
    {
        TFormRelFichaCadastralPension w;
        // A valid number is typed on purpose: the blank sheet has to ignore it and print no
        // pensioner's name.
        w.edMatricula->setText(S("97001"));
        w.btnFichaBranco->click();
        QVERIFY(dialogos->mensagens.isEmpty());
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.pageCount(), 1);
        QStringList vistas;
        for (const QString &x : doc.texts())
            if (legendas.contains(x))
                vistas << x;
        QCOMPARE(vistas, legendas);
        QCOMPARE(fichas(), QStringList());
    }
};

RH_TEST(TstPensionistas)
#include "tst_pensionistas.moc"
