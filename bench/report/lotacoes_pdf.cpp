// The assignments report ("RELATÓRIO DE LOTAÇÕES", Modelo 1) over every current
// assignment of a seeded database, to PDF, each way in a process of its own so
// that its peak memory is its own:
//   lotacoes_pdf_bench fluxo OUT.pdf     streamed: a pass through a cursor measures
//                                        the columns, a second lays the pages out one
//                                        at a time and writes each to the PDF
//   lotacoes_pdf_bench inteiro OUT.pdf   the whole document held, then written (what
//                                        the preview holds)
//   lotacoes_pdf_bench                   both, with the ratios streamed / whole
// The server is the one PGHOST/PGPORT/PGUSER/PGDATABASE name. Prints figures only.
#include "bench/comum.h"
#include "data/tdm.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "reports/layoutslotacoes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

using namespace rh;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

QString env(const char *n, const char *padrao)
{
    const QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? S(padrao) : v;
}

QSqlDatabase conecta()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(S("QPSQL"), S("bench"));
    db.setHostName(env("PGHOST", "localhost"));
    db.setPort(env("PGPORT", "5432").toInt());
    db.setUserName(env("PGUSER", "postgres"));
    db.setDatabaseName(env("PGDATABASE", "postgres"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
}

// Counts the rows handed over to the report.
class Contador : public report::RowSource
{
public:
    explicit Contador(report::RowSource &origem) : m_origem(origem) {}
    bool fetch(report::Row &row) override
    {
        if (!m_origem.fetch(row))
            return false;
        ++linhas;
        return true;
    }
    long linhas = 0;

private:
    report::RowSource &m_origem;
};

int roda(bool fluxo, const QString &saida)
{
    QSqlDatabase db = conecta();
    TDM dm(db);
    const lotacoes::Modelo m = lotacoes::Modelo::Modelo1;
    // "Geral" as profile "A" reads it.
    const QString sql = lotacoes::sql(false, false);
    QElapsedTimer t;
    t.start();
    colunaslista::Medidas medidas;
    {
        report::SqlCursorSource linhas(db, sql);
        medidas = lotacoes::mede(linhas, m);
    }
    const double medidaS = t.nsecsElapsed() / 1e9;
    const report::Report r = lotacoes::relatorio(m, medidas);
    report::SqlCursorSource cursor(db, sql);
    Contador linhas(cursor);
    int paginas = 0;
    QString erro;
    if (fluxo) {
        report::PdfStream pdf(saida, r.page.paperMm(), r.page.orientation);
        const report::RenderedDocument doc = r.render(linhas, [&pdf](report::Page &&p, int) { pdf.add(p); });
        paginas = doc.pageCount();
        if (!pdf.finish(&erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    } else {
        const report::RenderedDocument doc = r.render(linhas);
        paginas = doc.pageCount();
        if (!report::writePdf(doc, saida, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    std::printf("%ld %d %.3f %.3f %ld %lld\n", linhas.linhas, paginas, medidaS, t.nsecsElapsed() / 1e9, rh::bench::picoKb(),
                qlonglong(QFileInfo(saida).size()));
    return 0;
}

QStringList caso(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
}

int todos()
{
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("RHDESK_BENCH_PDF");
    std::printf("%-30s %7s %6s %10s %9s %10s %12s\n", "lotacoes Modelo 1 (to PDF)", "rows", "pages", "measure s",
                "total s", "peak KiB", "PDF bytes");
    QStringList figuras[2];
    for (int i = 0; i < 2; ++i) {
        const bool fluxo = i == 0;
        const QString pdf = fluxo && !keep.isEmpty() ? keep : dir.filePath(S("l.pdf"));
        figuras[i] = caso({fluxo ? S("fluxo") : S("inteiro"), pdf});
        const QStringList &f = figuras[i];
        if (f.size() < 6)
            return 1;
        std::printf("%-30s %7s %6s %10s %9s %10s %12s\n", fluxo ? "streamed" : "whole document (preview)",
                    qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]), qPrintable(f[3]), qPrintable(f[4]),
                    qPrintable(f[5]));
    }
    std::printf("streamed / whole: peak memory %.2f, time %.2f; streamed: %.0f rows/s, measuring pass %.0f %% of "
                "the time\n",
                figuras[0][4].toDouble() / figuras[1][4].toDouble(), figuras[0][3].toDouble() / figuras[1][3].toDouble(),
                figuras[0][0].toDouble() / figuras[0][3].toDouble(),
                100 * figuras[0][2].toDouble() / figuras[0][3].toDouble());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int rc = 0;
    try {
        if (argc > 2)
            rc = roda(QByteArray(argv[1]) == "fluxo", QString::fromLocal8Bit(argv[2]));
        else
            rc = todos();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lotacoes_pdf_bench: %s\n", e.what());
        rc = 1;
    }
    QSqlDatabase::removeDatabase(S("bench"));
    return rc;
}
