// The servant lists of the report catalogue, driven through their windows.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "reports/registro.h"
#include "reports/trelcadservidores.h"
#include "reports/trelidadeservidor.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// Literals here hold accented UTF-8 text such as "RELAÇÃO". Read as Latin-1, each accented letter
// would become two characters and the exact comparisons below would fail.
QString S(const char *s) { return QString::fromUtf8(s); }

// Kept in alphabetical order, because the tests give their expected sequences as indexes into this
// list. Servant 9005 of the test data is left out, so linhas() skips that name if it is printed.
// In the general list it would still show up through ORD, since the last name would get 6 instead
// of 5.
const QStringList todos{S("ANA LIMA"), S("BRUNO COSTA"), S("CARLA DIAS"), S("DANIEL ROCHA"), S("ZULMIRA PRADO")};

// Names of servants in the order printed, with the ORD printed on each one's line.
QList<QPair<QString, QString>> linhas(const RenderedDocument &doc)
{
    // Each text equal to a known name starts a row. The ORD is then looked for among the items of
    // the same page, so equal heights on different pages are not mixed up.
    QList<QPair<QString, QString>> r;
    for (const Page &p : doc.pages) {
        const QList<TextItem> itens = p.textItems();
        for (const TextItem &t : itens) {
            if (!todos.contains(t.text))
                continue;
            // Stays empty when nothing is printed to the left of the name, so a missing ORD shows
            // up as a failed comparison.
            QString ord;
            double esquerda = t.rect.left();
            // The limit moves left with each match, so the leftmost item of the line wins whatever
            // order the items come in. Tops are compared with a tolerance of 0.01 because they are
            // floating-point values; the ORD and the name must therefore share the same top.
            for (const TextItem &o : itens)
                if (qAbs(o.rect.top() - t.rect.top()) < 0.01 && o.rect.left() < esquerda) {
                    esquerda = o.rect.left();
                    ord = o.text;
                }
            r << qMakePair(t.text, ord);
        }
    }
    return r;
}

QStringList nomes(const RenderedDocument &doc)
{
    QStringList r;
    for (const auto &l : linhas(doc))
        r << l.first;
    return r;
}

} // namespace

// Qt Test runs initTestCase() once, init() before each test and each data row, and
// cleanupTestCase() at the end. The database rows are inserted once and shared, so a test that
// changed them would affect the ones after it. The tests set controls on a window, click its
// button and then read what the two scripted objects recorded.
class TstListas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Replaced for each test, which lets the tests compare the whole list of messages or previews
    // rather than search in it.
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;

    RenderedDocument ultimo() const
    {
        // Calling last() on an empty list is not allowed, so a run that previewed nothing yields
        // an empty document and the caller's own comparison fails instead.
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA) VALUES "
                       "(91, 'CAMPUS NORTE', 'NORTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO'), "
                       "(92, 'CAMPUS SUL', 'SUL', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO')"));
        // Servant 9006 has the lowest registration, 91000, but the last name in the alphabet.
        // Sorting by name and sorting by registration therefore give different lists.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC, EMAIL, CPF) VALUES "
                       "(9001, 91001, 'ANA LIMA', 'F', '1980-05-01', 'ana@varcena.edu', '111'), "
                       "(9002, 91002, 'BRUNO COSTA', 'M', '1975-01-10', 'bruno@varcena.edu', '222'), "
                       "(9003, 91003, 'CARLA DIAS', 'F', '1990-12-31', NULL, '333'), "
                       "(9004, 91004, 'DANIEL ROCHA', 'M', '1968-07-20', NULL, '444'), "
                       "(9005, 91005, 'EVA FORA', 'F', '1970-01-01', NULL, '555'), "
                       "(9006, 91000, 'ZULMIRA PRADO', 'F', '1960-03-03', NULL, '666')"));
        // CODSERVIDOR repeats CODUSUARIO from the insert above. Campus 91 gets 9001, 9003, 9005
        // and 9006, campus 92 gets 9002 and 9004. Servant 9005 alone has SITUACAO 'F', and the
        // expected lists leave that one out.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO) "
                       "VALUES (9001, 'P', 'A', 91, '2010-03-01'), (9002, 'T', 'A', 92, '2011-03-01'), "
                       "(9003, 'T', 'A', 91, '2012-03-01'), (9004, 'P', 'A', 92, '2013-03-01'), "
                       "(9005, 'P', 'F', 91, '2014-03-01'), (9006, 'T', 'A', 91, '2015-03-01')"));
    }
    void init()
    {
        // Plain assignment would build the new object while the old one was still alive. Resetting
        // first, in reverse order of creation, keeps the two generations from overlapping.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The session is global state, so it is set again for each test. Campus 91 is the one
        // whose name, CAMPUS NORTE, the layouts test expects on the page.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 91;
        // Closed so that a result left open by the previous test is not carried into the next.
        dm->QryUnidadeSEDE.close();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // The export window is reached through a reference but lives on the heap, so it is deleted
        // by hand, before dm. Nothing may use that reference afterwards.
        delete &TfExport::instancia();
        dm.reset();
    }

    void menuEntriesAreRegistered()
    {
        registraJanelasRelatorios();
        for (const char *nome : {"TFormRelFichaFinanceira", "TFormRelFichaCadastral", "TFormRelFichaCadastralPension",
                                 "TFormRelIdadeServidor", "TFormRelCadServidores", "TFormRelCad"})
            QVERIFY2(Janelas::instancia().registrada(QString::fromLatin1(nome)), nome);
        // The answer has to be queued before abre(), because a modal window does not give control
        // back until it has been answered.
        janelas->roteiros.enqueue([](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        });
        QVERIFY(Janelas::instancia().abre(S("TFormRelCadServidores")));
        QCOMPARE(janelas->abertas, QStringList{S("rh::TFormRelCadServidores")});
        // The financial sheet runs modally too; the other two are ordinary windows.
        janelas->roteiros.enqueue([](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        });
        QVERIFY(Janelas::instancia().abre(S("TFormRelFichaFinanceira")));
        QCOMPARE(janelas->abertas.last(), S("rh::TFormRelFichaFinanceira"));
        for (const char *nome : {"TFormRelFichaCadastralPension", "TFormRelCad"}) {
            QVERIFY(Janelas::instancia().abre(QString::fromLatin1(nome)));
            QWidget *w = janelas->mostradas.last();
            QCOMPARE(w->objectName(), QString::fromLatin1(nome));
            // With this attribute a window frees itself when closed. It is never closed here, so
            // the test deletes it.
            QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
            delete w;
        }
    }

    void generalListLayouts_data()
    {
        // Column names and types must match the QFETCH lines of generalListLayouts(). The tipo
        // value is the index of the layout's button in rbTipos.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("paisagem");
        QTest::addColumn<QStringList>("legendas");
        QTest::newRow("classe/nivel/padrao")
            << 0 << S("RELAÇÃO DOS SERVIDORES -") << false
            << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("SIAPE"), S("DT.ADMIS"), S("UNIDADE"), S("CAR"),
                           S("C.H."), S("CPF"), S("SITUAÇÃO"), S("ENDEREÇO"), S("BAIRRO"), S("CIDADE"), S("UF"),
                           S("CEP"), S("TELEFONE"), S("CLASSE"), S("NÍVEL"), S("PADRÃO")};
        // Titles are matched exactly, spaces included: this one ends in a space, and the e-mail
        // title has two before its dash.
        QTest::newRow("completa") << 1 << S("RELAÇÃO DOS SERVIDORES - ") << true
                                  << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("SIAPE"), S("DT.ADMIS"),
                                                 S("UNIDADE"), S("CAR"), S("C.H."), S("CPF"), S("ENDEREÇO"),
                                                 S("BAIRRO"), S("CIDADE"), S("UF"), S("CEP"), S("TELEFONE"),
                                                 S("SITUAÇÃO")};
        QTest::newRow("resumida") << 2 << S("RELAÇÃO DOS SERVIDORES -") << false
                                  << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("MATRÍCULA")};
        QTest::newRow("assinatura") << 3 << S("RELAÇÃO DOS SERVIDORES -") << false
                                    << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("MATRÍCULA"),
                                                   S("ASSINATURA")};
        QTest::newRow("email") << 4 << S("RELAÇÃO DE EMAIL  -") << true
                               << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("MATRÍCULA"),
                                              S("EMAIL CORPORATIVO"), S("EMAIL ALTERNATIVO")};
        QTest::newRow("carga horaria") << 5 << S("RELATÓRIO DE CARGA HORÁRIA") << false
                                       << QStringList{S("ORD"), S("NOME DO SERVIDOR"), S("MATRÍCULA"),
                                                      S("CARGA HORÁRIA")};
    }
    // Each layout with and without the break per campus: captions in order, the
    // title and campus abbreviation, filter lines and footer, and the rows.
    void generalListLayouts()
    {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(bool, paisagem);
        QFETCH(QStringList, legendas);
        TFormRelCadServidores w;
        w.primeiraExibicao();
        w.rbTipos.at(tipo)->setChecked(true);
        w.btnImprimir->click();
        // A refusal arrives as a message, so its text is printed as the reason for the failure.
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        RenderedDocument doc = ultimo();
        QCOMPARE(doc.orientation, paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList textos = doc.pages.first().texts();
        // Captions in their printed order.
        QStringList vistas;
        // Collects the first appearance of each expected caption and skips other texts. The one
        // comparison below then checks presence and order: a missing caption makes the list
        // shorter, a misplaced one changes its sequence.
        for (const QString &t : textos)
            if (legendas.contains(t) && !vistas.contains(t))
                vistas << t;
        QCOMPARE(vistas, legendas);
        const int iTitulo = textos.indexOf(titulo);
        // Without this check a missing title would give -1, and the next line would compare the
        // first text of the page.
        QVERIFY(iTitulo >= 0);
        QCOMPARE(textos.value(iTitulo + 1), S("TODAS AS UNIDADES"));
        for (const QString &t : {S("Categoria:"), S("TODAS AS CATEGORIAS (EXCETO PENSIONISTAS)"), S("Situação:"),
                                 S("<< TODAS AS SITUAÇÕES >>"), S("Sexo:"), S("Ambos"), S("Pág.:"), S("Data:"),
                                 S("MINISTÉRIO DA EDUCAÇÃO"), S("CAMPUS NORTE")})
            QVERIFY2(textos.contains(t), qPrintable(t));
        // The match is exact and case-sensitive, so the column caption "UNIDADE" does not count as
        // the "Unidade:" heading.
        QVERIFY(!textos.contains(S("Unidade:")));
        // Without the break: one run of ORD over the whole list, in the order chosen.
        QCOMPARE(linhas(doc), (QList<QPair<QString, QString>>{{todos[0], S("1")}, {todos[1], S("2")},
                                                               {todos[2], S("3")}, {todos[3], S("4")},
                                                               {todos[4], S("5")}}));
        // With the break: a page per campus headed "Unidade:", ORD from 1 in each.
        w.cbQuebraUnidade->setChecked(true);
        // The same window prints again and adds a second preview, so ultimo() has to be called
        // anew.
        w.btnImprimir->click();
        doc = ultimo();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(linhas(doc), (QList<QPair<QString, QString>>{{todos[0], S("1")}, {todos[2], S("2")},
                                                               {todos[4], S("3")}, {todos[1], S("1")},
                                                               {todos[3], S("2")}}));
        for (int p = 0; p < 2; ++p) {
            const QStringList t = doc.pages[p].texts();
            const int i = t.indexOf(S("Unidade:"));
            QVERIFY(i >= 0);
            QCOMPARE(t.value(i + 1), p == 0 ? S("NORTE") : S("SUL"));
            QVERIFY(t.contains(titulo));
        }
        // The break puts UNIDADE in front of the SQL ordering but leaves the user's choice in the
        // box alone. Layout 5 also sorts by CARGAHORARIA before the name; the inserts set no such
        // value, and the expected rows are the same for all six layouts.
        QCOMPARE(w.cbOrdem->currentText(), S("Nome"));
        QVERIFY(w.memoSql->toPlainText().contains(
            tipo == 5 ? S("ORDER BY UNIDADE, CARGAHORARIA, NOME") : S("ORDER BY UNIDADE, NOME")));
    }

    void breakPerCampusKeepsTheOrderByRegistration()
    {
        TFormRelCadServidores w;
        w.primeiraExibicao();
        w.rbTipos.at(2)->setChecked(true);
        w.cbOrdem->setCurrentIndex(1);
        w.btnImprimir->click();
        // By registration: 91000, 91001, 91002, 91003, 91004. With the break, campus 91 comes
        // first with 91000, 91001 and 91003, then campus 92 with 91002 and 91004.
        QCOMPARE(nomes(ultimo()), (QStringList{todos[4], todos[0], todos[1], todos[2], todos[3]}));
        w.cbQuebraUnidade->setChecked(true);
        w.btnImprimir->click();
        QCOMPARE(nomes(ultimo()), (QStringList{todos[4], todos[0], todos[2], todos[1], todos[3]}));
        QCOMPARE(w.cbOrdem->currentText(), S("Matrícula"));
        QVERIFY(w.memoSql->toPlainText().contains(S("ORDER BY UNIDADE, NUMMATRIC")));
    }

    void printWithoutLayoutIsRefusedExportIsNot()
    {
        TFormRelCadServidores w;
        w.show();
        w.primeiraExibicao();
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("TIPO DO RELATÓRIO NÃO SELECIONADO")});
        QVERIFY(dialogos->visualizados.isEmpty());
        // The refusal has to come before the query is opened, not after the data has been fetched.
        QVERIFY(!w.Query.isOpen());
        int campos = 0;
        // Runs inside the click below, while campos is still in scope. If another kind of window
        // opens, the cast gives null, campos stays 0 and the count check fails.
        janelas->roteiros.enqueue([&](QDialog *d) {
            if (auto *e = qobject_cast<TfExport *>(d))
                campos = int(e->campos().size());
            return int(QDialog::Rejected);
        });
        w.btnExportar->click();
        QCOMPARE(janelas->abertas, QStringList{S("rh::TfExport")});
        // The exact number of fields offered for export; adding or removing one means changing it
        // here.
        QCOMPARE(campos, 52);
        w.hide();
    }

    void nothingFoundPrintsNothing()
    {
        TFormRelCadServidores w;
        w.primeiraExibicao();
        // A layout is chosen so that the refusal for a missing one cannot be the message received.
        w.rbTipos.at(0)->setChecked(true);
        w.cbSexo->setCurrentIndex(w.cbSexo->findText(S("Masculino")));
        // The latest admission in the test data is 01/03/2015, so no servant passes this filter.
        w.edAdmissaoDe->setText(S("01/01/2030"));
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    void ageListWithFiltersAndCampus()
    {
        TFormRelIdadeServidor w;
        w.primeiraExibicao();
        // findText() gives -1 for an unknown entry, which would clear the selection, so the text
        // must match the box's entry.
        w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("NORTE")));
        w.cbSexo->setCurrentIndex(w.cbSexo->findText(S("Feminino")));
        w.cbOrdem->setCurrentIndex(1);
        w.btnImprimir->click();
        const RenderedDocument doc = ultimo();
        QCOMPARE(dialogos->visualizadosTitulos, QStringList{S("Relação dos Servidores por Idade")});
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        const QStringList t = doc.texts();
        QCOMPARE(t.value(t.indexOf(S("RELAÇÃO DOS SERVIDORES POR IDADE")) + 1), S("NORTE"));
        QCOMPARE(t.value(t.indexOf(S("Sexo:")) + 1), S("Feminino"));
        for (const QString &c : {S("ORD"), S("NOME DO SERVIDOR"), S("MATRÍCULA"), S("DT.NASC."), S("IDADE"),
                                 S("SITUAÇÃO")})
            QVERIFY2(t.contains(c), qPrintable(c));
        // Campus 91 and female leave 9006, 9001 and 9003, born in 1960, 1980 and 1990. Servant
        // 9005 meets both filters too but is not expected, because of SITUACAO 'F'.
        QCOMPARE(linhas(doc), (QList<QPair<QString, QString>>{{todos[4], S("1")}, {todos[0], S("2")},
                                                               {todos[2], S("3")}}));
        // Birth date and age on the servant's line.
        const int i = t.indexOf(S("ZULMIRA PRADO"));
        QCOMPARE(t.value(i + 1), S("91000"));
        QCOMPARE(t.value(i + 2), S("03/03/1960"));
        // The expected age comes from the database function at run time, since a fixed number
        // would become wrong at the next birthday.
        QCOMPARE(t.value(i + 3),
                 QString::number(rhtest::scalar(S("SELECT ZENT_FuncIdade(DATE '1960-03-03')")).toInt()));
        QCOMPARE(t.value(i + 4), S("ATIVO"));
    }

    // The printed PDF carries the rows and the headings as text.
    void completeListAsPdf()
    {
        TFormRelCadServidores w;
        w.primeiraExibicao();
        w.rbTipos.at(1)->setChecked(true);
        w.btnImprimir->click();
        QTemporaryDir dir;
        // Setting the variable to an existing folder keeps the PDF for inspection. Otherwise it
        // goes to the temporary folder, which is removed when dir goes out of scope.
        const QString pasta = qEnvironmentVariable("RHDESK_KEEP_PDF_DIR", dir.path());
        const QString pdf = pasta + S("/relacao_completa.pdf");
        QString erro;
        QVERIFY2(writePdf(ultimo(), pdf, &erro), qPrintable(erro));
        QProcess p;
        // Needs pdftotext on the path. The -layout option keeps columns side by side, which the
        // single-line check below depends on, and the final "-" sends the text to standard output.
        p.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
        // Also false when the program could not be started, so a machine without it fails here.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &t : {S("RELAÇÃO DOS SERVIDORES -"), S("NOME DO SERVIDOR"), S("SIAPE"),
                                 S("ANA LIMA"), S("ZULMIRA PRADO"), S("91004"), S("01/03/2010")})
            QVERIFY2(texto.contains(t), qPrintable(t));
        // Checked by name, since linhas() would not report this servant.
        QVERIFY(!texto.contains(S("EVA FORA")));
        // Columns: a servant's name, number and admission date on one line.
        const QStringList l = texto.split(QLatin1Char('\n')).filter(S("ANA LIMA"));
        // One match means the name was printed once and its row was not split or repeated.
        QCOMPARE(l.size(), 1);
        QVERIFY(l.first().contains(S("91001")) && l.first().contains(S("01/03/2010")) &&
                l.first().contains(S("NORTE")));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included below it; without
// that include the program would not link.
RH_TEST(TstListas)
#include "tst_listas.moc"
