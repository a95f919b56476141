// Name pickers of the report windows over a seeded database (see bench/namesearch):
//  - the first show of a report window (time, resident memory it adds), against the
//    whole-name lists the pickers used to read at that moment, measured in the same run;
//  - the type-ahead search: server time (EXPLAIN ANALYZE) and time through the
//    connection, per prefix, against the obvious UPPER(NOME) LIKE 'X%' statement.
// The server is the one PGHOST/PGPORT/PGUSER/PGDATABASE name. Prints figures only.
#include "bench/comum.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/relatorio/buscanomes.h"
#include "framework/relatorio/tmasterrelatorio.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

long rssKb() { return rh::bench::statusKb("VmRSS:"); }

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

class TFormBench : public rh::TMasterRelatorio
{
public:
    TFormBench() : TMasterRelatorio(nullptr)
    {
        Query.setSql(S("SELECT NUMMATRIC, NOME FROM ZENT_VW_SERVIDORES where 0=0"));
    }
};

// Server time of a statement with its parameter bound, as EXPLAIN ANALYZE reports it.
double tempoNoServidor(rh::Conexao &c, const QString &sql, const QString &prefixo)
{
    rh::pg::Resultado r = c.executa(S("EXPLAIN ANALYZE ") + sql, {{S("PREFIXO"), prefixo}});
    static const QRegularExpression exec(S("Execution Time: ([0-9.]+) ms"));
    double ms = -1;
    while (r.next()) {
        const auto m = exec.match(r.value(0).toString());
        if (m.hasMatch())
            ms = m.captured(1).toDouble();
    }
    return ms;
}

int roda()
{
    QSqlDatabase db = rh::bench::bancoDoAmbiente(S("bench"));
    if (!db.open()) {
        std::fprintf(stderr, "connection failed: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    rh::TDM dm(db);
    rh::sessao().Perfil = S("A");
    rh::sessao().CodUnidade = 1;
    rh::Conexao &c = dm.conexao();
    const int servidores = c.valor(S("SELECT count(*) FROM RECH_VW_SERVIDORES")).toInt();

    // Qt's one-time set-up of widgets (styles, fonts) is not the window's: a window is
    // built and dropped once before measuring.
    std::make_unique<TFormBench>().reset();

    // First show of a report window: nothing of the names is read.
    long antes = rssKb();
    QElapsedTimer t;
    t.start();
    auto janela = std::make_unique<TFormBench>();
    janela->primeiraExibicao();
    const double msJanela = double(t.nsecsElapsed()) / 1e6;
    const long kbJanela = rssKb() - antes;

    // Reference: what the first show read before, the whole-name lists in both orders
    // behind the three pickers.
    antes = rssKb();
    t.restart();
    dm.abreLista(dm.qryServidoresOrd);
    dm.abreLista(dm.QryServidoresDesc);
    QComboBox de, ate, nome;
    de.setModel(&dm.qryServidoresOrd);
    ate.setModel(&dm.QryServidoresDesc);
    nome.setModel(&dm.qryServidoresOrd);
    for (QComboBox *cb : {&de, &ate, &nome})
        cb->setModelColumn(dm.qryServidoresOrd.colunaDe(S("NOME")));
    const double msListas = double(t.nsecsElapsed()) / 1e6;
    const long kbListas = rssKb() - antes;
    std::printf("firstshow servants=%d ms=%.1f rss_kb=%ld\n", servidores, msJanela, kbJanela);
    std::printf("firstshow_wholelists servants=%d ms=%.1f rss_kb=%ld (what the first show read before)\n",
                servidores, msListas, kbListas);

    // The search, per prefix: server time (median of runs) and time through the connection.
    const QString like = S("SELECT NUMMATRIC, NOME FROM RECH_VW_SERVIDORES WHERE UPPER(NOME) LIKE "
                           "UPPER(CAST(:PREFIXO AS text)) || '%' ORDER BY NOME, NUMMATRIC LIMIT 50");
    const QString sql = rh::buscanomes::sqlBusca(rh::buscanomes::Fonte::Servidores);
    const QStringList prefixos{S("a"), S("m"), S("jo"), S("joão"), S("maria souza"), S("ana l"), S("zzz"),
                               S("LETÍCIA GOMES MARTINS")};
    QList<double> servidorTodos, clienteTodos, refTodos;
    const int vezes = 7;
    for (const QString &p : prefixos) {
        QList<double> serv, cli, ref;
        int linhas = 0;
        for (int i = 0; i < vezes; ++i) {
            serv << tempoNoServidor(c, sql, p);
            ref << tempoNoServidor(c, like, p);
            t.restart();
            linhas = int(rh::buscanomes::busca(c, rh::buscanomes::Fonte::Servidores, p).size());
            cli << double(t.nsecsElapsed()) / 1e6;
        }
        std::printf("namesearch prefix=\"%s\" rows=%d server_ms=%.2f client_ms=%.2f like_server_ms=%.2f\n",
                    qPrintable(p), linhas, mediana(serv), mediana(cli), mediana(ref));
        servidorTodos << mediana(serv);
        clienteTodos << mediana(cli);
        refTodos << mediana(ref);
    }
    const double pior = *std::max_element(servidorTodos.begin(), servidorTodos.end());
    const double piorRef = *std::max_element(refTodos.begin(), refTodos.end());
    std::printf("namesearch servants=%d ms=%.2f (slowest prefix, server) client_ms_max=%.2f like_ms=%.2f "
                "ratio_like=%.1f\n",
                servidores, pior, *std::max_element(clienteTodos.begin(), clienteTodos.end()), piorRef,
                pior > 0 ? piorRef / pior : 0.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        return roda();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "failed\n");
    }
    return 1;
}
