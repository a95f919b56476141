// Round trips of the everyday actions on a campus link: the program runs against a
// seeded database through a proxy that adds 0 or 30 ms of round trip, and prints per
// action the statements run, the round trips waited for and the wall time, e.g.
//   roundtrips open_register_load_servant statements=N round_trips=N ms_direct=X ms_30=Y
// Actions: login (login dialog to main window, both connections included),
// open_register_load_servant, load_next_servant, save_servant.
// The server is the one PGHOST (socket folder) / PGPORT / PGDATABASE name; the login
// is RHDESK_BENCH_LOGIN (registration) with password RHDESK_BENCH_SENHA.
#include "proxy.h"

#include "app/frmsenha.h"
#include "app/principal.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "servants/cadservidores.h"
#include "servants/registro.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// What one action cost, as mede() reads it from the proxy and the clock.
struct Medida
{
    long comandos = 0;
    long idas = 0;
    double ms = 0;
    // Connections without a round trip in the action have no entry, so an index does not stand for
    // a fixed connection.
    std::vector<long> porLigacao; // round trips of each connection, in the order opened
};

using Resultados = std::map<std::string, Medida>;

QList<int> servidoresDaUnidade(int n)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(S("QPSQL"), S("aux"));
    db.setHostName(qEnvironmentVariable("PGHOST"));
    db.setPort(qEnvironmentVariable("PGPORT").toInt());
    db.setDatabaseName(qEnvironmentVariable("PGDATABASE"));
    db.setUserName(qEnvironmentVariable("PGUSER", S("postgres")));
    if (!db.open())
        qFatal("no database");
    QSqlQuery q(db);
    q.exec(S("SELECT sv.CODSERVIDOR FROM ZENT_SERVIDORES sv JOIN ZENT_USUARIOS u ON u.CODUSUARIO = sv.CODSERVIDOR "
             "JOIN RECH_LOTACOES l ON l.CODSERVIDOR = sv.CODSERVIDOR AND l.DATAFINAL IS NULL "
             "WHERE sv.SITUACAO = 'A' AND u.NUMMATRIC IS NOT NULL AND u.NOME IS NOT NULL "
             // Servants of the person's campus living and born in one state: loading the next
             // one reads no other state's city lists.
             "AND u.CODUSUARIO < 900000 AND u.ESTADO = 'PR' AND u.ESTADONASC = 'PR' "
             "AND sv.CODUNIDADE = (SELECT s2.CODUNIDADE FROM ZENT_SERVIDORES s2 "
             "JOIN ZENT_USUARIOS u2 ON u2.CODUSUARIO = s2.CODSERVIDOR WHERE u2.NUMMATRIC = %2) "
             "ORDER BY sv.CODSERVIDOR LIMIT %1")
               .arg(n)
               .arg(qEnvironmentVariable("RHDESK_BENCH_LOGIN").toInt()));
    QList<int> r;
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

// Runs the action on the calling thread between a reset and a reading of the counters. What the
// action leaves for later is not in its figures, which is why the actions below end with
// processEvents().
template <typename F> Medida mede(ProxyAtraso &proxy, const char *nome, F &&acao)
{
    if (std::getenv("RHDESK_BENCH_TRACE"))
        std::fprintf(stderr, "== %s\n", nome);
    proxy.zera();
    QElapsedTimer t;
    t.start();
    acao();
    Medida m;
    // The clock is read first, so that collecting the counters is not timed.
    m.ms = double(t.nsecsElapsed()) / 1e6;
    m.comandos = proxy.comandos();
    m.idas = proxy.idasEVoltas();
    m.porLigacao = proxy.idasPorLigacao();
    return m;
}

// Performs the four actions in order, each building on the state the one before left: the session,
// then the open window, then the servant loaded in it. The delay is per direction, so 15000
// microseconds make a 30 ms round trip.
Resultados roda(const QString &socket, std::chrono::microseconds atrasoIda, const QList<int> &servidores)
{
    // Each run starts as a user who closed the program properly the last time.
    QSqlQuery(QSqlDatabase::database(S("aux"))).exec(S("DELETE FROM ZENT_AUDITUSOS"));
    ProxyAtraso proxy(socket.toStdString(), atrasoIda);
    // The port is new for every proxy, so the settings are written again before the login creates
    // the data module.
    rh::Settings::setValues({{S("DB_HOST"), S("127.0.0.1")},
                             {S("DB_PORT"), QString::number(proxy.porta())},
                             {S("DB_NAME"), qEnvironmentVariable("PGDATABASE")},
                             {S("DB_USER"), qEnvironmentVariable("PGUSER", S("postgres"))}},
                            S("bench.ini"));
    Resultados r;
    rh::DialogosRoteiro dialogos;
    rh::JanelasRoteiro janelas;
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::TForm_Principal> principal;

    r["login"] = mede(proxy, "login", [&] {
        dm = rh::TDM::criaDaConfiguracao();
        // Queued before iniciaSessao(), because the dialog is answered from this script while that
        // call is running.
        janelas.roteiros.enqueue([](QDialog *d) {
            auto *f = qobject_cast<rh::TFrmSenha *>(d);
            f->edtMatricula->setText(qEnvironmentVariable("RHDESK_BENCH_LOGIN"));
            f->edtSenha->setText(qEnvironmentVariable("RHDESK_BENCH_SENHA"));
            f->btnOK->click();
            return f->result();
        });
        if (!rh::iniciaSessao({S("/opt/rh/rhdesk")}))
            qFatal("login refused: %s", qPrintable(dialogos.textos().join(S(" | "))));
        principal = std::make_unique<rh::TForm_Principal>();
        principal->show();
        QApplication::processEvents();
    });

    // Declared outside the lambdas: the next two actions work on this same window, so
    // load_next_servant does not include the cost of opening it.
    std::unique_ptr<rh::TForm_CadServidores> w;
    r["open_register_load_servant"] = mede(proxy, "open_register_load_servant", [&] {
        w = std::make_unique<rh::TForm_CadServidores>();
        w->show();
        if (!w->carregaServidor(servidores.at(0)))
            qFatal("servant %d not loaded", servidores.at(0));
        QApplication::processEvents();
    });
    r["load_next_servant"] = mede(proxy, "load_next_servant", [&] {
        if (!w->carregaServidor(servidores.at(1)))
            qFatal("servant %d not loaded", servidores.at(1));
        QApplication::processEvents();
    });
    // The three runs of one process write "BAIRRO MEDIDO 1", 2 and 3, so the text differs from
    // what the previous run saved and the save has a change to write.
    static int volta = 0;
    const QString bairro = S("BAIRRO MEDIDO %1").arg(++volta);
    r["save_servant"] = mede(proxy, "save_servant", [&] {
        w->actEditar->trigger();
        w->edBairro->setText(bairro);
        w->actSalvar->trigger();
        QApplication::processEvents();
    });
    if (!dialogos.mensagens.isEmpty())
        std::fprintf(stderr, "messages shown: %s\n", qPrintable(dialogos.textos().join(S(" | "))));
    // Stops the program here, so that a refused save is not reported as a fast one.
    if (w->editando())
        qFatal("the save did not end the edit");
    // Windows go first, then the data module, and the proxy last as the function returns, so the
    // connections through it can end normally.
    w->close();
    w.reset();
    principal->hide();
    principal.reset();
    // The session object outlives this function; the next run must not find the user of this one.
    rh::sessao().CodUsuario = 0;
    dm.reset();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, which is when Qt chooses the platform plugin; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(S("rhdesk"));
    rh::registraJanelasServidores();
    // The server's socket file: folder /tmp and port 5432 give /tmp/.s.PGSQL.5432.
    const QString socket =
        S("%1/.s.PGSQL.%2").arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", S("5432")));
    const QList<int> servidores = servidoresDaUnidade(2);
    if (servidores.size() < 2)
        qFatal("the database needs two active servants with a current assignment");

    roda(socket, std::chrono::microseconds(0), servidores); // warms the server's caches
    const Resultados direto = roda(socket, std::chrono::microseconds(0), servidores);
    // Each round trip waited for adds about 30 ms here, so an action with 10 of them should take
    // some 300 ms longer than in the direct run.
    const Resultados lento = roda(socket, std::chrono::microseconds(15000), servidores);
    // These names must match the keys roda() fills in, as at() throws for an unknown one.
    for (const char *acao : {"login", "open_register_load_servant", "load_next_servant", "save_servant"}) {
        const Medida &d = direto.at(acao);
        const Medida &l = lento.at(acao);
        // The extra line splits the total by connection: 12 and 5 round trips print as 12,5.
        if (d.porLigacao.size() > 1) {
            // Login: the main connection first, then the login dialog's own.
            std::string partes;
            for (long n : d.porLigacao)
                partes += (partes.empty() ? "" : ",") + std::to_string(n);
            std::printf("roundtrips_by_connection %s round_trips=%s\n", acao, partes.c_str());
        }
        // Statements and round trips come from the direct run; the delayed run gives just its
        // time.
        std::printf("roundtrips %s statements=%ld round_trips=%ld ms_direct=%.1f ms_30=%.1f\n", acao, d.comandos,
                    d.idas, d.ms, l.ms);
    }
    return 0;
}
