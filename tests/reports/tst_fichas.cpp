// The registration-card report window, driven offscreen against the database.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rendered.h"
#include "reports/registro.h"
#include "reports/trelfichacadastral.h"
#include "reports/trelfichacadastralpension.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <algorithm>

using namespace rh;
using namespace rh::report;

namespace {
// Reads the literal as UTF-8; names such as "IGOR D'ÁVILA" have to match the database character by
// character.
QString S(const char *s) { return QString::fromUtf8(s); }
// In alphabetical order, the order in which the cards are expected. Compared as a whole list, it
// checks the sorting as well as the selection.
const QStringList servidores{S("HELENA MOTA"), S("IGOR D'ÁVILA"), S("JOANA PIRES"), S("KLEBER SANTOS")};
// Pensioners of an instituter of campus 93, of campus 94, and of no known instituter.
const QStringList pensionistas{S("LUCIA LESTE"), S("LUIZ OESTE"), S("LAURA SEM INSTITUIDOR")};
// Every restricted profile: all but "A".
const QStringList restritos{S("U"), S("C"), S("G"), S("D")};
} // namespace

// Drives the registration-card windows for servants and for pensioners against a small set of rows
// spread over campuses 93 and 94. Each test sets the session, fills the window, clicks the button
// and reads the previewed document back. The session's profile and campus are shared state that
// the windows consult, so they are set before the window is built, and cleanup() puts the profile
// back.
class TstFichas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Records messages and previews. Tests look at both, since a refusal must show a message and
    // produce no preview.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Records the windows shown; ordinary windows are found in mostradas.
    std::unique_ptr<JanelasRoteiro> janelas;

    // Servants whose card was previewed, in order, and the number of cards.
    QStringList cartoes(int *quantos = nullptr) const
    {
        // With no preview the list is empty and *quantos keeps its value, so callers start their
        // counter at 0.
        QStringList r;
        if (dialogos->visualizados.isEmpty())
            return r;
        const auto doc = dialogos->visualizados.last().value<RenderedDocument>();
        const QStringList t = doc.texts();
        // Counts the label instead of the names. A blank card carries the label too, and so does
        // the card of a servant that this class does not know.
        if (quantos)
            *quantos = int(t.count(S("NOME SERVIDOR")));
        // Keeps the texts that equal one of the four known names, in document order; other
        // servants in the database are ignored.
        for (const QString &x : t)
            if (servidores.contains(x))
                r << x;
        return r;
    }

private Q_SLOTS:
    // Two servants go to each campus, with categories and situations mixed so that each filter has
    // a different answer.
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (93, 'CAMPUS LESTE', 'LESTE'), "
                       "(94, 'CAMPUS OESTE', 'OESTE')"));
        // The doubled quote is SQL's way of writing one quote inside a text; the stored name is
        // IGOR D'ÁVILA.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO) VALUES "
                       "(9101, 93001, 'HELENA MOTA', 'F'), (9102, 93002, 'IGOR D''ÁVILA', 'M'), "
                       "(9103, 93003, 'JOANA PIRES', 'F'), (9104, 93004, 'KLEBER SANTOS', 'M')"));
        // HELENA and KLEBER are teachers ('P'), one in each campus. JOANA, of campus 94, is the
        // only one with situation 'E', which the "dismissed" rows rely on.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE) VALUES "
                       "(9101, 'P', 'A', 93), (9102, 'T', 'A', 93), (9103, 'T', 'E', 94), (9104, 'P', 'A', 94)"));
        // CODUSUARIO links a pensioner to the instituter. LUCIA gets campus 93 through HELENA,
        // LUIZ campus 94 through KLEBER, and LAURA has a null link and so no campus.
        rhtest::exec(S("INSERT INTO RECH_PENSIONISTAS (CODPENSIONISTA, CODUSUARIO, NUMMATRIC, NOME, SITUACAO) VALUES "
                       "(9801, 9101, 98001, 'LUCIA LESTE', 'Ativo'), (9802, 9104, 98002, 'LUIZ OESTE', 'Ativo'), "
                       "(9803, NULL, 98003, 'LAURA SEM INSTITUIDOR', 'Ativo')"));
    }
    void cleanup()
    {
        // Other report tests of this executable run as "A" unless they say otherwise.
        sessao().Perfil = S("A");
    }
    // Starts each test and data row with fresh scripts, as "A" in campus 93. The old scripts are
    // released first, so two of a kind do not exist together.
    void init()
    {
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        sessao().Perfil = S("A");
        sessao().CodUnidade = 93;
    }
    // The scripts are released before the data module.
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }

    // Opens the window by its registered name and checks the state it starts in: search by number,
    // with the name fields hidden.
    void openedFromTheMenuAsAnOrdinaryWindow()
    {
        registraJanelasRelatorios();
        QVERIFY(Janelas::instancia().abre(S("TFormRelFichaCadastral")));
        // An ordinary window is listed in mostradas and stays open after abre() returns, unlike a
        // modal dialog.
        QCOMPARE(janelas->mostradas.size(), 1);
        auto *w = qobject_cast<TFormRelFichaCadastral *>(janelas->mostradas.first());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("IMPRIME A FICHA CADASTRAL DO SERVIDOR"));
        QVERIFY(w->rbMatricula->isChecked());
        // isHidden() tells whether the box itself was hidden, whatever the state of its parent;
        // isVisible() would also depend on the window.
        QVERIFY(!w->gbMatricula->isHidden() && w->gbNome->isHidden());
        // The window outlives abre(), so the test deletes it.
        delete w;
    }

    void theNumberBoxHasTheFocusOnOpening()
    {
        TFormRelFichaCadastral w;
        w.show();
        // Qt reports a focus widget only for the active window, so the window is activated first.
        // Focus may arrive later through the event loop, which is why the next line retries.
        QApplication::setActiveWindow(&w);
        // The cast gives both sides the same pointer type, which the comparison needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.edMatricula));
        w.close();
    }

    void byRegistrationNumber_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("esperados");
        for (const QString &p : restritos) {
            // The session is in campus 93, where 93002 belongs; 93004 belongs to campus 94.
            // Together the two rows show that the limit depends on the campus and not on the
            // profile alone.
            QTest::addRow("own campus, profile %s", qPrintable(p)) << p << S("93002") << QStringList{S("IGOR D'ÁVILA")};
            QTest::addRow("another campus, profile %s", qPrintable(p)) << p << S("93004") << QStringList();
        }
        QTest::newRow("another campus, profile A") << S("A") << S("93004") << QStringList{S("KLEBER SANTOS")};
        QTest::newRow("no such number") << S("A") << S("99999") << QStringList();
        // Starts with a number that exists, 93001. Reading just the digits, or passing the text on
        // to the query, would find a servant, whereas the whole text must be refused.
        QTest::newRow("not a number") << S("A") << S("93001 OR 1=1") << QStringList();
    }
    // Enter in the number box prints; another campus's servant is refused to every
    // profile but "A", with a message that names both causes.
    void byRegistrationNumber()
    {
        QFETCH(QString, perfil);
        QFETCH(QString, numero);
        QFETCH(QStringList, esperados);
        sessao().Perfil = perfil;
        TFormRelFichaCadastral w;
        w.edMatricula->setText(numero);
        // Return in the box stands for the print button, which is not clicked here.
        QTest::keyClick(w.edMatricula, Qt::Key_Return);
        if (esperados.isEmpty()) {
            // The same message serves a number that does not exist, one of another campus and a
            // text that is no number.
            QCOMPARE(dialogos->textos(), QStringList{S("O SERVIDOR NÃO FOI ENCONTRADO\nOU NÃO É DESTA UNIDADE.")});
            QVERIFY(dialogos->visualizados.isEmpty());
        } else {
            QVERIFY(dialogos->mensagens.isEmpty());
            QCOMPARE(cartoes(), esperados);
        }
        // The query is closed again after printing and after a refusal, so the next use starts
        // afresh.
        QVERIFY(!dm->QryServidores.isOpen());
    }

    // Each row gives two names, the positions of the category and situation in their lists, and
    // the cards expected in order.
    void byName_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final_");
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QStringList>("esperados");
        // The bounds are the texts in capitals; each end takes in every name that begins with it.
        QTest::newRow("h to j") << S("h") << S("j") << 0 << 0
                                << QStringList{S("HELENA MOTA"), S("IGOR D'ÁVILA"), S("JOANA PIRES")};
        // A servant's whole name typed as the initial name includes that very servant.
        QTest::newRow("whole names") << S("HELENA MOTA") << S("JOANA PIRES") << 0 << 0
                                     << QStringList{S("HELENA MOTA"), S("IGOR D'ÁVILA"), S("JOANA PIRES")};
        // With both ends equal, the range still holds that one servant.
        QTest::newRow("one whole name") << S("KLEBER SANTOS") << S("KLEBER SANTOS") << 0 << 0
                                        << QStringList{S("KLEBER SANTOS")};
        QTest::newRow("first name only") << S("HELENA") << S("HELENA") << 0 << 0 << QStringList{S("HELENA MOTA")};
        // Two blank names find none of the four servants, and byName() expects no message either.
        QTest::newRow("blank final name") << S("") << S("") << 0 << 0 << QStringList();
        QTest::newRow("teachers") << S("A") << S("Z") << 1 << 0
                                  << QStringList{S("HELENA MOTA"), S("KLEBER SANTOS")};
        // Position 5 of the situation list selects situation 'E', and position 0 leaves it open,
        // as it does for the category.
        QTest::newRow("dismissed") << S("A") << S("Z") << 0 << 5 << QStringList{S("JOANA PIRES")};
        // The quote must reach the query as part of the name and not end a text in it.
        QTest::newRow("quote in the name") << S("IGOR D'") << S("IGOR D'ÁVILA") << 0 << 0
                                           << QStringList{S("IGOR D'ÁVILA")};
    }
    void byName()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, final_);
        QFETCH(int, categoria);
        QFETCH(int, situacao);
        QFETCH(QStringList, esperados);
        TFormRelFichaCadastral w;
        // The mode is chosen first because switching it resets the drop-downs; set earlier,
        // category and situation would go back to 0.
        w.rbNome->setChecked(true);
        QVERIFY(w.gbMatricula->isHidden() && !w.gbNome->isHidden());
        w.edNomeInicial->setText(inicial);
        w.edNomeFinal->setText(final_);
        w.cbCategoria->setCurrentIndex(categoria);
        w.cbSituacao->setCurrentIndex(situacao);
        w.btnImprimir->click();
        // Finding nobody is no error when searching by name, so this holds for the empty result as
        // well.
        QVERIFY(dialogos->mensagens.isEmpty());
        QCOMPARE(cartoes(), esperados);
        // Switching the mode resets both drop-downs.
        w.rbMatricula->setChecked(true);
        QCOMPARE(w.cbCategoria->currentIndex(), 0);
        QCOMPARE(w.cbSituacao->currentIndex(), 0);
    }

    // By name, a restricted profile gets the cards of its own campus only, whatever
    // the range, category and situation.
    void byNameWithinTheCampus_data()
    {
        // Each restricted profile is tried in both campuses with the same range, A to Z, so a
        // difference in the result comes from the campus.
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("campus");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QStringList>("esperados");
        // For "A" the session's campus makes no difference: both rows expect all four names.
        QTest::newRow("profile A, campus 93") << S("A") << 93 << 0 << servidores;
        QTest::newRow("profile A, campus 94") << S("A") << 94 << 0 << servidores;
        for (const QString &p : restritos) {
            QTest::addRow("profile %s, campus 93", qPrintable(p))
                << p << 93 << 0 << QStringList{S("HELENA MOTA"), S("IGOR D'ÁVILA")};
            QTest::addRow("profile %s, campus 94", qPrintable(p))
                << p << 94 << 0 << QStringList{S("JOANA PIRES"), S("KLEBER SANTOS")};
            // The dismissed servant is of campus 94: nothing for campus 93.
            QTest::addRow("profile %s, campus 93, dismissed", qPrintable(p)) << p << 93 << 5 << QStringList();
        }
    }
    void byNameWithinTheCampus()
    {
        QFETCH(QString, perfil);
        QFETCH(int, campus);
        QFETCH(int, situacao);
        QFETCH(QStringList, esperados);
        // The session changes before the window exists, so the window is built under the profile
        // being tested.
        sessao().Perfil = perfil;
        sessao().CodUnidade = campus;
        TFormRelFichaCadastral w;
        w.rbNome->setChecked(true);
        w.edNomeInicial->setText(S("A"));
        w.edNomeFinal->setText(S("Z"));
        w.cbSituacao->setCurrentIndex(situacao);
        w.btnImprimir->click();
        QVERIFY(dialogos->mensagens.isEmpty());
        int n = 0;
        // Gives the known names and, through n, the number of cards. The names alone would not
        // reveal a card of an unknown servant from another campus.
        QCOMPARE(cartoes(&n), esperados);
        if (perfil == QLatin1String("A"))
            QVERIFY(n >= int(esperados.size())); // other tests' servants of every campus too
        else
            QCOMPARE(n, std::max(1, int(esperados.size()))); // nobody: one blank card
        QVERIFY(!dm->QryServidores.isOpen());
    }

    // The pensioners' record sheet: a pensioner belongs to the campus of the
    // pension's instituter; only "A" gets every campus's sheets, by number and by name.
    void pensionerSheetWithinTheCampus_data()
    {
        // The columns choose the mode, and a number is given for the rows that search by number.
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<bool>("porNome");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("esperados");
        // The three names begin with L, so the range L to L covers them, the one without an
        // instituter included.
        QTest::newRow("profile A, by name") << S("A") << true << QString() << pensionistas;
        QTest::newRow("profile A, another campus's number") << S("A") << false << S("98002")
                                                            << QStringList{pensionistas[1]};
        // A pensioner without an instituter belongs to no campus, so "A" can print the sheet and
        // the restricted profiles cannot.
        QTest::newRow("profile A, no instituter") << S("A") << false << S("98003") << QStringList{pensionistas[2]};
        for (const QString &p : restritos) {
            QTest::addRow("profile %s, by name", qPrintable(p)) << p << true << QString()
                                                               << QStringList{pensionistas[0]};
            QTest::addRow("profile %s, own campus's number", qPrintable(p))
                << p << false << S("98001") << QStringList{pensionistas[0]};
            QTest::addRow("profile %s, another campus's number", qPrintable(p)) << p << false << S("98002")
                                                                               << QStringList();
            QTest::addRow("profile %s, no instituter", qPrintable(p)) << p << false << S("98003") << QStringList();
        }
    }
    void pensionerSheetWithinTheCampus()
    {
        QFETCH(QString, perfil);
        QFETCH(bool, porNome);
        QFETCH(QString, numero);
        QFETCH(QStringList, esperados);
        sessao().Perfil = perfil;
        sessao().CodUnidade = 93;
        TFormRelFichaCadastralPension w;
        // The fields of both modes are filled below whatever the row. The chosen mode decides
        // which are used, so a mix-up of the two would show in the result.
        w.rbNome->setChecked(porNome);
        w.edMatricula->setText(numero);
        w.edNomeInicial->setText(S("L"));
        w.edNomeFinal->setText(S("L"));
        w.btnImprimir->click();
        QStringList vistos;
        if (!dialogos->visualizados.isEmpty())
            for (const QString &t : dialogos->visualizados.last().value<RenderedDocument>().texts())
                if (pensionistas.contains(t))
                    vistos << t;
        // The order of the sheets is not under test, and pensionistas is not alphabetical, so both
        // lists are sorted before they are compared.
        vistos.sort();
        QStringList ordenados = esperados;
        ordenados.sort();
        QCOMPARE(vistos, ordenados);
        // A number that gives no sheet brings a message, where the servants' window, searching by
        // name, prints a blank card.
        if (esperados.isEmpty())
            QCOMPARE(dialogos->textos(), QStringList{S("PENSIONISTA NÃO ENCONTRADO")});
        else
            QVERIFY(dialogos->mensagens.isEmpty());
    }

    // JOANA comes after HELENA, so the range is reversed. It is refused with a message and without
    // a preview, not treated as a search that found nobody.
    void reversedNamesAreRefused()
    {
        TFormRelFichaCadastral w;
        w.rbNome->setChecked(true);
        w.edNomeInicial->setText(S("JOANA"));
        w.edNomeFinal->setText(S("HELENA"));
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("SEQUENCIA DE NOMES INVÁLIDA")});
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    void byNameFindingNobodyAndTheBlankCardPrintOneBlankCard()
    {
        TFormRelFichaCadastral w;
        w.rbNome->setChecked(true);
        // None of the servants inserted here has a name from X to Y.
        w.edNomeInicial->setText(S("X"));
        w.edNomeFinal->setText(S("Y"));
        w.btnImprimir->click();
        int n = 0;
        // No name but one card label: the card is blank. This is why cartoes() counts labels apart
        // from names.
        QCOMPARE(cartoes(&n), QStringList());
        QCOMPARE(n, 1);
        w.btnFichaBranco->click();
        // The button adds a second preview, and cartoes() reads the last one, so the checks below
        // concern the new document.
        QCOMPARE(dialogos->visualizados.size(), 2);
        QCOMPARE(cartoes(&n), QStringList());
        QCOMPARE(n, 1);
        QVERIFY(dialogos->mensagens.isEmpty());
    }
};

// The .moc include follows for the same reason as in other test sources: the Q_OBJECT class is
// defined in the .cpp itself.
RH_TEST(TstFichas)
#include "tst_fichas.moc"
