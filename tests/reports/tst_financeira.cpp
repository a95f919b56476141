// The financial sheet ("Ficha Financeira"),
// driven offscreen through its window against the database.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "reports/layoutslistas.h"
#include "reports/registro.h"
#include "reports/trelfichafinanceira.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// Drives the window TFormRelFichaFinanceira against two servants inserted for unit 95 and checks
// what comes out of it. initTestCase writes the rows once; init then gives each test fresh
// scripted dialogs and a session on that unit. The first test prints into a PDF file and reads it
// back as text, so the file itself shows whether anything was printed. The second takes the Query
// that printing leaves open, renders the layout from it directly and checks the paper, the order
// of the texts and the columns.
QString S(const char *s) { return QString::fromUtf8(s); }

// The last argument "-" sends the text to standard output, where it is read. A program that is not
// installed, a run longer than 60 seconds or a non-zero exit code gives an empty string, so the
// caller fails on the first text it looks for.
QString pdfParaTexto(const QString &pdf)
{
    QProcess p;
    p.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstFinanceira : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Answers the printer question with impressoraAceita and records the messages and previews, so
    // no test waits for a user.
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (95, 'CAMPUS CENTRO', 'CENTRO')"));
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, FONERES) VALUES "
                       "(9301, 95001, 'LAURA NEVES', 'F', '(61) 3333-0001'), "
                       "(9302, 95002, 'MARCOS TEIXEIRA', 'M', '(61) 3333-0002')"));
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO, "
                       "CARGAHORARIA) VALUES (9301, 'P', 'A', 95, '2009-02-16', 40), "
                       "(9302, 'T', 'A', 95, '2016-08-01', 20)"));
    }
    void init()
    {
        // The old pair is destroyed before the new one is built; assigning over it would construct
        // the new object first and destroy the old one afterwards.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        sessao().Perfil = S("A");
        sessao().CodUnidade = 95;
        dm->QryUnidadeSEDE.close();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }

    void financialSheetGoesOnlyToTheChosenPrinter_data()
    {
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<bool>("encontra");
        QTest::addColumn<bool>("impresso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("printer chosen") << true << true << true << QStringList();
        QTest::newRow("printer refused") << false << true << false << QStringList();
        QTest::newRow("nobody found") << true << false << false
                                      << QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")};
    }
    // No preview: on the printer chosen the sheets are printed directly; refused,
    // nothing is printed; with no rows the printer is not even asked for.
    void financialSheetGoesOnlyToTheChosenPrinter()
    {
        QFETCH(bool, aceita);
        QFETCH(bool, encontra);
        QFETCH(bool, impresso);
        QFETCH(QStringList, mensagens);
        TFormRelFichaFinanceira w;
        QCOMPARE(w.windowTitle(), S("Ficha Financeira"));
        w.primeiraExibicao();
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("CENTRO")));
        // Both servants were admitted earlier, in 2009 and 2016, so this starting date leaves no
        // row.
        if (!encontra)
            w.edAdmissaoDe->setText(S("01/01/2030"));
        QTemporaryDir dir;
        const QString pdf = dir.path() + S("/ficha_financeira.pdf");
        // With PDF output and a file name, a real print run leaves a file in the temporary
        // directory, and its absence proves that nothing was printed.
        w.impressora->setOutputFormat(QPrinter::PdfFormat);
        w.impressora->setOutputFileName(pdf);
        dialogos->impressoraAceita = aceita;
        w.btnImprimir->click();
        // An empty list is compared too: printing and refusing the printer must both stay silent.
        QCOMPARE(dialogos->textos(), mensagens);
        QVERIFY(dialogos->visualizados.isEmpty());
        QCOMPARE(QFile::exists(pdf), impresso);
        if (!impresso)
            return;
        QCOMPARE(w.impressora->pageLayout().orientation(), QPageLayout::Landscape);
        const QString texto = pdfParaTexto(pdf);
        for (const QString &t : {S("NOME2:"), S("LAURA NEVES"), S("MARCOS TEIXEIRA"), S("95002"),
                                 S("DATA DE ADMISSÃO:"), S("16/02/2009"), S("(61) 3333-0002")})
            QVERIFY2(texto.contains(t), qPrintable(t));
    }

    // One block per servant, each value beside its caption, on legal paper in landscape.
    void financialSheetBlocks()
    {
        TFormRelFichaFinanceira w;
        w.primeiraExibicao();
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("CENTRO")));
        w.btnImprimir->click();
        // The rendering below reads this same Query, so it has to be still open after the click.
        QVERIFY(w.Query.isOpen());
        QCOMPARE(w.Query.recordCount(), 2);
        DataSetSource linhas(w.Query);
        const RenderedDocument doc = listas::relatorioFichaFinanceira().render(linhas);
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        // Legal paper is 8.5 by 14 inches; at 25.4 mm to the inch, landscape gives 355.6 by 215.9
        // mm. Half a millimetre is allowed for rounding.
        QVERIFY(qAbs(doc.paperMm.width() - 355.6) < 0.5 && qAbs(doc.paperMm.height() - 215.9) < 0.5);
        const QStringList t = doc.texts();
        QCOMPARE(t.count(S("NOME2:")), 2);
        // Taken from the view instead of written here, so the test does not depend on how the view
        // words the category 'P'.
        const QString cargo = rhtest::scalar(S("SELECT CATEGORIASERVIDOR FROM ZENT_VW_SERVIDORES "
                                               "WHERE NUMMATRIC = 95001")).toString();
        const QString carga = rhtest::scalar(S("SELECT CARGAHORARIA FROM ZENT_VW_SERVIDORES "
                                               "WHERE NUMMATRIC = 95001")).toString();
        QVERIFY(!cargo.isEmpty() && !carga.isEmpty());
        const QStringList bloco{S("NOME2:"), S("LAURA NEVES"), S("MATRÍCULA:"), S("95001"),
                                S("DATA DE ADMISSÃO:"), S("16/02/2009"), S("FONE:"), S("(61) 3333-0001"),
                                S("CARGO:"), cargo, S("CARGA HORÁRIA:"), carga};
        // The block starts at the caption just before the name. A missing name gives -1 - 1 = -2,
        // and a name with no text before it gives -1; the next check stops both.
        const qsizetype i = t.indexOf(S("LAURA NEVES")) - 1;
        QVERIFY(i >= 0);
        QCOMPARE(t.mid(i, bloco.size()), bloco);
        // The export gets the same six columns.
        QCOMPARE(w.Query.fieldCount(), 6);
    }
};

RH_TEST(TstFinanceira)
#include "tst_financeira.moc"
