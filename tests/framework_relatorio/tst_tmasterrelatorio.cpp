// A report window built on the base, driven offscreen against the database.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "framework/relatorio/seletornome.h"
#include "framework/relatorio/tmasterrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace rh;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A list of servants on the base, with a report of one line per servant.
class TFormRelTeste : public TMasterRelatorio
{
public:
    // The statement and the field titles have to be in place before primeiraExibicao(), which
    // derives sqlORIG from the statement. SEXO and CODUNIDADE are left without a title on purpose
    // of the export test, where their default captions show up.
    explicit TFormRelTeste(QWidget *parent = nullptr) : TMasterRelatorio(parent)
    {
        setWindowTitle(S("Relação de Teste"));
        OferecePensionistas = true;
        Query.setSql(S("SELECT NUMMATRIC, NOME, SEXO, CODUNIDADE FROM ZENT_VW_SERVIDORES where 0=0"));
        Query.defineField(S("NUMMATRIC"), S("Matrícula"));
        Query.defineField(S("NOME"), S("Nome"));
        // The layout is a function, not a ready report, because the heading labels hold the filter
        // choices: built in the constructor, it would freeze them before the user chose anything.
        // The three labels are added first and so come first among the document's texts.
        ppReport = [this] {
            report::Report r;
            r.title.heightMm = 10;
            r.title.add(report::Element::label({0, 0, 60, 5}, ppLabelCategoriaX));
            r.title.add(report::Element::label({60, 0, 60, 5}, ppLabelSituacaoX));
            r.title.add(report::Element::label({120, 0, 60, 5}, ppLabelSexoX));
            r.detail.heightMm = 5;
            r.detail.add(report::Element::data({0, 0, 100, 5}, S("NOME")));
            return r;
        };
    }
};

// Gives -1 for a text that is not in the list, and setCurrentIndex(-1) would then leave the combo
// with nothing selected.
int indiceDe(const QComboBox *cb, const QString &texto) { return cb->findText(texto, Qt::MatchExactly); }

// Lists what the picker offers, which is separate from the text in its edit field; the search
// tests check both.
QStringList itens(const QComboBox *cb)
{
    QStringList r;
    for (int i = 0; i < cb->count(); ++i)
        r << cb->itemText(i);
    return r;
}

} // namespace

// Drives a real report window through its controls and keys and checks what it queries, shows and
// prints. One TDM and one set of rows serve the whole class, while init() restores the session,
// the scripted dialogs and the shared lists before each test. A typical test creates the window,
// calls primeiraExibicao(), sets the filters, fills the pickers with pesquisaNomes() and clicks
// print; results are then read from Query, memoSql and the recorded messages. Tests that add rows
// must remove them, because the others expect exact lists of names.
class TstTMasterRelatorio : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Records the messages and previews that the window would show, so a test can click print
    // without a modal box waiting for an answer.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Holds the scripts to run in place of a user when a modal window opens, taken from a queue,
    // and the class names of the windows opened.
    std::unique_ptr<JanelasRoteiro> janelas;

    // The names a run of the window's statement lists.
    QStringList nomes(TMasterRelatorio &w)
    {
        // The rows are taken in the query's order, so comparing the list checks the sorting as
        // well as the selection.
        QStringList r;
        for (int i = 0; i < w.Query.recordCount(); ++i)
            r << w.Query.value(i, S("NOME")).toString();
        return r;
    }
    // Prints and returns the names of the previewed document's detail lines.
    QStringList imprime(TMasterRelatorio &w)
    {
        // The names returned come from the rows the click leaves in Query; the recorded previews
        // are merely emptied so that a test can look at this run's alone.
        dialogos->visualizados.clear();
        w.btnImprimir->click();
        return nomes(w);
    }
    // Starts a fresh run as if no window had opened the shared lists yet.
    void reiniciaListas()
    {
        // These data sets belong to the TDM and outlive the windows. One left open by an earlier
        // test would be reused, which changes both the number of reads and the campuses a
        // restricted profile finds in its list.
        dm->QryUnidades.close();
        dm->qryServidoresOrd.close();
        dm->QryServidoresDesc.close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (1, 'CAMPUS UM', 'UM'), "
                       "(2, 'CAMPUS DOIS', 'DOIS')"));
        // The names are picked for the searches: "CARLA 50%" used as a LIKE pattern would also
        // match "CARLA 500 NUNES", and the doubled quote stores a name with an apostrophe and an
        // accent.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO) VALUES "
                       "(101, 1001, 'ANA LIMA', 'F'), (102, 1002, 'BRUNO COSTA', 'M'), "
                       "(103, 1003, 'D''ÁVILA SOUZA', 'M'), (104, 1004, 'CARLA 50% NUNES', 'F'), "
                       "(105, 1005, 'ZECA DIAS', 'M'), (106, 1006, 'EDUARDO FORA', 'M'), "
                       "(107, 1007, 'CARLA 500 NUNES', 'F')"));
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO) "
                       "VALUES (101, 'P', 'A', 1, '2010-03-01'), (102, 'T', 'A', 1, '2015-06-10'), "
                       "(103, 'P', 'A', 2, '2012-01-01'), (104, 'T', 'A', 1, '2018-01-01'), "
                       "(105, 'I', 'A', 1, '2000-05-05'), (106, 'P', 'F', 1, '2001-01-01'), "
                       "(107, 'T', 'A', 1, '2019-01-01')"));
        // CODUSUARIO names the servant the pension comes from, and that servant's campus decides
        // who may see the pensioner: 105 places two of them at campus 1, 103 places VERA at campus
        // 2.
        rhtest::exec(S("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NUMMATRIC, NOME, SEXO, SITUACAO) VALUES "
                       "(105, 2001, 'MARIA PENSIONISTA', 'F', 'Ativo'), (105, 2002, 'PEDRO PENSIONISTA', 'M', "
                       "'Inativo'), (103, 2003, 'VERA DO CAMPUS DOIS', 'F', 'Ativo')"));
    }
    void init()
    {
        // Both are destroyed before new ones are made. A direct assignment would construct the new
        // object while the old one still existed, and the old destructor would run last.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // Profile "A" is the unrestricted starting point; tests of other profiles overwrite it
        // before they create the window.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 1;
        // This name column is shared by all windows and not a member of one, so a value left
        // behind would reach the next test's statements.
        ColunaNome.clear();
        reiniciaListas();
    }
    void cleanupTestCase()
    {
        // Windows, dialogs and the export form go first, and the TDM last, so nothing that may
        // still refer to its data outlives it.
        janelas.reset();
        dialogos.reset();
        delete &TfExport::instancia();
        dm.reset();
    }

    void firstShowPresetsEveryControl()
    {
        // A failed check inside the script returns from the lambda alone, not from the test. The
        // counter shows afterwards that both halves ran to their end.
        int passos = 0;
        janelas->roteiros.enqueue([&](QDialog *d) {
            // TFormRelTeste has no Q_OBJECT, so qobject_cast could not tell it from its base
            // class; dynamic_cast can.
            auto *w = dynamic_cast<TFormRelTeste *>(d);
            // The check macros contain a bare "return;", which does not compile in a function
            // returning a value. The inner void lambda takes them, and the outer one still returns
            // the dialog's result.
            [&] {
                QVERIFY(w);
                QCOMPARE(w->sqlORIG, relatorio::comPlaceholders(w->Query.sql()));
                QCOMPARE(w->cbCategoria->currentText(), S("TODAS AS CATEGORIAS (EXCETO PENSIONISTAS)"));
                QCOMPARE(w->cbCategoria->count(), 7);
                QCOMPARE(w->cbUnidade->currentText(), S("TODAS AS UNIDADES"));
                // The entry for all campuses plus the two inserted ones.
                QCOMPARE(w->cbUnidade->count(), 3);
                QCOMPARE(w->cbSituacao->currentText(), S("<< TODAS AS SITUAÇÕES >>"));
                QCOMPARE(w->cbSexo->currentText(), S("Ambos"));
                QCOMPARE(w->cbOrdem->currentText(), S("Nome"));
                QCOMPARE(w->cbNomeDe->currentText(), S("TODOS OS SERVIDORES"));
                QCOMPARE(w->cbNomeAte->currentText(), S("TODOS OS SERVIDORES"));
                // An empty date still displays the mask's blanks and slashes, so displayText() is
                // compared and not an empty string.
                QCOMPARE(w->edAdmissaoDe->displayText(), S("  /  /    "));
                QCOMPARE(w->pcNomes->currentWidget(), w->tsFaixa);
                // An empty grid keeps one blank row, so a row count of 1 does not by itself mean
                // that a name was chosen.
                QCOMPARE(w->grNomes->rowCount(), 1);
                QCOMPARE(w->grNomes->horizontalHeaderItem(0)->text(), S("Matrícula"));
                QCOMPARE(w->grNomes->columnWidth(0), 87);
                QCOMPARE(w->grNomes->columnWidth(1), 396);
                QVERIFY(w->memoSql->isHidden());
                ++passos;
                // Every servant but the one in situation F, from the view that also holds the pension
                // instituters; pensioners are listed only in pensioner mode.
                w->btnImprimir->click();
                QCOMPARE(nomes(*w), (QStringList{S("ANA LIMA"), S("BRUNO COSTA"), S("CARLA 50% NUNES"),
                                                 S("CARLA 500 NUNES"), S("D'ÁVILA SOUZA"), S("ZECA DIAS")}));
                QVERIFY(w->memoSql->toPlainText().contains(S("ZENT_VW_SERVIDORES_COM_PENS")));
                QCOMPARE(dialogos->visualizados.size(), 1);
                const auto doc = dialogos->visualizados.first().value<report::RenderedDocument>();
                const QStringList textos = doc.texts();
                // The first three texts are the report's heading labels, which proves that the
                // choices were copied into them before the layout was built.
                QCOMPARE(textos.mid(0, 3), (QStringList{S("TODAS AS CATEGORIAS (EXCETO PENSIONISTAS)"),
                                                        S("<< TODAS AS SITUAÇÕES >>"), S("Ambos")}));
                QVERIFY(textos.contains(S("ZECA DIAS")));
                QCOMPARE(dialogos->visualizadosTitulos, QStringList{S("Relação de Teste")});
                ++passos;
                w->btnFechar->click();
            }();
            return QDialog::Rejected;
        });
        // Runs the window modally; the script queued above does the user's part before this call
        // returns.
        TMasterRelatorio::executaJanela<TFormRelTeste>(nullptr);
        QCOMPARE(passos, 2);
        // The class name comes from the meta-object, and without a Q_OBJECT of its own the test
        // window reports its base.
        QCOMPARE(janelas->abertas, QStringList{S("rh::TMasterRelatorio")});
    }

    void filtersRunAgainstTheDatabase_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("admissaoDe");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QStringList>("esperados");
        const QString T = S("TODAS AS CATEGORIAS (EXCETO PENSIONISTAS)"), TS = S("TODOS OS SERVIDORES");
        QTest::newRow("technicians") << S("TÉCNICO ADMINISTRATIVO") << S("Ambos") << S("TODAS AS UNIDADES")
                                     << QString() << TS << TS
                                     << QStringList{S("BRUNO COSTA"), S("CARLA 50% NUNES"), S("CARLA 500 NUNES")};
        // The instituter's category lists the instituter, never the pensioners.
        QTest::newRow("pension instituters") << S("INSTITUIDOR DE PENSÃO") << S("Ambos") << S("TODAS AS UNIDADES")
                                             << QString() << TS << TS << QStringList{S("ZECA DIAS")};
        // Three filters at once: sex leaves ANA and the two CARLAs, and all three also serve at
        // campus one.
        QTest::newRow("women of campus one") << T << S("Feminino") << S("UM") << QString() << TS << TS
                                             << QStringList{S("ANA LIMA"), S("CARLA 50% NUNES"),
                                                            S("CARLA 500 NUNES")};
        // The date is typed as day/month/year. BRUNO, admitted on 10/06/2015, is the earliest one
        // kept; ANA, D'ÁVILA and ZECA were admitted before.
        QTest::newRow("admitted from 2015") << T << S("Ambos") << S("TODAS AS UNIDADES") << S("01/01/2015") << TS
                                            << TS
                                            << QStringList{S("BRUNO COSTA"), S("CARLA 50% NUNES"),
                                                           S("CARLA 500 NUNES")};
        // The upper end left at "all" is open: names after the text "TODOS..." are kept.
        QTest::newRow("range from a name to all") << T << S("Ambos") << S("TODAS AS UNIDADES") << QString()
                                                  << S("CARLA 50% NUNES") << TS
                                                  << QStringList{S("CARLA 50% NUNES"), S("CARLA 500 NUNES"),
                                                                 S("D'ÁVILA SOUZA"), S("ZECA DIAS")};
        QTest::newRow("range from all to a name") << T << S("Ambos") << S("TODAS AS UNIDADES") << QString() << TS
                                                  << S("BRUNO COSTA")
                                                  << QStringList{S("ANA LIMA"), S("BRUNO COSTA")};
        // Both ends belong to the range: the names given as bounds are themselves listed.
        QTest::newRow("closed range") << T << S("Ambos") << S("TODAS AS UNIDADES") << QString()
                                      << S("BRUNO COSTA") << S("D'ÁVILA SOUZA")
                                      << QStringList{S("BRUNO COSTA"), S("CARLA 50% NUNES"),
                                                     S("CARLA 500 NUNES"), S("D'ÁVILA SOUZA")};
        // The bounds are compared as "B" and "D" in capitals. BRUNO and the CARLAs lie between
        // them, while "D'ÁVILA SOUZA" is longer than "D", sorts after it and falls outside.
        QTest::newRow("typed texts as bounds") << T << S("Ambos") << S("TODAS AS UNIDADES") << QString() << S("b")
                                               << S("d")
                                               << QStringList{S("BRUNO COSTA"), S("CARLA 50% NUNES"),
                                                              S("CARLA 500 NUNES")};
    }
    void filtersRunAgainstTheDatabase()
    {
        QFETCH(QString, categoria);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, admissaoDe);
        TFormRelTeste w;
        // The window is not shown here, so its first-show preparation is called directly; without
        // it the combos would have no entries to choose from.
        w.primeiraExibicao();
        // The category is set before the names because entering or leaving pensioner mode starts
        // the name range over.
        w.cbCategoria->setCurrentIndex(indiceDe(w.cbCategoria, categoria));
        QFETCH(QString, sexo);
        w.cbSexo->setCurrentIndex(indiceDe(w.cbSexo, sexo));
        QFETCH(QString, unidade);
        w.cbUnidade->setCurrentIndex(indiceDe(w.cbUnidade, unidade));
        if (!admissaoDe.isEmpty())
            w.edAdmissaoDe->setText(admissaoDe);
        // A name found by its text is the chosen item; a text that is no name is a bound as typed.
        w.pesquisaNomes(w.cbNomeDe, de);
        w.pesquisaNomes(w.cbNomeAte, ate);
        // Checked before printing, so that a picker which altered its text fails here and not as a
        // puzzling list of rows.
        QCOMPARE(w.cbNomeDe->currentText(), de);
        QCOMPARE(w.cbNomeAte->currentText(), ate);
        QTEST(imprime(w), "esperados");
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    // On a campus link: the shared lists the window shows (campuses and situations)
    // are read in one wait for the server, the first time; no name is read before the
    // user types one.
    void firstShowReadsItsListsInOneFlight()
    {
        // Guards the premise: with the list already open, the count below would prove nothing.
        QVERIFY(!dm->qryServidoresOrd.isOpen());
        // The connection counts its round trips to the server; the difference between two readings
        // is the cost of the steps in between.
        const int idas = dm->conexao().idas();
        TFormRelTeste w;
        w.primeiraExibicao();
        QCOMPARE(dm->conexao().idas() - idas, 1);
        QVERIFY(!dm->qryServidoresOrd.isOpen());
        QVERIFY(!dm->QryServidoresDesc.isOpen());
        QCOMPARE(itens(w.cbNomeDe), QStringList{S("TODOS OS SERVIDORES")});
        QCOMPARE(itens(w.cbNomeAte), QStringList{S("TODOS OS SERVIDORES")});
        // Unlike the range pickers, the individual one has no entry for all servants, so it starts
        // empty.
        QCOMPARE(w.cbNome->count(), 0);
        QVERIFY(w.cbSituacao->count() > 1);
        QVERIFY(w.cbUnidade->count() > 1);
    }

    void otherProfileSeesOwnCampusEvenWithTheFullListOpen()
    {
        // Another window opened the shared campus list with every campus first.
        dm->QryUnidades.open();
        // The profile changes after the full list was opened, so the window finds campuses in it
        // that this user may not report on.
        sessao().Perfil = S("U");
        sessao().CodUnidade = 2;
        TFormRelTeste w;
        w.primeiraExibicao();
        QCOMPARE(w.cbUnidade->count(), 3);
        QCOMPARE(w.cbUnidade->currentText(), S("DOIS"));
        QVERIFY(!w.cbUnidade->isEnabled());
        // Disabling a combo stops the user but not setCurrentIndex(). The choice is forced here to
        // show that the restriction sits in the statement and not in the control alone.
        w.cbUnidade->setCurrentIndex(indiceDe(w.cbUnidade, S("TODAS AS UNIDADES")));
        QCOMPARE(imprime(w), QStringList{S("D'ÁVILA SOUZA")});
        w.cbUnidade->setCurrentIndex(indiceDe(w.cbUnidade, S("UM")));
        QCOMPARE(imprime(w), QStringList{S("D'ÁVILA SOUZA")});
        // Campus "UM" was the last one selected, yet the condition carries the session's 2.
        QVERIFY(w.memoSql->toPlainText().contains(S("AND CODUNIDADE=2")));
    }

    void otherProfileOpensTheListWithItsCampusOnly()
    {
        sessao().Perfil = S("C");
        sessao().CodUnidade = 1;
        TFormRelTeste w;
        w.primeiraExibicao();
        // With the shared list closed by init(), the window opens it restricted: one campus and no
        // entry for all, against three entries in the previous test.
        QCOMPARE(w.cbUnidade->count(), 1);
        QCOMPARE(w.cbUnidade->currentText(), S("UM"));
        // The five servants of campus 1; EDUARDO also serves there but is in situation F.
        QCOMPARE(imprime(w), (QStringList{S("ANA LIMA"), S("BRUNO COSTA"), S("CARLA 50% NUNES"),
                                          S("CARLA 500 NUNES"), S("ZECA DIAS")}));
    }

    void namesWithQuotesAndPercentSelectExactlyThose()
    {
        TFormRelTeste w;
        // Shown because the following steps send keys to the widgets, and the shortcuts depend on
        // which page is current.
        w.show();
        w.primeiraExibicao();
        // F8 on the range page switches to the list of names and adds the picker's name.
        for (const QString &n : {S("D'ÁVILA SOUZA"), S("CARLA 50% NUNES")}) {
            w.pesquisaNomes(w.cbNome, n);
            // The key goes to a widget of the visible page. The first pass starts on the range
            // page and sends it to cbNomeDe; that F8 changes the page, so the second pass sends it
            // to cbNome.
            QTest::keyClick(w.pcNomes->currentWidget() == w.tsFaixa ? static_cast<QWidget *>(w.cbNomeDe) : w.cbNome,
                            Qt::Key_F8);
        }
        QCOMPARE(w.pcNomes->currentWidget(), w.tsIndividual);
        QCOMPARE(w.grNomes->rowCount(), 2);
        // The grid keeps the order in which names were added, D'ÁVILA first, whereas the printed
        // list below is sorted by name.
        QCOMPARE(w.grNomes->item(0, 0)->text(), S("1003"));
        QCOMPARE(w.grNomes->item(1, 1)->text(), S("CARLA 50% NUNES"));
        QCOMPARE(imprime(w), (QStringList{S("CARLA 50% NUNES"), S("D'ÁVILA SOUZA")}));
        // Enter in the picker adds too; F9 removes the selected row; F10 clears.
        w.pesquisaNomes(w.cbNome, S("ZECA DIAS"));
        QTest::keyClick(w.cbNome, Qt::Key_Return);
        QCOMPARE(w.grNomes->rowCount(), 3);
        // F9 acts on the current row, so it is set explicitly: removing row 0 takes D'ÁVILA away
        // and moves CARLA up.
        w.grNomes->setCurrentCell(0, 1);
        QTest::keyClick(w.grNomes, Qt::Key_F9);
        QCOMPARE(w.grNomes->rowCount(), 2);
        QCOMPARE(w.grNomes->item(0, 1)->text(), S("CARLA 50% NUNES"));
        QTest::keyClick(w.grNomes, Qt::Key_F10);
        // Clearing leaves the blank row in place rather than zero rows.
        QCOMPARE(w.grNomes->rowCount(), 1);
        // A blank cell may have no item at all or an item without text; both count as empty.
        QVERIFY(!w.grNomes->item(0, 1) || w.grNomes->item(0, 1)->text().isEmpty());
        w.grNomes->setCurrentCell(0, 1);
        // Removing the blank row must not shrink the grid to nothing.
        QTest::keyClick(w.grNomes, Qt::Key_F9);
        QCOMPARE(w.grNomes->rowCount(), 1);
        // No names: refused.
        dialogos->mensagens.clear();
        // Emptied so that the check at the end speaks of this click alone.
        dialogos->visualizados.clear();
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("Infome os nomes dos servidores.")});
        QCOMPARE(dialogos->mensagens.first().tipo, TipoMensagem::Informacao);
        QVERIFY(dialogos->visualizados.isEmpty());
        w.hide();
    }

    // What a search offers: the names that begin with the text, case and accents aside;
    // the text is taken as written (quotes, "%" and "_" are characters, not wildcards).
    void searchOffersNamesBeginningWithTheText_data()
    {
        // Each row gives a typed text and the names to offer, in order; an empty list means that
        // the search finds nothing, not that it fails.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("lower case") << S("carla 5") << QStringList{S("CARLA 50% NUNES"), S("CARLA 500 NUNES")};
        QTest::newRow("percent is a character") << S("CARLA 50%") << QStringList{S("CARLA 50% NUNES")};
        // As a LIKE wildcard the underscore would stand for one character and match both "50%" and
        // "500".
        QTest::newRow("underscore is a character") << S("CARLA 50_") << QStringList{};
        QTest::newRow("percent alone") << S("%") << QStringList{};
        QTest::newRow("underscore alone") << S("_") << QStringList{};
        QTest::newRow("quote and accent") << S("D'ÁVILA") << QStringList{S("D'ÁVILA SOUZA")};
        QTest::newRow("lower case without the accent") << S("d'avila s") << QStringList{S("D'ÁVILA SOUZA")};
        QTest::newRow("quote trick") << S("' OR '1'='1") << QStringList{};
        QTest::newRow("backslash") << S("\\") << QStringList{};
        // The text occurs at the end of two names, but a search compares beginnings.
        QTest::newRow("begins, not contains") << S("NUNES") << QStringList{};
        QTest::newRow("longer than any name") << QString(60, u'A') << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        // Every servant is offered, as the whole list offered them (situation F too).
        QTest::newRow("situation F") << S("eduardo") << QStringList{S("EDUARDO FORA")};
    }
    void searchOffersNamesBeginningWithTheText()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperados);
        TFormRelTeste w;
        w.primeiraExibicao();
        w.pesquisaNomes(w.cbNome, texto);
        // The individual picker offers matches alone, so an empty text leaves it without entries.
        QCOMPARE(itens(w.cbNome), esperados);
        // Filling the list must not replace what the user typed with the first match, otherwise
        // the next key would land in another text.
        QCOMPARE(w.cbNome->currentText(), texto);
        // The range pickers offer the same names; "TODOS OS SERVIDORES" while the text is empty.
        w.pesquisaNomes(w.cbNomeDe, texto);
        QCOMPARE(itens(w.cbNomeDe), texto.isEmpty() ? QStringList{S("TODOS OS SERVIDORES")} : esperados);
        QCOMPARE(w.cbNomeDe->currentText(), texto);
    }

    void searchIsLimitedAndInNameOrder()
    {
        // Sixty names that begin alike, written in reverse order.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) SELECT 900 + i, 9000 + i, "
                       "'LIMITE ' || lpad(i::text, 2, '0') FROM generate_series(60, 1, -1) i"));
        // Each person needs a servant row as well, with a campus.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE) "
                       "SELECT 900 + i, 'A', 1 FROM generate_series(1, 60) i"));
        // The guard runs at every exit, including the early return of a failed comparison, so the
        // sixty rows do not reach the other tests' lists.
        const auto limpa = qScopeGuard([] {
            rhtest::exec(S("DELETE FROM ZENT_SERVIDORES WHERE CODSERVIDOR BETWEEN 901 AND 960"));
            rhtest::exec(S("DELETE FROM ZENT_USUARIOS WHERE CODUSUARIO BETWEEN 901 AND 960"));
        });
        TFormRelTeste w;
        w.primeiraExibicao();
        QStringList primeiros;
        // A search stops at fifty names: "LIMITE 01" to "LIMITE 50" of the sixty. The arguments of
        // arg() pad with zeros to two places, so 7 becomes "07".
        for (int i = 1; i <= 50; ++i)
            primeiros << S("LIMITE %1").arg(i, 2, 10, QLatin1Char('0'));
        w.pesquisaNomes(w.cbNome, S("limite"));
        QCOMPARE(itens(w.cbNome), primeiros);
        w.pesquisaNomes(w.cbNomeAte, S("LIM"));
        QCOMPARE(itens(w.cbNomeAte), primeiros);
        // Further letters reach the rest.
        w.pesquisaNomes(w.cbNome, S("limite 6"));
        // "LIMITE 06" does not match, since its first digit is 0; just number 60 begins with 6.
        QCOMPARE(itens(w.cbNome), QStringList{S("LIMITE 60")});
        // The chosen name keeps its registration number.
        w.pesquisaNomes(w.cbNome, S("LIMITE 07"));
        w.acrescentaNome();
        // The number is 9000 plus 7, so it must come from the row of that name and not from its
        // position in the list.
        QCOMPARE(w.grNomes->item(0, 0)->text(), S("9007"));
        QCOMPARE(w.grNomes->item(0, 1)->text(), S("LIMITE 07"));
        // "TODOS OS SERVIDORES" is offered again as soon as the text begins it.
        w.pesquisaNomes(w.cbNomeAte, S("to"));
        QCOMPARE(itens(w.cbNomeAte), QStringList{S("TODOS OS SERVIDORES")});
    }

    // As a user does it: nothing is asked while typing; after the pause one search opens
    // the list; a text that several names begin with adds nothing until one is picked;
    // Enter on a picked row adds it; Enter on a text only one name begins with adds that
    // name at once, without waiting for the pause.
    void typingSearchesAfterAPause()
    {
        TFormRelTeste w;
        w.show();
        w.primeiraExibicao();
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        w.activateWindow();
        w.cbNome->setFocus();
        // While the list is open the completer's popup has the keyboard, so keys meant for the
        // open list are sent to it and not to the combo.
        QAbstractItemView *lista = w.cbNome->completer()->popup();
        // Read after the first show, so the campuses and situations loaded there are not counted.
        const int idas = dm->conexao().idas();
        QTest::keyClicks(w.cbNome, S("carla"));
        QCOMPARE(dm->conexao().idas(), idas);
        QCOMPARE(w.cbNome->count(), 0);
        // Waits while running the event loop, which lets the pause timer expire; a plain
        // comparison would look before the search had started.
        QTRY_COMPARE(itens(w.cbNome), (QStringList{S("CARLA 50% NUNES"), S("CARLA 500 NUNES")}));
        // Five letters cost one round trip, because each key restarts the pause instead of sending
        // its own search.
        QCOMPARE(dm->conexao().idas() - idas, 1);
        QCOMPARE(w.cbNome->currentText(), S("carla"));
        QTRY_VERIFY(lista->isVisible());
        QTest::keyClick(lista, Qt::Key_F8);
        // "carla" begins two names and no row is marked, so F8 cannot tell which one is meant and
        // adds none.
        QVERIFY(!w.grNomes->item(0, 1) || w.grNomes->item(0, 1)->text().isEmpty());
        QVERIFY(lista->isVisible());
        QTest::keyClick(lista, Qt::Key_Down);
        QVERIFY(lista->selectionModel()->hasSelection());
        // The marked row is read and not assumed, and the number is then checked against whichever
        // name it is: 1007 for "CARLA 500 NUNES", otherwise 1004.
        const QString marcado = lista->selectionModel()->selectedIndexes().first().data().toString();
        QTest::keyClick(lista, Qt::Key_Return);
        QVERIFY(!lista->isVisible());
        QCOMPARE(w.grNomes->item(0, 1)->text(), marcado);
        QCOMPARE(w.grNomes->item(0, 0)->text(), marcado == S("CARLA 500 NUNES") ? S("1007") : S("1004"));

        // Selects and deletes the old text, so that "ze" is typed into an empty field and not
        // after the name just added.
        w.cbNome->lineEdit()->selectAll();
        QTest::keyClick(w.cbNome, Qt::Key_Backspace);
        const int antes = dm->conexao().idas();
        QTest::keyClicks(w.cbNome, S("ze"));
        QTest::keyClick(w.cbNome, Qt::Key_Return);
        // Enter searches at once for the typed text: one round trip, and since ZECA is the sole
        // match he is added.
        QCOMPARE(dm->conexao().idas() - antes, 1);
        QCOMPARE(w.grNomes->rowCount(), 2);
        QCOMPARE(w.grNomes->item(1, 0)->text(), S("1005"));
        QCOMPARE(w.grNomes->item(1, 1)->text(), S("ZECA DIAS"));
        // The pause that typing started asks nothing more.
        QTest::qWait(2 * SeletorNome::PAUSA_MS);
        QCOMPARE(dm->conexao().idas() - antes, 1);
        w.hide();
    }

    // A profile other than "A" sees its own campus only: the pickers offer its
    // servants (and the pensioners of its servants' pensions), and what it prints stays
    // there whichever name it typed.
    void restrictedProfilesSeeOnlyTheirCampus_data()
    {
        QTest::addColumn<QString>("perfil");
        // One row per restricted profile, so a failure tells which letter was treated as "A".
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(p) << S(p);
    }
    void restrictedProfilesSeeOnlyTheirCampus()
    {
        QFETCH(QString, perfil);
        // Set before the window is created, since the window restricts its campuses on first show.
        sessao().Perfil = perfil;
        sessao().CodUnidade = 1;
        TFormRelTeste w;
        w.primeiraExibicao();
        const QString outro = S("D'ÁVILA SOUZA"); // campus 2
        for (QComboBox *cb : {w.cbNomeDe, w.cbNomeAte, w.cbNome}) {
            w.pesquisaNomes(cb, S("d'"));
            // The offered names are joined into the failure message, which shows what the picker
            // leaked.
            QVERIFY2(!itens(cb).contains(outro), qPrintable(itens(cb).join(S(", "))));
            w.pesquisaNomes(cb, S("ana"));
            // The counterpart of the check above: a picker that offered nobody would pass that one
            // but fails here.
            QVERIFY(itens(cb).contains(S("ANA LIMA")));
        }
        // The name typed whole still prints nothing of the other campus.
        w.pesquisaNomes(w.cbNomeDe, outro);
        w.pesquisaNomes(w.cbNomeAte, outro);
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        QVERIFY(w.memoSql->toPlainText().contains(S("AND CODUNIDADE=1")));
        // Empties the recorded messages, so the final check of this test counts those from here
        // on.
        dialogos->limpa();
        w.pesquisaNomes(w.cbNomeDe, S("TODOS OS SERVIDORES"));
        w.pesquisaNomes(w.cbNomeAte, S("TODOS OS SERVIDORES"));
        // The expected names are read from the tables by a separate query with the same campus and
        // situation rules, so this does not depend on the program's own statement.
        QCOMPARE(imprime(w), rhtest::coluna(S("SELECT u.NOME FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s ON "
                                               "s.CODSERVIDOR = u.CODUSUARIO WHERE s.CODUNIDADE = 1 AND s.SITUACAO <> 'F' "
                                               "ORDER BY u.NOME")));

        // Pensioners: those whose instituter serves at the campus, in the pickers and
        // in what is printed.
        w.cbCategoria->setCurrentIndex(indiceDe(w.cbCategoria, S("PENSIONISTA")));
        for (QComboBox *cb : {w.cbNomeDe, w.cbNomeAte, w.cbNome}) {
            w.pesquisaNomes(cb, S("vera"));
            QVERIFY2(!itens(cb).contains(S("VERA DO CAMPUS DOIS")), qPrintable(itens(cb).join(S(", "))));
            w.pesquisaNomes(cb, S("maria"));
            QVERIFY(itens(cb).contains(S("MARIA PENSIONISTA")));
        }
        // The pickers still hold "maria" from the loop; as bounds they would cut the list.
        w.pesquisaNomes(w.cbNomeDe, S("TODOS OS SERVIDORES"));
        w.pesquisaNomes(w.cbNomeAte, S("TODOS OS SERVIDORES"));
        const QStringList doCampus = rhtest::coluna(
            S("SELECT p.NOME FROM RECH_PENSIONISTAS p JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = p.CODUSUARIO "
              "WHERE s.CODUNIDADE = 1 ORDER BY p.NOME"));
        // Pins the reference list itself. Were it empty by mistake, comparing it with an empty
        // print would prove nothing.
        QCOMPARE(doCampus, (QStringList{S("MARIA PENSIONISTA"), S("PEDRO PENSIONISTA")}));
        QCOMPARE(imprime(w), doCampus);
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        // The name is written straight into the grid, since the pickers do not offer it. This
        // shows that the statement restricts chosen names too, whatever way they got there.
        w.grNomes->setItem(0, 0, new QTableWidgetItem(S("2003")));
        w.grNomes->setItem(0, 1, new QTableWidgetItem(S("VERA DO CAMPUS DOIS")));
        w.btnImprimir->click();
        // Exactly one message since the list was emptied: the two successful prints added none.
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
    }

    // The session was lost (server restart, network) while the window stood open: the
    // next search finds the names on a new session, with no error shown.
    void searchAfterTheSessionWasLost()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // A second, named connection, because the first is about to be cut and could not report on
        // its own end.
        QSqlDatabase observador = rhtest::database(S("observador"));
        // Asked through the TDM's connection, so the process found is the one serving the window.
        const int pid = dm->conexao().valor(S("SELECT pg_backend_pid()")).toInt();
        rhtest::exec(S("SELECT pg_terminate_backend(%1)").arg(pid), observador);
        // pg_terminate_backend() merely signals the process. Without waiting for it to vanish, the
        // search could still run on the old session and the test would prove nothing.
        QTRY_COMPARE(rhtest::scalar(S("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid), observador)
                         .toInt(),
                     0);
        // The search has to notice the dead session, reconnect and repeat the query by itself.
        w.pesquisaNomes(w.cbNome, S("zeca"));
        QCOMPARE(itens(w.cbNome), QStringList{S("ZECA DIAS")});
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    // Tab from the "Nome:" picker reaches each button of the page, then the grid.
    void tabReachesEveryButtonOfTheIndividualPage()
    {
        TFormRelTeste w;
        w.show();
        w.primeiraExibicao();
        // Focus moves reliably once the window is exposed and active, so both are awaited before
        // the first Tab.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        w.activateWindow();
        w.cbNome->setFocus();
        // In an editable combo either the combo or its inner line edit may report the focus, so
        // both are accepted.
        QTRY_VERIFY(w.cbNome->hasFocus() || w.cbNome->lineEdit()->hasFocus());
        QList<QWidget *> vistos;
        for (int i = 0; i < 4; ++i) {
            // The key goes to whichever widget has the focus at that moment; sending it to a fixed
            // one would not follow the chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            vistos << QApplication::focusWidget();
        }
        QCOMPARE(vistos, (QList<QWidget *>{w.btnAcrescentar, w.btnExcluir, w.btnExcluirTodos, w.grNomes}));
        // Space on the focused button presses it.
        w.pesquisaNomes(w.cbNome, S("ANA LIMA"));
        w.btnAcrescentar->setFocus();
        QTest::keyClick(w.btnAcrescentar, Qt::Key_Space);
        QCOMPARE(w.grNomes->item(0, 1)->text(), S("ANA LIMA"));
        w.hide();
    }

    void hiddenStatementToggles()
    {
        TFormRelTeste w;
        w.show();
        w.primeiraExibicao();
        // Printing writes the statement into the memo even while it is hidden, so it is already
        // there when the keys reveal it.
        w.btnImprimir->click();
        QVERIFY(w.memoSql->isHidden());
        // The three modifiers together with F12 toggle the memo: the first press shows it, the
        // same press again hides it.
        QTest::keyClick(w.cbNomeDe, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(w.memoSql->isVisible());
        QVERIFY(w.memoSql->toPlainText().contains(S("AND SITUACAO <>'F'")));
        QTest::keyClick(w.cbNomeDe, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(w.memoSql->isHidden());
        // F12 alone does nothing of the kind.
        QTest::keyClick(w.cbNomeDe, Qt::Key_F12);
        QVERIFY(w.memoSql->isHidden());
        w.hide();
    }

    void pensionerMode()
    {
        TFormRelTeste w;
        w.show();
        w.primeiraExibicao();
        // A servant is set as the start first, so the change of category has something to clear.
        w.pesquisaNomes(w.cbNomeDe, S("BRUNO COSTA"));
        w.cbCategoria->setCurrentIndex(indiceDe(w.cbCategoria, S("PENSIONISTA")));
        QVERIFY(w.cbSituacao->isHidden());
        QVERIFY(w.cbSituacaoPens->isVisible());
        // The range starts over; the pickers search the pensioners, and only them.
        QCOMPARE(w.cbNomeDe->currentText(), S("TODOS OS SERVIDORES"));
        QCOMPARE(itens(w.cbNomeDe), QStringList{S("TODOS OS SERVIDORES")});
        w.pesquisaNomes(w.cbNomeAte, S("p"));
        // With a prefix typed, the entry for all servants is not offered, because it does not
        // begin with "p".
        QCOMPARE(itens(w.cbNomeAte), QStringList{S("PEDRO PENSIONISTA")});
        w.pesquisaNomes(w.cbNomeAte, S("TODOS OS SERVIDORES"));
        w.pesquisaNomes(w.cbNome, S("ma"));
        QCOMPARE(itens(w.cbNome), QStringList{S("MARIA PENSIONISTA")});
        w.pesquisaNomes(w.cbNome, S("ANA"));
        // ANA exists among the servants, so an empty list shows that they are not searched in this
        // mode.
        QCOMPARE(w.cbNome->count(), 0);
        w.pesquisaNomes(w.cbNome, S("MARIA PENSIONISTA"));
        w.acrescentaNome();
        QCOMPARE(w.grNomes->item(0, 0)->text(), S("2001"));
        w.excluiTodosNomes();
        w.Where = S("AND NAO_EXISTE = 1"); // ignored with pensioners
        // Nobody was admitted after this date: had the period been applied, the list below would
        // be empty.
        w.edAdmissaoDe->setText(S("01/01/2030"));
        // Profile "A": every campus's pensioners.
        QCOMPARE(imprime(w), (QStringList{S("MARIA PENSIONISTA"), S("PEDRO PENSIONISTA"), S("VERA DO CAMPUS DOIS")}));
        QVERIFY(w.memoSql->toPlainText().contains(S("RECH_PENSIONISTAS")));
        w.pesquisaNomes(w.cbNomeDe, S("pedro"));
        // "pedro" is a lower bound, compared in capitals: "PEDRO PENSIONISTA" and "VERA DO CAMPUS
        // DOIS" come after "PEDRO", MARIA before it.
        QCOMPARE(imprime(w), (QStringList{S("PEDRO PENSIONISTA"), S("VERA DO CAMPUS DOIS")}));
        w.pesquisaNomes(w.cbNomeDe, S("TODOS OS SERVIDORES"));
        w.cbSituacaoPens->setCurrentText(S("Inativo"));
        QCOMPARE(imprime(w), QStringList{S("PEDRO PENSIONISTA")});
        // Back to servants: the servant lists and the situation drop-down return.
        w.cbCategoria->setCurrentIndex(0);
        QVERIFY(w.cbSituacao->isVisible());
        QVERIFY(w.cbSituacaoPens->isHidden());
        QCOMPARE(w.cbNomeDe->currentText(), S("TODOS OS SERVIDORES"));
        w.pesquisaNomes(w.cbNome, S("MARIA"));
        QCOMPARE(w.cbNome->count(), 0);
        w.pesquisaNomes(w.cbNome, S("ana"));
        QCOMPARE(itens(w.cbNome), QStringList{S("ANA LIMA")});
        // None of the searches above opened the full list of servants.
        QVERIFY(!dm->qryServidoresOrd.isOpen());
        w.hide();
    }

    void typedCategoryGivesAnEmptyLetter()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // Typed into the edit field, so the text matches no entry of the list and has no letter.
        w.cbCategoria->setEditText(S("P' OR '1'='1"));
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        // The typed text does not reach the statement, and an empty letter matches nobody, hence
        // the message and no preview.
        QVERIFY(w.memoSql->toPlainText().contains(S("AND CATEGSERVIDOR= ''")));
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    void exportHandsTheQueryToTheExportDialog()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // Filled while the dialog is open and compared after it has closed, so the check macros
        // stay in the test method itself.
        QStringList campos;
        DataSet *dados = nullptr;
        janelas->roteiros.enqueue([&](QDialog *d) {
            auto *e = qobject_cast<TfExport *>(d);
            if (e) {
                dados = e->Dados;
                for (int i = 0; i < e->lbCampos->count(); ++i)
                    campos << e->lbCampos->item(i)->text();
            }
            // The explicit int gives the lambda the return type of a dialog result, instead of the
            // enumeration's.
            return int(QDialog::Rejected);
        });
        w.btnExportar->click();
        QCOMPARE(janelas->abertas, QStringList{S("rh::TfExport")});
        // The addresses are compared: the dialog works on the window's own query and not on a copy
        // of it.
        QCOMPARE(dados, &w.Query);
        // Fields without a title of the window's own are offered by their captions.
        QCOMPARE(campos, (QStringList{S("Matrícula"), S("Nome"), S("Sexo"), S("Cód. Unidade")}));
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    void databaseErrorKeepsTheWindowUsable()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // The condition goes into the statement as it is, so the server rejects the unknown column
        // when the query is opened.
        w.Where = S("AND NAO_EXISTE = 1");
        w.btnImprimir->click();
        QCOMPARE(dialogos->mensagens.size(), 1);
        QCOMPARE(dialogos->mensagens.first().tipo, TipoMensagem::Erro);
        // PostgreSQL folds unquoted identifiers to lower case, which is how the column appears in
        // its message.
        QVERIFY(dialogos->ultimaMensagem().contains(S("nao_existe")));
        w.Where.clear();
        dialogos->mensagens.clear();
        // The same window prints again once the condition is gone, so the failed run left neither
        // the query nor the connection stuck.
        QCOMPARE(imprime(w).size(), 6); // every servant but the one in situation F
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    void impossibleDateIsRefused()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // The text fits the date mask but names no existing day, so it is caught when printing and
        // not while typing.
        w.edAdmissaoAte->setText(S("31/02/2020"));
        w.btnImprimir->click();
        QCOMPARE(dialogos->mensagens.size(), 1);
        QCOMPARE(dialogos->mensagens.first().tipo, TipoMensagem::Aviso);
        // The refusal comes before the query is opened: a warning, with no trip to the database
        // for the rows.
        QVERIFY(!w.Query.isOpen());
    }

    void closingEmptiesTheStatementParts()
    {
        TFormRelTeste w;
        w.primeiraExibicao();
        // All three parts hold something before closing, so finding them empty afterwards means
        // that they were cleared.
        w.Where = S("AND 1=1");
        w.OrderBy = S(", NUMMATRIC");
        w.btnImprimir->click();
        QVERIFY(w.Query.isOpen());
        // Closes as the Esc key would; this path must close the query and empty the parts, so that
        // no condition survives into a later use.
        w.reject();
        QVERIFY(!w.Query.isOpen());
        QVERIFY(w.sqlORIG.isEmpty() && w.Where.isEmpty() && w.OrderBy.isEmpty());
    }
};

RH_TEST(TstTMasterRelatorio)
#include "tst_tmasterrelatorio.moc"
