// Load test of the data layer's history writes, on a database seeded with the demo data
// by bench/historico: CLIENTES threads (default 20), each with a session of its own to the
// server of the PG* variables, change assignments and head terms of a small pool of
// servants and sectors for SEGUNDOS seconds (default 20), so that they keep meeting each
// other: relocations, bulk moves of three servants, designations of successors and
// deactivations followed by a new appointment. Prints, per action, how many ended well,
// how many met another user's change (refused with a clear message) and p50/p99 times;
// the deadlock and serialization errors that reached a client (a box the user would
// see); and, read afterwards, overlapping postings, open-row duplicates and overlapping
// head terms. Figures only; never passes or fails on time.
//   historico_carga [CLIENTES] [SEGUNDOS]
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/restricoes.h"
#include "organisation/gravacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// NAcoes is the count, not an action: it sizes the arrays in Placar and is the exclusive bound of
// the random draw. A new action goes before it, with its name at the same position in nomes and a
// case in cliente.
enum Acao { Relotacao, Transferencia, Designacao, Desativacao, NAcoes };
const char *const nomes[] = {"relotação", "transferência (3)", "designação", "desativação + nomeação"};

// Shared by the client threads, which change it only while holding m; main reads it without the
// lock, after joining them.
struct Placar
{
    std::mutex m;
    std::vector<double> tempos[NAcoes];
    long ok[NAcoes] = {};
    long conflitos[NAcoes] = {}; // refused by the checks made after the lock
    long servidor[NAcoes] = {};  // refused by a rule of the database (a Portuguese sentence)
    long caixas = 0;        // deadlock or serialization error that reached the client
    long outros = 0;        // any other error (should be none)
    QStringList exemplos;
};

// Builds a libpq keyword string from the PG* variables. An unset or empty one is left out, so that
// libpq falls back on its own default.
QByteArray conninfo()
{
    QByteArray c;
    for (const char *v : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE"}) {
        const QByteArray val = qgetenv(v);
        if (val.isEmpty())
            continue;
        // Dropping "PG" and lowering the case gives the libpq keyword, as PGHOST gives host; only
        // PGDATABASE differs, since its keyword is dbname.
        const QByteArray chave = QByteArray(v).mid(2).toLower();
        c += (chave == "database" ? QByteArray("dbname") : chave) + "='" + val + "' ";
    }
    return c + "application_name='historico_carga'";
}

// Takes the day from a date or a timestamp value. A null value gives an invalid QDate, which
// addDays leaves invalid.
QDate dia(const QVariant &v) { return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date(); }

// One client: its own session, random actions over the shared pool.
void cliente(int n, const QList<int> &servidores, const QList<int> &setores, qint64 fimMs, Placar &placar)
{
    // Opened inside the thread and used by it alone, so each client's locks and transactions
    // belong to a session of its own. A client that can't connect ends here and the others go on.
    rh::Conexao con;
    QString erro;
    if (!con.conecta(conninfo(), &erro)) {
        std::fprintf(stderr, "client %d: %s\n", n, qPrintable(erro));
        return;
    }
    // A statement that waits over 10 s for a lock fails instead of holding up its thread, and with
    // it the join in main.
    con.executaDireto(S("SET lock_timeout = '10s'"));
    // The seed is fixed per client (client 0 uses 1000), so clients differ from each other but
    // draw from the same streams in each run; how their actions interleave still varies.
    QRandomGenerator rnd(quint32(1000 + n));
    QElapsedTimer relogio;
    relogio.start();
    auto algum = [&](const QList<int> &l) { return l.at(int(rnd.bounded(quint32(l.size())))); };
    // The time is looked at only between actions, so one begun just before the limit still runs to
    // its end.
    while (relogio.elapsed() < fimMs) {
        const Acao a = Acao(rnd.bounded(quint32(NAcoes)));
        QElapsedTimer t;
        t.start();
        bool conflito = false, regra = false;
        try {
            switch (a) {
            case Relotacao: {
                // Drawn outside the lambda, so that running it again would ask for the same move;
                // only the start date is read afresh inside.
                const int s = algum(servidores);
                const int setor = algum(setores);
                const int passo = 1 + int(rnd.bounded(30u));
                rh::restricoes::transacaoRepetivel(con, [&] {
                    // The lock comes before the read and the check: without it another client
                    // could change the open assignment between them and the writes.
                    rh::lotacao::travaServidores(con, {s}, -1);
                    const QVariant inicio = con.valor(S("SELECT max(DATAINICIO) FROM RECH_LOTACOES WHERE "
                                                        "CODSERVIDOR = :S AND DATAFINAL IS NULL"),
                                                      {{S("S"), s}});
                    // The move falls 1 to 30 days after the open assignment began: with a start on
                    // 1 March and passo 30, on 31 March.
                    const QDate d = dia(inicio).addDays(passo);
                    const QString r = rh::lotacao::recusaPeriodo(con, s, d, {}, {rh::lotacao::lotacaoAtual(con, s)});
                    if (!r.isEmpty())
                        throw rh::ErroValidacao(r);
                    // The old row is closed before the new one is inserted, both with the same
                    // date d. The insert gives no DATAFINAL, so the new row becomes the open one.
                    rh::lotacao::fechaLotacaoAtual(con, s, d);
                    con.executa(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) "
                                  "VALUES (:S, :SETOR, :D, 'A')"),
                                {{S("S"), s}, {S("SETOR"), setor}, {S("D"), d}});
                });
                break;
            }
            case Transferencia: {
                QList<int> tres;
                // Draws again until the three differ, which would never end with fewer than three
                // servants; main refuses such a pool.
                while (tres.size() < 3) {
                    const int s = algum(servidores);
                    if (!tres.contains(s))
                        tres << s;
                }
                // What the window's origin list showed a moment ago: the current rows and the latest start.
                rh::pg::Resultado q = con.executa(
                    S("SELECT CODLOTACAO, DATAINICIO FROM RECH_LOTACOES WHERE DATAFINAL IS NULL AND "
                      "CODSERVIDOR = ANY (CAST(:V AS integer[]))"),
                    {{S("V"), S("{%1,%2,%3}").arg(tres[0]).arg(tres[1]).arg(tres[2])}});
                rh::lotacao::Transferencia tr;
                QDate ultimo;
                while (q.next()) {
                    // These codes are read before any lock, so another client may close the rows
                    // before the transfer reaches them. That is the stale list a user could have
                    // on screen.
                    tr.codLotacoes << q.value(0).toInt();
                    ultimo = std::max(ultimo, dia(q.value(1)));
                }
                tr.codSetorDestino = algum(setores);
                // Counted from the latest of the three starts, so that the date is after all of
                // them: starts on 1, 5 and 9 March give 10 to 29 March.
                tr.data = ultimo.addDays(1 + int(rnd.bounded(20u)));
                rh::lotacao::transfereServidores(con, tr);
                break;
            }
            case Designacao:
            case Desativacao: {
                const int setor = algum(setores);
                rh::pg::Resultado q = con.executa(S("SELECT CODRESPONSAVEL, DATAINCLUSAO FROM RECH_RESPONSAVEIS "
                                                    "WHERE CODSETOR = :S AND SITUACAO = 'ATIVO'"),
                                                  {{S("S"), setor}});
                // 0 stands for a sector without an active head; the new term is then dated from 1
                // March 2018, giving 2 to 31 March. This read too is made before the lock.
                const int antigo = q.next() ? q.value(0).toInt() : 0;
                const QDate inicioAntigo = antigo ? dia(q.value(1)) : QDate(2018, 3, 1);
                const int sucessor = algum(servidores);
                const QDate d = inicioAntigo.addDays(1 + int(rnd.bounded(30u)));
                rh::restricoes::transacaoRepetivel(con, [&] {
                    rh::chefia::travaChefias(con, antigo, setor, sucessor, -1);
                    // The successor may have been appointed elsewhere since being drawn, so this
                    // is asked under the lock. Heading this same sector is refused as well.
                    if (rh::chefia::setorChefiadoPor(con, sucessor) != 0)
                        throw rh::ErroValidacao(S("Este servidor é chefe ativo de outro setor. Verifique!"));
                    if (antigo) {
                        if (a == Designacao) {
                            rh::chefia::encerraChefia(con, antigo, d);
                        } else {
                            rh::chefia::encerraChefia(con, antigo, d);
                        }
                    } else if (rh::chefia::chefiaAtivaDoSetor(con, setor) != 0) {
                        // No head was found before the lock, but another client has appointed one
                        // since.
                        throw rh::ErroValidacao(S("Este setor possui chefia ativa. Verifique!"));
                    }
                    // With d on 10 March, a designation starts the successor on the 10th and a
                    // deactivation on the 11th.
                    const QDate entrada = a == Designacao ? d : d.addDays(1);
                    // Checked once the old term has been ended, so that it is judged by its new
                    // end. An empty text means accepted; otherwise the throw skips the insert.
                    const QString r = rh::chefia::recusaPeriodo(con, setor, entrada, {}, {});
                    if (!r.isEmpty())
                        throw rh::ErroValidacao(r);
                    con.executa(S("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) "
                                  "VALUES (:S, :U, :D, 'ATIVO')"),
                                {{S("S"), setor}, {S("U"), sucessor}, {S("D"), entrada}});
                });
                break;
            }
            default:
                break;
            }
        } catch (const rh::ErroValidacao &) {
            conflito = true;
        } catch (const rh::lotacao::ErroTransferencia &) {
            conflito = true;
        } catch (const rh::DbError &e) {
            std::lock_guard<std::mutex> g(placar.m);
            // In PostgreSQL 40P01 is a deadlock and 40001 a serialization failure; class 23 holds
            // the integrity violations, such as 23505 (unique) and 23P01 (exclusion).
            if (e.codigo() == QLatin1String("40P01") || e.codigo() == QLatin1String("40001")) {
                ++placar.caixas;
            } else if (e.codigo().startsWith(QLatin1String("23")) || e.texto() == rh::textoConflito()) {
                regra = true; // a rule refused what another user had just made impossible
            } else {
                ++placar.outros;
                if (placar.exemplos.size() < 5)
                    placar.exemplos << e.codigo() + S(" ") + e.texto();
            }
        }
        // Taken before the lock below, so the wait for it is not counted. The time covers the
        // action's reads, lock waits and refusals too.
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // The guard in the DbError handler ended with its block; m is not recursive, so holding
        // both would hang the thread.
        std::lock_guard<std::mutex> g(placar.m);
        placar.tempos[a].push_back(ms);
        (regra ? placar.servidor : conflito ? placar.conflitos : placar.ok)[a]++;
    }
}

// Nearest rank on a sorted copy, leaving the caller's list in its order. For 200 times and p 0.99,
// 0.99 * 199 + 0.5 = 197.51 gives index 197, the 198th smallest.
double percentil(std::vector<double> v, double p)
{
    // Without this, size() - 1 would wrap around on an empty list and the index would be out of
    // range.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

// The exit code is 1 only for a failed connection or missing data; overlaps and errors counted
// below are printed and leave it at 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The data layer notes every refusal; the figures below count them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // atoi gives 0 for text that is no number, so "abc", like 0 or a negative value, becomes 1.
    const int clientes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int segundos = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    rh::Conexao con;
    QString erro;
    if (!con.conecta(conninfo(), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    // A pool small enough for the clients to meet: 30 servants with a current assignment,
    // 8 active sectors.
    QList<int> servidores, setores;
    // Read once, before the threads start, and ordered by code so that the same data gives the
    // same pool.
    for (rh::pg::Resultado q = con.executa(S("SELECT CODSERVIDOR FROM RECH_LOTACOES WHERE DATAFINAL IS NULL "
                                             "ORDER BY CODSERVIDOR LIMIT 30"));
         q.next();)
        servidores << q.value(0).toInt();
    for (rh::pg::Resultado q = con.executa(S("SELECT CODSETOR FROM ZENT_SETORES WHERE SITUACAO = 'ATIVO' "
                                             "ORDER BY CODSETOR LIMIT 8"));
         q.next();)
        setores << q.value(0).toInt();
    if (servidores.size() < 3 || setores.isEmpty()) {
        std::fprintf(stderr, "no data: seed the database first\n");
        return 1;
    }
    Placar placar;
    std::vector<std::thread> th;
    QElapsedTimer total;
    total.start();
    // std::thread copies its arguments, so each client has its own lists; std::ref is needed to
    // share the one scoreboard, which holds a mutex and can't be copied.
    for (int i = 0; i < clientes; ++i)
        th.emplace_back(cliente, i, servidores, setores, qint64(segundos) * 1000, std::ref(placar));
    for (std::thread &t : th)
        t.join();
    // Measured rather than taken from the argument: it includes connecting and the actions that
    // ran past the limit, and the rate below divides by it.
    const double s = double(total.elapsed()) / 1000.0;

    std::printf("%d clients, %.1f s, one session each (%s)\n", clientes, s, qPrintable(qEnvironmentVariable("PGHOST")));
    std::printf("%-26s %8s %10s %10s %10s %10s\n", "action", "ok", "refused", "by rule", "p50 ms", "p99 ms");
    long n = 0;
    for (int a = 0; a < NAcoes; ++a) {
        std::printf("%-26s %8ld %10ld %10ld %10.1f %10.1f\n", nomes[a], placar.ok[a], placar.conflitos[a],
                    placar.servidor[a], percentil(placar.tempos[a], 0.5), percentil(placar.tempos[a], 0.99));
        n += placar.ok[a] + placar.conflitos[a] + placar.servidor[a];
    }
    std::printf("actions: %ld (%.0f/s); refused: what the checks made after the lock found changed by "
                "another client (or a successor already heading a sector); by rule: what the database refused\n",
                n, double(n) / s);
    std::printf("deadlock or serialization boxes: %ld\n", placar.caixas);
    std::printf("other errors: %ld\n", placar.outros);
    for (const QString &e : std::as_const(placar.exemplos))
        std::printf("  %s\n", qPrintable(e));
    // These counts cover the whole tables, so a fault already in the seeded data shows up too.
    auto conta = [&](const char *sql) { return con.valor(S(sql)).toLongLong(); };
    // Comparing codes with > counts each pair once and never a row with itself. '[)' leaves out
    // the end day, so a posting ending on 10 March and another starting that day don't overlap; a
    // null DATAFINAL has no end.
    std::printf("overlapping postings: %lld\n",
                conta("SELECT count(*) FROM RECH_LOTACOES a JOIN RECH_LOTACOES b ON b.CODSERVIDOR = a.CODSERVIDOR "
                      "AND b.CODLOTACAO > a.CODLOTACAO WHERE tsrange(a.DATAINICIO, a.DATAFINAL, '[)') && "
                      "tsrange(b.DATAINICIO, b.DATAFINAL, '[)')"));
    // Counts servants, not rows: one with three open rows adds 1 here, but 3 pairs to the overlaps
    // above.
    std::printf("open-row duplicates: %lld\n",
                conta("SELECT count(*) FROM (SELECT CODSERVIDOR FROM RECH_LOTACOES WHERE DATAFINAL IS NULL "
                      "GROUP BY 1 HAVING count(*) > 1) x"));
    std::printf("rows ending before they start: %lld\n",
                conta("SELECT (SELECT count(*) FROM RECH_LOTACOES WHERE DATAFINAL < DATAINICIO) + "
                      "(SELECT count(*) FROM RECH_RESPONSAVEIS WHERE DATAEXCLUSAO < DATAINCLUSAO)"));
    // An active term counts as endless whatever its DATAEXCLUSAO says. Terms without DATAINCLUSAO
    // are left out, since a null lower bound would reach back without limit and overlap earlier
    // terms.
    std::printf("overlapping head terms of a sector: %lld\n",
                conta("SELECT count(*) FROM RECH_RESPONSAVEIS a JOIN RECH_RESPONSAVEIS b ON b.CODSETOR = a.CODSETOR "
                      "AND b.CODRESPONSAVEL > a.CODRESPONSAVEL WHERE a.DATAINCLUSAO IS NOT NULL AND "
                      "b.DATAINCLUSAO IS NOT NULL AND tsrange(a.DATAINCLUSAO, CASE WHEN a.SITUACAO = 'ATIVO' THEN "
                      "NULL ELSE a.DATAEXCLUSAO END, '[)') && tsrange(b.DATAINCLUSAO, CASE WHEN b.SITUACAO = "
                      "'ATIVO' THEN NULL ELSE b.DATAEXCLUSAO END, '[)')"));
    return 0;
}
