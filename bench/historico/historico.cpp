// Time to open the "Histórico" window of a servant with many recorded changes, and of
// saving a servant with and without the history triggers (the save's statements on
// the server). The server is the one the PG* variables name; the database holds the
// demo and the changes made by bench/historico_run. Prints figures only.
#include "../comum.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "servants/historicoservidor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QSqlDatabase db = rh::bench::bancoDoAmbiente(QStringLiteral("bench"));
    if (!db.open()) {
        std::fprintf(stderr, "connection failed: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    const int servidor = qEnvironmentVariableIntValue("RHDESK_BENCH_SERVIDOR");
    rh::TDM dm(db);
    rh::sessao().Perfil = QStringLiteral("A");
    rh::DialogosRoteiro dialogos;
    rh::JanelasRoteiro janelas;
    const QHash<QString, QString> titulos = {{QStringLiteral("ZENT_USUARIOS.BAIRRO"), QStringLiteral("Bairro")},
                                             {QStringLiteral("ZENT_SERVIDORES.CONTA"), QStringLiteral("Conta")}};
    std::vector<double> ms;
    int linhas = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        rh::TFormHistoricoServidor w(servidor, QStringLiteral("SERVIDOR"), titulos);
        linhas = w.Query.recordCount();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("historico_abertura changes=%d rows=%d ms_median=%.1f ms_min=%.1f ms_max=%.1f\n",
                qEnvironmentVariableIntValue("RHDESK_BENCH_ALTERACOES"), linhas, ms[ms.size() / 2], ms.front(),
                ms.back());
    return 0;
}
