// "Relação Completa" through its window: opens TFormRelCadServidores offscreen,
// chooses the layout, clicks "Imprimir" and measures the wall time until the
// preview would appear (the scripted dialogs capture the document instead of
// showing it) and the process's peak memory.
//   PGDATABASE=... bench_relacao_janela [--inteiro] [--leitura]
// --inteiro prints from the whole result held in the window's data set (the path
// of windows that read their rows after printing) instead of streaming the rows.
// --leitura measures the data path alone: the window's statement read twice.
// The server is the one PGHOST/PGPORT/PGUSER name. Prints figures only.
#include "bench/comum.h"
#include "data/cursor.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rendered.h"
#include "reports/trelcadservidores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <exception>
#include <sys/resource.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Processor time of this process (user + system), less sensitive than the wall time
// to other work on the machine.
double cpuS()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The data path alone: the window's statement read twice (the sizing pass and the
// printing pass) from the whole result held in a data set, or streamed.
void soLeitura(rh::Conexao &c, const QString &sql, const QVariantMap &params, bool inteiro)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuS();
    long linhas = 0;
    rh::report::Row r;
    if (inteiro) {
        rh::DataSet ds(c);
        ds.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        for (int passada = 0; passada < 2; ++passada) {
            rh::DataSetSource l(ds);
            while (l.fetch(r))
                ++linhas;
        }
    } else {
        rh::CursorLinhas l(c, sql, params, 2000, true);
        while (l.fetch(r))
            ++linhas;
        l.volta();
        while (l.fetch(r))
            ++linhas;
        l.fecha();
    }
    std::printf("relacao_janela_leitura rows_read=%ld s=%.3f cpu_s=%.3f peak_rss_mb=%.1f path=%s\n", linhas,
                double(t.nsecsElapsed()) / 1e9, cpuS() - cpu0, rh::bench::picoKb() / 1024.0, inteiro ? "whole" : "streamed");
}

int roda(bool inteiro, bool leitura)
{
    QSqlDatabase db = rh::bench::bancoDoAmbiente(S("bench"));
    if (!db.open()) {
        std::fprintf(stderr, "connection failed: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    rh::TDM dm(db);
    rh::Conexao &c = dm.conexao();
    const int campus =
        c.valor(S("SELECT CODUNIDADE FROM ZENT_UNIDADES ORDER BY CODUNIDADE <> 1, CODUNIDADE LIMIT 1")).toInt();
    // RHDESK_BENCH_PERFIL: the profile whose list is printed (default "A", every campus).
    rh::sessao().Perfil = qEnvironmentVariable("RHDESK_BENCH_PERFIL", S("A"));
    rh::sessao().CodUnidade = campus;
    dm.abreUnidadeSEDE(campus);
    rh::DialogosRoteiro dialogos; // captures the preview instead of showing it
    rh::JanelasRoteiro janelas;

    QElapsedTimer t;
    t.start();
    rh::TFormRelCadServidores w;
    w.primeiraExibicao();
    const double aberturaS = double(t.nsecsElapsed()) / 1e9;
    w.rbTipos.at(int(rh::listas::TipoGeral::Completa))->setChecked(true);
    w.setLinhasEmFluxo(!inteiro);
    if (leitura) {
        // The statement the window builds, without printing it.
        rh::SqlRelatorio sql = rh::MontaSqlRelatorio::monta(w.sqlORIG, w.filtro());
        soLeitura(c, sql.sql, sql.params, inteiro);
        return 0;
    }

    const double cpu0 = cpuS();
    t.restart();
    w.btnImprimir->click();
    const double s = double(t.nsecsElapsed()) / 1e9;
    const double cpu = cpuS() - cpu0;
    if (!dialogos.mensagens.isEmpty() || dialogos.visualizados.isEmpty()) {
        std::fprintf(stderr, "no preview: %s\n", qPrintable(dialogos.ultimaMensagem()));
        return 1;
    }
    const long picoKb = rh::bench::picoKb();
    const int paginas = dialogos.visualizados.last().value<rh::report::RenderedDocument>().pageCount();
    const qlonglong linhas =
        c.valor(S("SELECT count(*) FROM (") + w.Query.sql() + S(") s"), w.Query.params()).toLongLong();
    std::printf("relacao_janela rows=%lld pages=%d s=%.3f peak_rss_mb=%.1f path=%s cpu_s=%.3f open_s=%.3f\n", linhas,
                paginas, s, picoKb / 1024.0, inteiro ? "whole" : "streamed", cpu, aberturaS);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool inteiro = app.arguments().contains(S("--inteiro"));
    const bool leitura = app.arguments().contains(S("--leitura"));
    int rc = 0;
    try {
        rc = roda(inteiro, leitura);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_relacao_janela: %s\n", e.what());
        rc = 1;
    }
    QSqlDatabase::removeDatabase(S("bench"));
    return rc;
}
