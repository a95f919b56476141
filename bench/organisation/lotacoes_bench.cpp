// Bulk reassignment benchmark, on a database seeded by bench/lotacoes: sectors 9001 to
// 9006 hold N servants each with a current assignment. Three times, the N servants of an
// odd sector are moved to sector 9100 by the window's move (one click of "GRAVAR") and
// the N servants of the next even sector by one hand-written UPDATE ... FROM, INSERT ...
// SELECT and UPDATE in one transaction. Prints the medians, their ratio and the
// statements each sent to the server.
//   lotacoes_bench organograma   opens the organisation chart over the chart sectors
//       seeded (2,000 by bench/lotacoes) three times; prints the median and the statements.
// Prints figures only.
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "organisation/gravacao.h"
#include "organisation/organograma.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

QString env(const char *n, const char *padrao)
{
    const QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? S(padrao) : v;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

QList<int> coluna(rh::Conexao &con, const QString &sql, int setor)
{
    rh::pg::Resultado q = con.executa(sql, {{S("s"), setor}});
    QList<int> r;
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

QString vetor(const QList<int> &v)
{
    QStringList t;
    for (int i : v)
        t << QString::number(i);
    return S("{") + t.join(u',') + S("}");
}

} // namespace

int organograma(QSqlDatabase db)
{
    rh::TDM dm(db);
    QList<double> tempos;
    int comandos = 0, nos = 0;
    for (int vez = 0; vez < 3; ++vez) {
        const int antes = dm.conexao().contador();
        QElapsedTimer cron;
        cron.start();
        rh::TFOrganograma janela;
        tempos << cron.nsecsElapsed() / 1e6;
        comandos = dm.conexao().contador() - antes;
        nos = 0;
        for (QTreeWidgetItemIterator it(janela.arvore); *it; ++it)
            ++nos;
    }
    std::printf("organisation chart of %d nodes (median of 3):\n", nos - 1);
    std::printf("  window created, tree built         %9.1f ms, %d statements sent to the server\n", mediana(tempos),
                comandos);
    return 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(S("QPSQL"), S("bench"));
    db.setHostName(env("PGHOST", "localhost"));
    db.setPort(env("PGPORT", "5432").toInt());
    db.setUserName(env("PGUSER", "postgres"));
    db.setDatabaseName(env("PGDATABASE", "postgres"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery(db).exec(S("SET jit = off"));
    if (app.arguments().value(1) == QLatin1String("organograma"))
        return organograma(db);
    rh::Conexao con(db);
    try {
        QList<double> nosso, ref;
        QList<int> comandosNosso, comandosRef;
        int movidos = 0;
        for (int vez = 0; vez < 3; ++vez) {
            const int setorNosso = 9001 + 2 * vez, setorRef = 9002 + 2 * vez;
            // What the origin grid hands over: the rows of the sector.
            rh::lotacao::Transferencia t;
            t.codLotacoes = coluna(con, S("SELECT CODLOTACAO FROM RECH_LOTACOES WHERE CODSETOR = :s"), setorNosso);
            t.codSetorDestino = 9100;
            t.codUnidadeDestino = 2;
            t.data = QDate(2024, 6, 30);
            t.portaria = S("P-1/2024");
            t.dataPortaria = QDate(2024, 6, 20);
            const QList<int> servidoresRef =
                coluna(con, S("SELECT CODSERVIDOR FROM RECH_LOTACOES WHERE CODSETOR = :s AND DATAFINAL IS NULL"), setorRef);

            int antes = con.contador();
            QElapsedTimer cron;
            cron.start();
            movidos = rh::lotacao::transfereServidores(con, t);
            nosso << cron.nsecsElapsed() / 1e6;
            comandosNosso << con.contador() - antes;

            antes = con.contador();
            cron.restart();
            con.begin();
            const QVariantMap p{{S("ids"), vetor(servidoresRef)}};
            con.executa(S("UPDATE RECH_LOTACOES l SET DATAFINAL = '2024-06-30', SITUACAO = 'I' "
                          "FROM unnest(CAST(:ids AS integer[])) AS r(c) WHERE l.CODSERVIDOR = r.c AND l.DATAFINAL IS NULL"),
                        p);
            con.executa(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA, DTPORTARIA) "
                          "SELECT r.c, 9100, '2024-07-01', 'A', 'P-1/2024', '2024-06-20' "
                          "FROM unnest(CAST(:ids AS integer[])) AS r(c)"),
                        p);
            con.executa(S("UPDATE ZENT_SERVIDORES s SET CODUNIDADE = 2 FROM unnest(CAST(:ids AS integer[])) AS r(c) "
                          "WHERE s.CODSERVIDOR = r.c"),
                        p);
            con.commit();
            ref << cron.nsecsElapsed() / 1e6;
            comandosRef << con.contador() - antes;
        }
        const double n = mediana(nosso), r = mediana(ref);
        std::printf("bulk reassignment of %d servants in one click\n"
                    "(median of 3; statements of the first run, preparing included):\n",
                    movidos);
        std::printf("  \"GRAVAR\" (set-based move)                     %9.1f ms, %d statements sent to the server\n", n,
                    comandosNosso.first());
        std::printf("  hand-written UPDATE FROM + INSERT SELECT + UPDATE %6.1f ms, %d statements sent to the server\n", r,
                    comandosRef.first());
        std::printf("  ratio                                          %9.2f   (goal <= 2)\n", r > 0 ? n / r : 0.0);
    } catch (const rh::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    } catch (const rh::lotacao::ErroTransferencia &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    }
    return 0;
}
