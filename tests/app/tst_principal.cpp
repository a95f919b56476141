/*
 * Drives the main frame against a prepared test database and checks its menus, status bar,
 * document windows, keyboard handling and closing. Before each test a TDM is built over the test
 * connection and the global Sessao is filled directly, in place of a login. JanelasRoteiro
 * supplies the registered window openers and the scripted answers to modal dialogs,
 * DialogosRoteiro gathers the message boxes, and both have to be set up before the action that
 * needs them. Results are read from the frame's widgets, from sessao() and from the usage rows in
 * ZENT_AUDITUSOS.
 */
#include "app/login.h"
#include "app/menuprincipal.h"
#include "app/mudarunidade.h"
#include "app/principal.h"
#include "base.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <memory>

using namespace rh;

// Stand-in for the servant register: a document window of the main frame.
class TForm_CadServidores : public QWidget
{
    Q_OBJECT
};

namespace {

// Same date form as the second status panel, day first and zero-padded: the fifth of March 2024
// gives 05/03/2024.
QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

// Fills the session as a finished login would. User 7001, application 1 and this machine are the
// values the closing tests pass to IniciaUsoAplicacao(), so the frame, on closing, refers to the
// very row they inserted.
void entraComo(const QString &perfil, int unidade)
{
    Sessao &s = sessao();
    // Starts from an empty session so that no field set by an earlier test remains.
    s = Sessao{};
    s.CodUsuario = 7001;
    s.CodAplicacao = 1;
    s.Perfil = perfil;
    s.CodUnidade = unidade;
    s.Maquina = apptest::maquina();
    s.Versao = QStringLiteral("2");
}

} // namespace

// Holds the data module for the length of one test. The frames are local to the test functions, so
// they are gone before cleanup() destroys the module they work with.
class TstPrincipal : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> m_dm;

private Q_SLOTS:
    void init()
    {
        apptest::preparaBase();
        // Receives the test connection ready made, so these tests do not go through the settings
        // or the per-person roles.
        m_dm = std::make_unique<TDM>(rhtest::database());
        // The default is profile A at campus 1; tests that need another one call entraComo() again
        // before they build the frame.
        entraComo(QStringLiteral("A"), 1);
    }
    void cleanup() { m_dm.reset(); }

    void menuBarCaptionsAndImages()
    {
        TForm_Principal p;
        QStringList titulos;
        for (QAction *a : p.menuBar()->actions())
            titulos << a->text();
        // The trailing blanks are part of the captions. caminhoMenu() is given the same spelling
        // elsewhere in these tests, so trimming a caption here means changing those lookups too.
        QCOMPARE(titulos, (QStringList{QStringLiteral("&Cadastros       "), QStringLiteral("&Atualizações      "),
                                       QStringLiteral("C&onsultas      "), QStringLiteral("&Relatórios      "),
                                       QStringLiteral("Mudar Campus"), QStringLiteral("Auxiliares"),
                                       QStringLiteral("Aj&uda      ")}));
        // Images 7, 42, 21, 6 and 30 of the menu strip on the menus; 117 on "Servidores".
        const QList<QPixmap> &img = p.imagensMenu();
        // Guards the at() calls below, which assert on a bad index. The highest one used is 117,
        // so at least 118 images are needed.
        QVERIFY(img.size() > 117);
        const QList<QAction *> barra = p.menuBar()->actions();
        // One entry per position on the bar; -1 skips "Mudar Campus" and "Auxiliares", for which
        // no image is compared. Position 1, for example, is "Atualizações" and must show image 42.
        const int indices[] = {7, 42, 21, 6, -1, -1, 30};
        for (int i = 0; i < barra.size(); ++i) {
            if (indices[i] < 0)
                continue;
            // Pixmaps have no useful equality of their own, so both sides are turned into images
            // and compared by content.
            QCOMPARE(barra[i]->icon().pixmap(16).toImage(), img.at(indices[i]).toImage());
        }
        QAction *servidores = p.menuPrincipal().acao(caminhoMenu({QStringLiteral("&Cadastros       "), QStringLiteral("Servidores")}));
        QVERIFY(servidores);
        QCOMPARE(servidores->icon().pixmap(16).toImage(), img.at(117).toImage());
        QVERIFY(!p.imagensToolbarCor().isEmpty());
        // The two toolbar strips must be equally long, so that an index valid in one is valid in
        // the other.
        QCOMPARE(p.imagensToolbarPB().size(), p.imagensToolbarCor().size());
        QCOMPARE(p.menuPrincipal().acaoFechar()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        // "Ajuda" is the last menu on the bar and has to exist as a menu, though without entries.
        QVERIFY(barra.last()->menu()->actions().isEmpty());
    }

    // The menu column is the position on the bar. Positions 4 and 6 have no row: "Mudar Campus" is
    // triggered directly as an action, and "Ajuda" is checked to be empty by the test above.
    void menuEntriesInOrder_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QStringList>("itens");
        QTest::newRow("Cadastros") << 0 << QStringList{
            QStringLiteral("Servidores"), QStringLiteral("Escolaridade"), QStringLiteral("Formações"),
            QStringLiteral("Cargo/Emprego"), QStringLiteral("Licenças"), QStringLiteral("Pós-Graduações"),
            QStringLiteral("Pensionistas"), QStringLiteral("Atividades"), QStringLiteral("Exames Médicos"),
            QStringLiteral("Plano de Saúde"), QStringLiteral("Instituições de Ensino"), QStringLiteral("Rubricas"),
            QStringLiteral("Parentesco"), QStringLiteral("Salários"), QStringLiteral("Cursos"),
            QStringLiteral("Pensões"), QStringLiteral("Situações"), QStringLiteral("Diárias"), QStringLiteral("-"),
            QStringLiteral("&Fechar")};
        QTest::newRow("Atualizações") << 1 << QStringList{QStringLiteral("Atualiza Lotações"),
                                                          QStringLiteral("Atualiza Chefias"),
                                                          QStringLiteral("Altera Lotação Completa")};
        QTest::newRow("Consultas") << 2 << QStringList{QStringLiteral("Organograma"), QStringLiteral("Consulta Lotações"),
                                                       QStringLiteral("Consulta Chefias")};
        // Built in a loop because the captions are plain UTF-8 literals that need decoding. The
        // separator counts as an item, so twenty numbered reports make a list of 21.
        QStringList rel;
        for (const char *t : {"1) Ficha Financeira", "2) Imprime Carteira Funcional", "3) Imprime Ficha Cadastral",
                              "4) Imprime Ficha Cadastral Pensionistas", "5) Imprime Recadastramento de Aposentados",
                              "6) Imprime Recadastramento de Pensionistas", "7) Lotações",
                              "8) Relação de Servidores e Funções", "9) Relação dos Servidores por Idade",
                              "10) Relatório Geral de Servidores", "11) Relatório de Cadastros",
                              "12) Relatório de Escolaridades", "13) Relatório de Carga Horária",
                              "14) Relatório de Formação", "15) Relatório de Dependentes", "16) Declaração",
                              "17) Declaração de Execução de Atividades", "18) Relatório de Processos",
                              "19) Relatório de Atividades", "-", "20) Etiquetas"})
            rel << QString::fromUtf8(t);
        QTest::newRow("Relatórios") << 3 << rel;
        QTest::newRow("Auxiliares") << 5 << QStringList{QStringLiteral("Geral Lista p/ Ponto")};
    }
    void menuEntriesInOrder()
    {
        QFETCH(int, menu);
        QFETCH(QStringList, itens);
        TForm_Principal p;
        QStringList textos;
        // Separators have no caption to compare and are written as "-", the mark the data rows
        // use. Comparing whole lists checks order, spelling and number at once.
        for (QAction *a : p.menuBar()->actions().at(menu)->menu()->actions())
            textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(textos, itens);
    }

    // An entry is enabled when an opener is registered for its window. The test looks at the frame
    // first with nothing registered, then with two registrations of which one matches an entry.
    void entriesFollowTheRegistry()
    {
        JanelasRoteiro jan;
        TForm_Principal p;
        // Called directly, so the first-show work is done without putting a window on the screen.
        p.FormShow();
        const MenuPrincipal &m = p.menuPrincipal();
        // Fixes the total, so an entry that is added or lost has to be reflected here as well.
        QCOMPARE(m.entradas().size(), 60);
        for (const EntradaMenu &e : m.entradas()) {
            // Closing and changing campus are commands of the frame itself and need no registered
            // window, so they are the two entries expected to be enabled.
            const bool comando = e.acao == m.acaoFechar() || e.acao == m.acaoMudarCampus();
            QVERIFY2(e.acao->isEnabled() == comando, qPrintable(e.caminho));
        }
        int vezes = 0;
        jan.registra(QStringLiteral("TFormCadCargos"), [&vezes](QWidget *) { ++vezes; });
        // Registered under the menu caption, not under a window's name. The "Rubricas" entry must
        // stay disabled all the same, which shows that captions are not what the registry is
        // searched by.
        jan.registra(QStringLiteral("Rubricas"), [&vezes](QWidget *) { ++vezes; });
        // The registrations came after FormShow(), so the entries have to be brought up to date
        // before their state is read.
        p.menuPrincipal().atualiza();
        QAction *cargos = m.acao(caminhoMenu({QStringLiteral("&Cadastros       "), QStringLiteral("Cargo/Emprego")}));
        QVERIFY(cargos->isEnabled());
        cargos->trigger();
        // Both openers add to the same counter, so 1 means that the one for "Cargo/Emprego" ran
        // and the other did not.
        QCOMPARE(vezes, 1);
        for (const char *t : {"Rubricas", "Parentesco", "Salários", "Cursos", "Pensões", "Situações", "Diárias"})
            QVERIFY(!m.acao(caminhoMenu({QStringLiteral("&Cadastros       "), QString::fromUtf8(t)}))->isEnabled());
        QVERIFY(!m.acao(caminhoMenu({QStringLiteral("&Cadastros       "), QStringLiteral("Licenças")}))->isEnabled());
    }

    // Contrasts two behaviours of a repeated menu choice: the servant register is opened once and
    // then brought forward, while a report calls its opener again.
    void servantRegisterComesToTheFrontReportsOpenAnew()
    {
        JanelasRoteiro jan;
        TForm_Principal p;
        int servidores = 0, lotacoes = 0;
        // The opener receives the parent and finds the MDI area through it, so the new document
        // lands inside the frame that asked for it.
        jan.registra(QStringLiteral("TForm_CadServidores"), [&servidores](QWidget *pai) {
            ++servidores;
            QMdiSubWindow *sub = pai->findChild<QMdiArea *>()->addSubWindow(new TForm_CadServidores);
            sub->show();
        });
        jan.registra(QStringLiteral("TFormRelLotacoes"), [&lotacoes](QWidget *) { ++lotacoes; });
        p.menuPrincipal().atualiza();
        const MenuPrincipal &m = p.menuPrincipal();
        QAction *serv = m.acao(caminhoMenu({QStringLiteral("&Cadastros       "), QStringLiteral("Servidores")}));
        QAction *rel = m.acao(caminhoMenu({QStringLiteral("&Relatórios      "), QStringLiteral("7) Lotações")}));
        serv->trigger();
        // value(0) gives a null pointer for an empty list where at(0) would assert, so a missing
        // window is reported by the check that follows.
        QMdiSubWindow *primeira = p.mdiArea()->subWindowList().value(0);
        QVERIFY(primeira);
        // Without another document in front the register would already be the active window, and
        // the check on activeSubWindow() would prove nothing.
        p.mdiArea()->addSubWindow(new QWidget)->show(); // another document in front
        serv->trigger();
        // The count staying at 1 after the second trigger shows that the opener was not called
        // again.
        QCOMPARE(servidores, 1);
        QCOMPARE(p.mdiArea()->activeSubWindow(), primeira);
        rel->trigger();
        rel->trigger();
        QCOMPARE(lotacoes, 2);
    }

    // Campuses 1, 2 and 3 have the signs NORTE, SUL and REIT. The last row pairs an unknown
    // profile with campus -1, for which the sign must be empty. Profile A is the one row that
    // keeps "Mudar Campus" visible.
    void firstShowFillsTheStatusBar_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<bool>("mudaCampus");
        QTest::newRow("A") << QStringLiteral("A") << 3 << QStringLiteral("REIT") << true;
        QTest::newRow("U") << QStringLiteral("U") << 1 << QStringLiteral("NORTE") << false;
        QTest::newRow("C") << QStringLiteral("C") << 2 << QStringLiteral("SUL") << false;
        QTest::newRow("G") << QStringLiteral("G") << 1 << QStringLiteral("NORTE") << false;
        QTest::newRow("D") << QStringLiteral("D") << 2 << QStringLiteral("SUL") << false;
        QTest::newRow("other letter") << QStringLiteral("X") << -1 << QString() << false;
    }
    void firstShowFillsTheStatusBar()
    {
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(QString, sigla);
        QFETCH(bool, mudaCampus);
        // Comes before the frame is built, so that the frame sees this row's profile and campus
        // instead of the default from init().
        entraComo(perfil, unidade);
        TForm_Principal p;
        QCOMPARE(p.windowTitle(), QStringLiteral("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"));
        // Before the first show the panels still carry their initial captions. Checking them here
        // proves that the values compared later were put there by showing the frame.
        QCOMPARE(p.painel(0)->text(), QStringLiteral("Unidade:"));
        QCOMPARE(p.painel(2)->text(), QStringLiteral("Banco de Dados"));
        p.showMaximized();
        QCOMPARE(p.painel(0)->text(), sigla);
        QCOMPARE(p.painel(1)->text(), QStringLiteral("Versao: 2  ") + hoje());
        // The third panel is emptied, not filled: its initial caption must be gone.
        QCOMPARE(p.painel(2)->text(), QString());
        QCOMPARE(p.painel(0)->width(), 300);
        QCOMPARE(p.painel(1)->width(), 200);
        QCOMPARE(p.painel(2)->width(), 50);
        // For an action, isVisible() tells whether it is offered at all; the menu need not be
        // open.
        QCOMPARE(p.menuPrincipal().acaoMudarCampus()->isVisible(), mudaCampus);
        p.hide();
    }

    // By default a QMainWindow shows a status tip as a temporary message, and QStatusBar hides its
    // normal widgets while one is displayed. The frame must let the hint pass without covering its
    // panels.
    void hintsLeaveTheStatusPanels()
    {
        entraComo(QStringLiteral("A"), 3);
        TForm_Principal p;
        p.showMaximized();
        // A hint from any control inside the frame (a document window's tool button).
        QWidget *filho = p.centralWidget();
        QStatusTipEvent dica(QStringLiteral("Localizar"));
        // Sent to a child on purpose: Qt passes a status tip up through the parents until a widget
        // handles it or the window is reached, the way a real hint arrives.
        QApplication::sendEvent(filho, &dica);
        QApplication::processEvents();
        QCOMPARE(p.statusBar()->currentMessage(), QString());
        for (int i = 0; i < 3; ++i)
            QVERIFY(p.painel(i)->isVisible());
        QCOMPARE(p.painel(0)->text(), QStringLiteral("REIT"));
        p.hide();
    }

    // Follows one change of campus from 1 to 3 through the menu action, the dialog, the session
    // and back to the first status panel.
    void changeCampus()
    {
        entraComo(QStringLiteral("A"), 1);
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        TForm_Principal p;
        p.FormShow();
        QCOMPARE(p.painel(0)->text(), QStringLiteral("NORTE"));
        QString inicial, titulo, grupo;
        // Runs while the dialog is open. The values are copied into locals and compared
        // afterwards, because the dialog cannot be relied on once the trigger has returned.
        jan.roteiros.enqueue([&](QDialog *d) {
            auto *m = qobject_cast<TForm_MudarUnidade *>(d);
            titulo = m->windowTitle();
            inicial = m->cmbUnidade->currentText();
            m->cmbUnidade->setCurrentIndex(m->cmbUnidade->findText(QStringLiteral("REIT")));
            // Confirms with Enter in the list instead of the OK button, so the keyboard way
            // through the dialog is covered here and the button in the next test.
            QTest::keyClick(m->cmbUnidade, Qt::Key_Enter);
            return d->result();
        });
        p.menuPrincipal().acaoMudarCampus()->trigger();
        QCOMPARE(jan.abertas, QStringList{QStringLiteral("rh::TForm_MudarUnidade")});
        QCOMPARE(titulo, QStringLiteral("Mudar Unidade de Ensino"));
        QCOMPARE(inicial, QStringLiteral("NORTE"));
        QCOMPARE(sessao().CodUnidade, 3);
        QCOMPARE(p.painel(0)->text(), QStringLiteral("REIT"));
        // The second panel must read the same as before, since neither the version nor the date
        // depends on the campus.
        QCOMPARE(p.painel(1)->text(), QStringLiteral("Versao: 2  ") + hoje());
        QCOMPARE(dlg.textos(), QStringList());
    }

    void headingErrorKeepsTheStatusBar()
    {
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        TForm_Principal p;
        p.FormShow();
        // A marker the program would never write: if the heading were filled again after the
        // error, the version text would replace it.
        p.painel(1)->setText(QStringLiteral("anterior"));
        // Would choose another campus and confirm, so an unchanged session at the end is not due
        // to the user having cancelled.
        jan.roteiros.enqueue([](QDialog *d) {
            auto *m = qobject_cast<TForm_MudarUnidade *>(d);
            m->cmbUnidade->setCurrentIndex(1);
            m->btnOK->click();
            return d->result();
        });
        // Renaming the column makes the server reject queries that name SIGLA, a real database
        // error without touching the connection.
        rhtest::exec(QStringLiteral("ALTER TABLE ZENT_UNIDADES RENAME COLUMN SIGLA TO SIGLA_X"));
        // The campus list of the dialog fails first: the error box, and nothing changes.
        p.menuPrincipal().acaoMudarCampus()->trigger();
        // Restored before the checks: a failing QCOMPARE returns from the function at once, and
        // the table would otherwise keep the wrong column name.
        rhtest::exec(QStringLiteral("ALTER TABLE ZENT_UNIDADES RENAME COLUMN SIGLA_X TO SIGLA"));
        QCOMPARE(dlg.mensagens.size(), 1);
        QCOMPARE(dlg.mensagens.first().tipo, TipoMensagem::Erro);
        QCOMPARE(p.painel(0)->text(), QStringLiteral("NORTE"));
        QCOMPARE(p.painel(1)->text(), QStringLiteral("anterior"));
        QCOMPARE(sessao().CodUnidade, 1);
    }

    void closingDeletesTheAuditRow()
    {
        // Writes the usage row a login would have left, with the same user, application and
        // machine as the session set by init().
        Login(m_dm->conexao()).IniciaUsoAplicacao(7001, 1, apptest::maquina(), QStringLiteral("ANA"));
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 1);
        TForm_Principal p;
        p.showMaximized();
        // Goes through the menu action instead of calling close(), so the check covers the way a
        // user leaves the program.
        p.menuPrincipal().acaoFechar()->trigger();
        QVERIFY(!p.isVisible());
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 0);
    }

    void documentWindowsAreAskedBeforeTheProgramCloses()
    {
        // A document window whose user answers Cancel to its own question keeps the
        // program open and its usage row in place; once it agrees, everything closes.
        class Documento : public QWidget
        {
        public:
            // Plays the user's answer: true vetoes the close, false agrees to it. The test
            // switches it between the two attempts.
            bool cancela = true;
            // Counts how often the document was asked, so that a second question for a single
            // attempt to close would be noticed.
            int perguntas = 0;

        protected:
            // Ignoring the event is how a Qt widget refuses to close; the frame has to respect
            // that refusal for a document inside it.
            void closeEvent(QCloseEvent *e) override
            {
                ++perguntas;
                if (cancela)
                    e->ignore();
                else
                    e->accept();
            }
        };
        Login(m_dm->conexao()).IniciaUsoAplicacao(7001, 1, apptest::maquina(), QStringLiteral("ANA"));
        TForm_Principal p;
        p.showMaximized();
        auto *doc = new Documento;
        // addSubWindow() wraps the widget in a QMdiSubWindow, which passes a close request on to
        // the widget and stays open when it refuses.
        p.mdiArea()->addSubWindow(doc)->show();
        p.menuPrincipal().acaoFechar()->trigger();
        QCOMPARE(doc->perguntas, 1);
        // After the refusal nothing may be half done: the frame is visible, the document is still
        // listed and the usage row is still in the table.
        QVERIFY(p.isVisible());
        QCOMPARE(p.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 1);
        doc->cancela = false;
        p.menuPrincipal().acaoFechar()->trigger();
        // The total is 2 because each attempt asked once. Qt deletes a closed subwindow of this
        // kind later, from the event loop, so doc must be read before events are processed again.
        QCOMPARE(doc->perguntas, 2);
        QVERIFY(!p.isVisible());
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 0);
    }

    // Ctrl+X in a field is the field's (Cut; nothing in a read-only one); elsewhere it
    // is "&Fechar", through the close rule.
    void ctrlXBelongsToTheFieldWithTheFocus_data()
    {
        // foco names the widget that receives the key, fecha whether the frame must close, and
        // textoDepois the field's text afterwards, compared in the rows where the frame stays
        // open.
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("textoDepois");
        QTest::newRow("read-only field: cuts nothing, closes nothing") << QStringLiteral("leitura") << false
                                                                       << QStringLiteral("MATRÍCULA 123");
        QTest::newRow("editable field: cuts") << QStringLiteral("edicao") << false << QString();
        QTest::newRow("drop-down: closes nothing") << QStringLiteral("lista") << false << QStringLiteral("MATRÍCULA 123");
        QTest::newRow("a button: the close rule") << QStringLiteral("botao") << true << QStringLiteral("MATRÍCULA 123");
    }
    void ctrlXBelongsToTheFieldWithTheFocus()
    {
        QFETCH(QString, foco);
        QFETCH(bool, fecha);
        QFETCH(QString, textoDepois);
        class Documento : public QWidget
        {
        public:
            // Stays at 0 as long as no close request reaches the document, which separates a key
            // that was kept by the field from a close that was begun.
            int perguntas = 0;

        protected:
            void closeEvent(QCloseEvent *e) override
            {
                ++perguntas;
                e->accept();
            }
        };
        Login(m_dm->conexao()).IniciaUsoAplicacao(7001, 1, apptest::maquina(), QStringLiteral("ANA"));
        TForm_Principal p;
        p.showMaximized();
        // Keyboard focus is given to widgets of a window that is on the screen, so the test waits
        // for the frame to appear first.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto *doc = new Documento;
        auto *leitura = new QLineEdit(QStringLiteral("MATRÍCULA 123"), doc);
        leitura->setReadOnly(true);
        auto *edicao = new QLineEdit(QStringLiteral("MATRÍCULA 123"), doc);
        auto *lista = new QComboBox(doc);
        lista->addItems({QStringLiteral("A"), QStringLiteral("B")});
        auto *botao = new QPushButton(QStringLiteral("OK"), doc);
        auto *l = new QVBoxLayout(doc);
        // The element type is spelled out because the four pointers have different types and could
        // not be deduced as one list.
        for (QWidget *w : std::initializer_list<QWidget *>{leitura, edicao, lista, botao})
            l->addWidget(w);
        p.mdiArea()->addSubWindow(doc)->show();
        p.activateWindow();
        QWidget *alvo = foco == QLatin1String("leitura") ? static_cast<QWidget *>(leitura)
                        : foco == QLatin1String("edicao") ? static_cast<QWidget *>(edicao)
                        : foco == QLatin1String("lista")  ? static_cast<QWidget *>(lista)
                                                           : static_cast<QWidget *>(botao);
        alvo->setFocus();
        // The window system may activate the frame a little later, so the focus is polled for. A
        // key sent earlier would not test the focused widget.
        QTRY_VERIFY(alvo->hasFocus());
        // Both fields are fully selected so that Cut has something to take. In the read-only field
        // an unchanged text then means that Cut was refused, not that nothing was selected.
        for (QLineEdit *ed : {leitura, edicao})
            ed->selectAll();
        QTest::keyClick(alvo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(!p.isVisible(), fecha);
        // With fecha false this demands that the document was never asked to close; with fecha
        // true it holds whatever the count.
        QCOMPARE(doc->perguntas > 0 || fecha, fecha);
        // The editable field is looked at in its own row. The drop-down row has no text of its own
        // to lose and looks at the read-only field instead.
        const QLineEdit *campo = foco == QLatin1String("edicao") ? edicao : leitura;
        // Once the frame has closed, the document and its fields are on their way to deletion, so
        // their text is compared just while the frame is open.
        if (!fecha)
            QCOMPARE(campo->text(), textoDepois);
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), fecha ? 0 : 1);
        // The frame is destroyed here without having been closed, so the usage row it would have
        // removed is deleted by hand.
        if (!fecha)
            rhtest::exec(QStringLiteral("DELETE FROM ZENT_AUDITUSOS"));
    }

    // A letter both the menu bar and the active document's button use: the button.
    void documentButtonWinsItsLetterOverTheMenu()
    {
        // "&Cancelar" and "&Cadastros" both claim Alt+C. The test presses it with a document open
        // and then without one, and follows who receives it.
        TForm_Principal p;
        p.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto *doc = new QWidget;
        auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), doc);
        auto *campo = new QLineEdit(doc);
        auto *l = new QVBoxLayout(doc);
        l->addWidget(campo);
        l->addWidget(cancelar);
        int cliques = 0;
        connect(cancelar, &QPushButton::clicked, &p, [&] { ++cliques; });
        p.mdiArea()->addSubWindow(doc)->show();
        p.activateWindow();
        // The focus is in the text field, not on the button, so a click can only come from the
        // shortcut.
        campo->setFocus();
        QTRY_VERIFY(campo->hasFocus());
        QTest::keyClick(campo, Qt::Key_C, Qt::AltModifier);
        // A shortcut makes a Qt button animate its click and emit clicked() a moment later, so the
        // count is polled.
        QTRY_COMPARE(cliques, 1);
        // Pressed again because a Qt button that shares a shortcut ambiguously just takes the
        // focus, and the presses alternate between the owners. Two clicks from two presses rule
        // that out.
        QTest::keyClick(campo, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(cliques, 2);
        // No document window: the menu keeps its letter.
        p.mdiArea()->closeAllSubWindows();
        QTest::keyClick(&p, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(p.menuBar()->activeAction() != nullptr);
        // With the document gone, the same key has to open the menu; the click count staying at 2
        // shows that the closed document's button no longer takes part.
        QCOMPARE(p.menuBar()->activeAction()->text(), QStringLiteral("&Cadastros       "));
        QCOMPARE(cliques, 2);
        // The open menu is a popup that grabs the keyboard and mouse, so it is closed before the
        // test ends.
        p.menuBar()->activeAction()->menu()->close();
    }

    // Restoring the frame to normal size must not last: the frame is expected to return to
    // maximised without the user doing anything.
    void staysMaximised()
    {
        TForm_Principal p;
        p.showMaximized();
        QVERIFY(p.isMaximized());
        p.showNormal();
        // The return may take some passes of the event loop. The loop stops as soon as it has
        // happened and gives up after five, so a frame that stays small fails the check instead of
        // hanging the test.
        for (int i = 0; i < 5 && !p.isMaximized(); ++i)
            QCoreApplication::processEvents();
        QVERIFY(p.isMaximized());
        p.hide();
    }
};
RH_TEST(TstPrincipal)
#include "tst_principal.moc"
