// A register window when an administrator ends the program's database session or
// the server is briefly unreachable: one clear message per user action, the typed
// values stay on screen, and the next save goes through on a new session.
#include "ambiente.h"
#include "data/dberro.h"
#include "framework/registers/cadastros.h"

#include <QAction>
#include <QLineEdit>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// A separate session, so it outlives the one being ended and sees committed rows only.
QSqlDatabase observador() { return rhtest::database(s("observador")); }

void terminaSessao(Conexao &c)
{
    // Asked through the connection under test, because pg_backend_pid() names the session that
    // runs the query.
    const int pid = c.valor(s("SELECT pg_backend_pid()")).toInt();
    rhtest::exec(s("SELECT pg_terminate_backend(%1)").arg(pid), observador());
    // The server needs a moment to end it.
    for (int i = 0; i < 50; ++i) {
        // pg_terminate_backend() just sends the signal. Polling 50 times with 20 ms between tries
        // allows about one second for the process to leave pg_stat_activity, so the next action
        // meets a session that is really gone.
        if (rhtest::scalar(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid), observador()).toInt() == 0)
            return;
        QTest::qWait(20);
    }
}

int cargos(const QString &descricao)
{
    return rhtest::scalar(s("SELECT count(*) FROM RECH_CARGOS WHERE DESCRICAO = '%1'").arg(descricao), observador())
        .toInt();
}

} // namespace

class TstConexaoPerdida : public QObject
{
    Q_OBJECT
    fwtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        // Set once for the whole class: inicia() creates the data module only when there is none,
        // so later init() calls keep this connection and its setting.
        amb.dm->conexao().setTentativas(2, 50);
    }
    // The message list starts anew here, which lets the tests compare absolute counts.
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void saveAfterTheSessionEndedKeepsTheTypedValuesAndTheNextSaveWorks()
    {
        TFormCadCargos w;
        w.show();
        w.ativacao();
        w.actNovo->trigger();
        w.edCodigo->setText(s("801"));
        w.edDescricao->setText(s("CARGO DIGITADO ANTES DA QUEDA"));
        // Ended after typing, while the transaction begun by Novo is open, so the loss first shows
        // when saving.
        terminaSessao(amb.dm->conexao());

        w.actSalvar->trigger();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY2(amb.dialogos->ultimaMensagem().contains(DbError::textoConexaoPerdida()),
                 qPrintable(amb.dialogos->ultimaMensagem()));
        QVERIFY(amb.dialogos->ultimaMensagem().startsWith(s("Não foi possível salvar!")));
        // Read through the observer, whose session was not touched.
        QCOMPARE(cargos(s("CARGO DIGITADO ANTES DA QUEDA")), 0);
        // Still editing, with what the user typed, and both ways out available.
        QVERIFY(w.Query.editando());
        QCOMPARE(w.edDescricao->text(), s("CARGO DIGITADO ANTES DA QUEDA"));
        QVERIFY(w.actSalvar->isEnabled());
        QVERIFY(w.actCancelar->isEnabled());

        // Nothing is typed again: the second save must work from what the window kept, on a new
        // session.
        w.actSalvar->trigger();
        // Still the one message from the first attempt, so this save was silent.
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QCOMPARE(cargos(s("CARGO DIGITADO ANTES DA QUEDA")), 1);
        QVERIFY(!w.Query.editando());
        w.close();
    }

    void cancelAfterTheSessionEndedLeavesTheWindowBrowsing()
    {
        TFormCadCargos w;
        w.show();
        w.ativacao();
        w.actNovo->trigger();
        w.edCodigo->setText(s("802"));
        w.edDescricao->setText(s("CARGO CANCELADO"));
        terminaSessao(amb.dm->conexao());
        w.actSalvar->trigger();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        w.actCancelar->trigger();
        // The count stays at 1: cancelling needs no message although the transaction it would undo
        // died with the session.
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY(!w.Query.editando());
        QVERIFY(w.actNovo->isEnabled());
        QVERIFY(!w.actSalvar->isEnabled());
        QCOMPARE(cargos(s("CARGO CANCELADO")), 0);
        w.close();
    }

    void sessionEndedWhileBrowsingTheNextActionJustWorks()
    {
        // Inserted before the window opens, so that locate() can find it in the rows first loaded.
        rhtest::exec(s("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (803, 'CARGO PARA EDITAR')"));
        TFormCadCargos w;
        w.show();
        w.ativacao();
        QVERIFY(w.Query.locate(s("CODCARGO"), 803));
        terminaSessao(amb.dm->conexao());
        // Leaving the window and coming back refreshes it; editing begins a new transaction.
        w.Query.refresh();
        // The refresh reads the rows again, so the position is set anew instead of being counted
        // on to survive.
        QVERIFY(w.Query.locate(s("CODCARGO"), 803));
        w.actEditar->trigger();
        w.edDescricao->setText(s("CARGO EDITADO NA NOVA SESSAO"));
        w.actSalvar->trigger();
        // No edit was open when the session ended, so nothing typed was at risk and the user is
        // told nothing.
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(cargos(s("CARGO EDITADO NA NOVA SESSAO")), 1);
        w.close();
    }

    void serverUnreachableGivesOneMessagePerActionAndNoLoop()
    {
        TFormCadCargos w;
        w.show();
        w.ativacao();
        w.actNovo->trigger();
        w.edCodigo->setText(s("804"));
        w.edDescricao->setText(s("CARGO COM SERVIDOR FORA"));
        // QSqlDatabase copies share one connection, so changing the host here changes it for the
        // program too.
        QSqlDatabase db = amb.dm->conexao().db();
        const QString host = db.hostName();
        terminaSessao(amb.dm->conexao());
        // The host name is used at the next open. A path starting with a slash means a Unix socket
        // directory, so connecting fails at once, without a name lookup or network timeout.
        db.setHostName(s("/nonexistent-socket-dir"));

        // The counter is also the expected total: saves one, two and three must leave 1, 2 and 3
        // messages. A repeated box or a hidden retry that reports again would break the match.
        for (int tentativa = 1; tentativa <= 3; ++tentativa) {
            w.actSalvar->trigger();
            // Activating the window again (as closing the box does) shows nothing new.
            w.activateWindow();
            // Activation arrives as an event, so it is delivered before the messages are counted.
            QApplication::processEvents();
            QCOMPARE(amb.dialogos->mensagens.size(), tentativa);
            QVERIFY(amb.dialogos->ultimaMensagem().contains(DbError::textoConexaoPerdida()));
            QCOMPARE(w.edDescricao->text(), s("CARGO COM SERVIDOR FORA"));
        }

        db.setHostName(host);
        w.actSalvar->trigger();
        // The fourth save adds no message and stores the values typed before the outage.
        QCOMPARE(amb.dialogos->mensagens.size(), 3);
        QCOMPARE(cargos(s("CARGO COM SERVIDOR FORA")), 1);
        w.close();
    }
};

RH_TEST(TstConexaoPerdida)
#include "tst_conexaoperdida.moc"
