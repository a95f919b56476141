/*
 * Checks the behaviour the register windows share: which commands are enabled, closing during an
 * edit, nested transactions, refused deletes and moving through a narrowed search. Each test
 * builds a window on the stack and mostly calls ativacao() to load it before triggering actions.
 * Replies and dialog scripts are queued before the action that needs them, since the dialogs are
 * answered inside that action. Database results are mainly read through the observer connection,
 * which tells a commit from a change still pending. NivelTransacao counts the nested edits and
 * must be back at 0 when a test ends.
 */
#include "ambiente.h"
#include "framework/pesquisapadrao.h"
#include "framework/registers/cadastros.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>

using namespace rh;

class TstTMaster : public QObject
{
    Q_OBJECT
    fwtest::Ambiente amb;

    static int cargos(const QString &descricao)
    {
        return fwtest::linhasCommitadas(
            QStringLiteral("SELECT count(*) FROM RECH_CARGOS WHERE DESCRICAO = '%1'").arg(descricao));
    }
    static int planos(const QString &nome)
    {
        return fwtest::linhasCommitadas(
            QStringLiteral("SELECT count(*) FROM RECH_PLANOSSAUDE WHERE NOMEPLANO = '%1'").arg(nome));
    }
    // The order is Novo, Editar, Excluir, Salvar, Cancelar, Localizar, Próximo. While editing, the
    // list reads false, false, false, true, true, false, false.
    static QList<bool> estados(TMasterCad &w)
    {
        return {w.actNovo->isEnabled(),     w.actEditar->isEnabled(),   w.actExcluir->isEnabled(),
                w.actSalvar->isEnabled(),   w.actCancelar->isEnabled(), w.actLocalizar->isEnabled(),
                w.actLocalizarProxima->isEnabled()};
    }

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    void init()
    {
        amb.inicia();
        // ZENT_SERVIDORES goes first because its rows refer to RECH_CARGOS and would block that
        // delete. Tests below rely on these tables being empty, for example when they expect a
        // record count of 1 or 2.
        rhtest::exec(QStringLiteral("DELETE FROM ZENT_SERVIDORES; DELETE FROM ZENT_USUARIOS; DELETE FROM RECH_CARGOS; "
                                    "DELETE FROM RECH_PLANOSSAUDE; DELETE FROM RECH_ESPECIALIZACOES"));
    }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void commandsCaptionsShortcutsAndMenus()
    {
        TFormCadCargos w;
        QCOMPARE(w.windowTitle(), QStringLiteral("CADASTRO DE CARGOS"));
        QCOMPARE(w.actNovo->text(), QStringLiteral("&Novo"));
        QCOMPARE(w.actNovo->toolTip(), QStringLiteral("novo"));
        QCOMPARE(w.actNovo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(w.actSalvar->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        // The whole list is compared, so the order counts too: the first entry is the primary
        // shortcut.
        QCOMPARE(w.actLocalizar->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_F3)}));
        QCOMPARE(w.actLocalizarProxima->text(), QStringLiteral("Próximo >"));
        QCOMPARE(w.actLocalizarProxima->shortcut(), QKeySequence(Qt::Key_F3));
        // The window has not been through ativacao() yet; once it has, this command is enabled
        // even on an empty table.
        QVERIFY(!w.actLocalizarProxima->isEnabled());
        QVERIFY(!w.actImprimir->isEnabled());
        QStringList menus;
        for (QAction *a : w.menu()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{QStringLiteral(" "), QStringLiteral("   Ação   "), QStringLiteral("   Ajuda   ")}));
        QVERIFY(!w.menu()->actions().first()->isEnabled());
        // actions() would include separators as well as commands, so adding either to the bar
        // changes this number.
        QCOMPARE(w.barra()->actions().size(), 8);
        QCOMPARE(w.statusInstituicao(), QStringLiteral("Instituto Varcena"));
    }

    void profileCIsReadOnlyButSearchesAndMoves()
    {
        rhtest::exec(QStringLiteral("INSERT INTO RECH_CARGOS (DESCRICAO) VALUES ('A'), ('B')"));
        // Set before the window is built, so the constructor and ativacao() both see it. The next
        // init() puts profile A back.
        sessao().Perfil = QStringLiteral("C");
        TFormCadCargos w;
        w.ativacao();
        QCOMPARE(estados(w), (QList<bool>{false, false, false, false, false, true, true}));
        w.actLocalizarProxima->trigger();
        // The window starts on A, so one step lands on B: moving is allowed although editing is
        // not.
        QCOMPARE(w.Query.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("B"));
        QVERIFY(w.edDescricao->isReadOnly());
    }

    void editarOnAnEmptyTableAppends()
    {
        TFormCadEspecializacoes w;
        w.ativacao();
        QVERIFY(w.Query.isEmpty());
        QCOMPARE(estados(w), (QList<bool>{true, false, false, false, false, true, true}));
        // A disabled QAction ignores trigger(), so the handler is called directly.
        w.actEditarExecute(); // the command is disabled on an empty table; its handler still copes
        QCOMPARE(w.Query.estado(), DataSet::Estado::Inserindo);
        QCOMPARE(estados(w), (QList<bool>{false, false, false, true, true, false, false}));
        QCOMPARE(w.statusEstado(), QStringLiteral("Cadastrando NOVO..."));
        w.actCancelar->trigger();
        QCOMPARE(w.statusEstado(), QString());
    }

    void requiredFieldIsNamedWithOnlyAToZInCapitals()
    {
        TFcadTiposProcesso w;
        w.ativacao();
        // Browsing: the data panel is read-only in normal text, not greyed out.
        QVERIFY(w.pnlDados->isEnabled() && w.edDescricao->isReadOnly() && w.pnlGrade->isEnabled());
        w.actNovo->trigger();
        QVERIFY(!w.edDescricao->isReadOnly() && !w.pnlGrade->isEnabled());
        w.actSalvar->trigger();
        // The field name is capitalised for a to z alone, so ç and ã stay small.
        // QString::toUpper() would give DESCRIÇÃO and fail this comparison.
        QCOMPARE(amb.dialogos->textos(),
                 QStringList{QStringLiteral("O campo DESCRIçãO deve ser preenchido obrigatoriamente!")});
        // The edit stays open with Salvar and Cancelar usable, even after the window is active again.
        QCOMPARE(w.Query.estado(), DataSet::Estado::Inserindo);
        w.ativacao();
        QVERIFY(w.actSalvar->isEnabled() && w.actCancelar->isEnabled());
        QVERIFY(w.edDescricao->isReadOnly()); // the panels return to browsing whatever the outcome
        w.actCancelar->trigger();
        // init() does not empty this table, so the observer's count is compared with another count
        // instead of a fixed number.
        QCOMPARE(fwtest::linhasCommitadas(QStringLiteral("SELECT count(*) FROM ZENT_TIPOPROCESSOS")),
                 rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_TIPOPROCESSOS")).toInt());
    }

    // fecha tells whether the window must close, gravados how many rows named X must be committed.
    // The last case leaves the required description empty, so answering Yes leads to a refused
    // save and the window has to stay.
    void closingWithAnEdit_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<int>("gravados");
        QTest::newRow("Cancel keeps the window and the edit") << int(QMessageBox::Cancel) << QStringLiteral("X")
                                                              << false << 0;
        QTest::newRow("No discards") << int(QMessageBox::No) << QStringLiteral("X") << true << 0;
        QTest::newRow("Yes saves") << int(QMessageBox::Yes) << QStringLiteral("X") << true << 1;
        QTest::newRow("Yes with a refused save stays") << int(QMessageBox::Yes) << QString() << false << 0;
    }
    void closingWithAnEdit()
    {
        QFETCH(int, resposta);
        QFETCH(QString, descricao);
        QFETCH(bool, fecha);
        QFETCH(int, gravados);
        TFormCadCargos w;
        // finished is emitted when a dialog really closes, so its count separates a close from a
        // refused one.
        QSignalSpy fim(&w, &QDialog::finished);
        w.ativacao();
        w.actNovo->trigger();
        w.edDescricao->setText(descricao);
        amb.dialogos->respostas.enqueue(QMessageBox::StandardButton(resposta));
        QTest::keyClick(&w, Qt::Key_Escape); // Esc runs the same close rule as the close box
        // value(0) gives an empty string if no question came, which fails cleanly instead of
        // reading past the end. Just the first text is compared, because a refused save adds its
        // own message.
        QCOMPARE(amb.dialogos->textos().value(0), QStringLiteral("Deseja SALVAR?"));
        QCOMPARE(fim.size(), fecha ? 1 : 0);
        QCOMPARE(w.Query.editando(), !fecha);
        QCOMPARE(cargos(QStringLiteral("X")), gravados);
        // A window that stayed still holds its transaction at level 1. Cancelar has to release it
        // before Fechar, or the save question would come up again.
        if (!fecha) {
            QCOMPARE(amb.dm->conexao().NivelTransacao, 1);
            w.actCancelar->trigger();
            w.actFechar->trigger();
            QCOMPARE(fim.size(), 1);
        }
        QVERIFY(!amb.dm->conexao().emTransacao());
    }

    // Follows two nested edits: the outer register holds level 1, the inner one raises it to 2,
    // and the inner row becomes visible to other connections when the outer register saves.
    void registerOpenedFromAnEditingRegisterCommitsNothingItself()
    {
        TFormCadPlanosSaude externo;
        externo.ativacao();
        externo.actNovo->trigger();
        externo.edNomePlano->setText(QStringLiteral("PLANO EXTERNO"));
        QCOMPARE(amb.dm->conexao().NivelTransacao, 1);

        // The script returns a value, so the comparisons wait outside it. The -1 start values fail
        // the test if the script never runs.
        int nivelDentro = -1, cargosAntesDoCommit = -1;
        QString erroRecusado;
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = static_cast<TFormCadCargos *>(d);
            w->actNovo->trigger();
            nivelDentro = amb.dm->conexao().NivelTransacao;
            w->edDescricao->setText(QStringLiteral("CARGO INTERNO"));
            w->edCodigo->setText(QStringLiteral("99999999999")); // out of the column's range: the server refuses
            w->actSalvar->trigger();
            // Kept here, right after the refusal, because any later message would replace it as
            // the last one.
            erroRecusado = amb.dialogos->ultimaMensagem();
            w->edCodigo->setText(QStringLiteral("12"));
            // In PostgreSQL an error blocks the whole transaction until it is rolled back, fully
            // or to a savepoint. This save and the outer row can both survive only if the refused
            // statement was undone on its own.
            w->actSalvar->trigger(); // corrected and saved again
            cargosAntesDoCommit = cargos(QStringLiteral("CARGO INTERNO"));
            w->actFechar->trigger();
            return w->result();
        });
        TFormCadCargos::executar(&externo);

        QCOMPARE(nivelDentro, 2);
        QVERIFY2(erroRecusado.startsWith(QStringLiteral("Não foi possível salvar!\rErro:")), qPrintable(erroRecusado));
        // Longer than the fixed prefix, so a reason follows it.
        QVERIFY(erroRecusado.size() > QStringLiteral("Não foi possível salvar!\rErro:").size());
        QCOMPARE(cargosAntesDoCommit, 0);
        // The outer edit is intact and still uncommitted.
        QCOMPARE(amb.dm->conexao().NivelTransacao, 1);
        QVERIFY(amb.dm->conexao().emTransacao());
        QCOMPARE(externo.Query.estado(), DataSet::Estado::Inserindo);
        QCOMPARE(planos(QStringLiteral("PLANO EXTERNO")), 0);
        // The outermost save commits both rows together; until now the observer counted 0 for
        // each.
        externo.actSalvar->trigger();
        QCOMPARE(planos(QStringLiteral("PLANO EXTERNO")), 1);
        QCOMPARE(cargos(QStringLiteral("CARGO INTERNO")), 1);
        // The stored 12 shows that the corrected code was written, not the refused one.
        QCOMPARE(fwtest::linhasCommitadas(
                     QStringLiteral("SELECT CODIGO FROM RECH_CARGOS WHERE DESCRICAO = 'CARGO INTERNO'")),
                 12);
    }

    void deletingAReferencedRowKeepsItAndTheLevel_data()
    {
        QTest::addColumn<int>("nivel");
        QTest::newRow("outermost window") << 0;
        QTest::newRow("opened from an editing window") << 1;
    }
    void deletingAReferencedRowKeepsItAndTheLevel()
    {
        // A delete refused by a reference must leave the row, the level and any outer transaction
        // as they were, whether the window is outermost or nested.
        QFETCH(int, nivel);
        rhtest::exec(QStringLiteral("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (900, 'PROFESSOR')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NOME) VALUES (900, 'FULANO')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODCARGO) VALUES (900, 900)"));
        Conexao &con = amb.dm->conexao();
        // Takes the place of an outer window being edited: the level becomes 1 and a transaction
        // opens.
        if (nivel == 1)
            con.entraEdicao();
        TFormCadCargos w;
        // init() emptied the table, so PROFESSOR is the sole row and therefore the one Excluir
        // acts on.
        w.ativacao();
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.actExcluir->trigger();
        // Message 0 is the confirmation, message 1 the refusal.
        QCOMPARE(amb.dialogos->mensagens.size(), 2);
        QCOMPARE(amb.dialogos->mensagens[1].tipo, TipoMensagem::Erro);
        // The last line is the support contact that inicia() stores in the settings, so the two
        // texts must change together.
        QCOMPARE(amb.dialogos->mensagens[1].texto,
                 QStringLiteral("Não foi possível excluir!\rEm algum lugar no sistema este registro está sendo "
                                "utilizado.\rPara que seja possível apagá-lo, é necessário localizar o\rponto do sistema "
                                "que este está sendo utilizado.\r\rPara maiores informações, entre contato com a "
                                "Gerência de Tecnologia da Informação - GTI.\r\rRamal 4321 - https://gti.exemplo"));
        QCOMPARE(con.NivelTransacao, nivel);
        QCOMPARE(con.emTransacao(), nivel == 1);
        QCOMPARE(w.Query.recordCount(), 1);
        // Asked on the database the data module was built on, not the observer. At level 1 an
        // aborted PostgreSQL transaction would reject this SELECT, so the count also shows that
        // the outer edit can go on.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM RECH_CARGOS WHERE CODCARGO = 900"),
                                rhtest::database())
                     .toInt(),
                 1);
        // Ends the level opened above; otherwise cleanup() would find level 1 and an open
        // transaction.
        if (nivel == 1)
            con.saiEdicao(false);
    }

    void proximoOnTheLastRowAsksToGoBack()
    {
        rhtest::exec(QStringLiteral("INSERT INTO RECH_CARGOS (DESCRICAO) VALUES ('A'), ('B')"));
        TFormCadCargos w;
        w.ativacao();
        QVERIFY(w.actLocalizarProxima->isEnabled());
        w.actLocalizarProxima->trigger();
        QVERIFY(amb.dialogos->mensagens.isEmpty());
        // Queued after the first step, which goes from A to B without asking. The second step
        // finds no further row, and Yes leads back to A.
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.actLocalizarProxima->trigger();
        QCOMPARE(amb.dialogos->textos(),
                 QStringList{QStringLiteral("Não há mais registros. Deseja voltar ao início?")});
        QCOMPARE(w.Query.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("A"));
    }

    void afterASearchSaveAndCancelReopenTheNarrowedStatement()
    {
        // Searching for "b" keeps BETA and BRAVO and drops ALFA, so a count of 2 means narrowed
        // and 3 would mean the full table.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_CARGOS (DESCRICAO) VALUES ('ALFA'), ('BETA'), ('BRAVO')"));
        TFormCadCargos w;
        w.ativacao();
        amb.janelas->roteiros.enqueue([](QDialog *d) {
            auto *p = static_cast<TFpesqPadrao *>(d);
            p->edValor->setText(QStringLiteral("b"));
            p->btnLocalizar->click();
            p->btnOK->click();
            return p->result();
        });
        w.actLocalizar->trigger();
        QCOMPARE(w.Query.recordCount(), 2);
        w.actEditar->trigger();
        // The new text still begins with B, so the edited row stays within the search and the
        // count can remain 2.
        w.edDescricao->setText(QStringLiteral("BRAVISSIMO"));
        w.actSalvar->trigger();
        QCOMPARE(w.Query.recordCount(), 2);
        // Reopening the statement must also return to the edited row, not just to the first one.
        QCOMPARE(w.Query.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("BRAVISSIMO"));
        w.actNovo->trigger();
        w.actCancelar->trigger();
        // Cancelar reopens the statement as well, and the abandoned new row is not counted.
        QCOMPARE(w.Query.recordCount(), 2);
    }

    void enterMovesToTheNextControl()
    {
        TFormCadCargos w;
        w.ativacao();
        w.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus check needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.actNovo->trigger();
        w.edDescricao->setFocus();
        // In a QDialog, Return normally presses the default button; here it has to move the focus
        // to edCodigo.
        QTest::keyClick(w.edDescricao, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.edCodigo));
        // Cancelled first, so Fechar finds no open edit and closes without asking.
        w.actCancelar->trigger();
        w.actFechar->trigger();
        QVERIFY(!w.isVisible());
    }
};

RH_TEST(TstTMaster)
#include "tst_tmaster.moc"
