// Label sheets and the time-clock list file over the servants of a seeded
// database (the first N by name), each run in a process of its own so that its
// peak memory is its own:
//   etiquetas_bench etiqueta KIND N OUT.pdf [inteiro]  KIND: nomes, pastas, endereco, pendular;
//       streamed through a cursor, laid out a page at a time and written to PDF
//       page by page ("inteiro": the whole document held, then written, as the preview needs it)
//   etiquetas_bench ponto CODUNIDADE N OUT.txt        the time-clock file of N servants of a campus
//   etiquetas_bench                                   every kind for 2,000 and 20,000, with ratios
// The server is the one PGHOST/PGPORT/PGUSER/PGDATABASE name. Prints figures only.
#include "bench/comum.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "reports/arquivoponto.h"
#include "reports/etiquetas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace rh;

namespace {

// Runs one case when given arguments, printing a single line with pages or servants, seconds, peak
// KiB and bytes; without arguments it starts itself once for each case and arranges those lines
// into tables and ratios. The parent reads the figures by position, so etiqueta and ponto must
// keep the same four fields in the same order. Each child opens its own connection and writes into
// the parent's temporary directory. The full run ends by timing the time-clock writer against psql
// on the same query.
QString S(const char *t) { return QString::fromUtf8(t); }

QString env(const char *n, const char *padrao)
{
    const QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? S(padrao) : v;
}

// Ends the process when the server cannot be reached, so callers receive an open connection and
// need no test. They start their timers after this call, which keeps connecting out of the
// seconds.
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

report::Report relatorio(const QString &tipo)
{
    if (tipo == QLatin1String("nomes"))
        return etiquetas::relatorioNomes();
    if (tipo == QLatin1String("pastas"))
        return etiquetas::relatorioPastas();
    if (tipo == QLatin1String("endereco"))
        return etiquetas::relatorioEndereco(etiquetas::FormatoEndereco::E8x2);
    // Takes "pendular" and any other name not matched above.
    return etiquetas::relatorioPendular(etiquetas::configTelos());
}

int etiqueta(const QString &tipo, int n, const QString &saida, bool inteiro)
{
    QSqlDatabase db = conecta();
    QElapsedTimer t;
    t.start();
    // CODUSUARIO orders servants who share a name, so that LIMIT cuts the list at the same place
    // in both modes.
    report::SqlCursorSource linhas(db, S("SELECT NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP FROM ZENT_VW_SERVIDORES "
                                         "ORDER BY NOME, CODUSUARIO LIMIT :n"),
                                   {{S("n"), n}});
    const report::Report r = relatorio(tipo);
    int paginas = 0;
    QString erro;
    // Both branches lay out the same report from the same rows; they differ in whether the pages
    // are kept until the end or written as they are finished.
    if (inteiro) {
        const report::RenderedDocument doc = r.render(linhas);
        paginas = doc.pageCount();
        if (!report::writePdf(doc, saida, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    } else {
        // The output is opened before any page exists, so paper size and orientation come from the
        // report rather than from a rendered document.
        report::PdfStream pdf(saida, r.page.paperMm(), r.page.orientation);
        // Each finished page goes straight to the file through the callback. The callback holds
        // pdf by reference, so pdf must outlive this call.
        const report::RenderedDocument doc = r.render(linhas, [&pdf](report::Page &&p, int) { pdf.add(p); });
        paginas = doc.pageCount();
        // The file has to be finished before its size is read below, and a write error is reported
        // here.
        if (!pdf.finish(&erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    std::printf("%d %.2f %ld %lld\n", paginas, t.elapsed() / 1000.0, rh::bench::picoKb(), qlonglong(QFileInfo(saida).size()));
    return 0;
}

int ponto(int campus, int n, const QString &saida)
{
    QSqlDatabase db = conecta();
    QElapsedTimer t;
    t.start();
    // Wrapping the query adds a row limit without changing its SQL; its own :CODUNIDADE parameter
    // is still bound from the map.
    report::SqlCursorSource linhas(db, S("SELECT * FROM (") + ArquivoPonto::sql() + S(") s LIMIT :n"),
                                   {{S("CODUNIDADE"), campus}, {S("n"), n}});
    const ArquivoPonto::Resultado r = ArquivoPonto::gera(linhas, saida);
    std::printf("%d %.2f %ld %lld\n", r.servidores, t.elapsed() / 1000.0, rh::bench::picoKb(),
                qlonglong(QFileInfo(saida).size()));
    return 0;
}

// Runs this program on one case; its printed figures.
QStringList caso(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        // An empty list stands for failure. Callers test for fewer than four fields, which also
        // catches a child that printed too little.
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
}

int todos()
{
    // Stops the whole run at once when there is no server, before any child is started.
    QSqlDatabase db = conecta();
    QTemporaryDir dir;
    const int ns[2] = {2000, 20000};
    std::printf("%-22s %7s %6s %8s %10s %12s\n", "labels (to PDF)", "n", "pages", "seconds", "peak KiB", "PDF bytes");
    for (const char *tipo : {"nomes", "pastas", "endereco", "pendular"}) {
        // Streamed first, then the whole document, so the two memory ratios of a kind appear one
        // after the other.
        for (const bool inteiro : {false, true}) {
            long kb[2] = {0, 0};
            for (int i = 0; i < 2; ++i) {
                QStringList a{S("etiqueta"), S(tipo), QString::number(ns[i]), dir.filePath(S("e.pdf"))};
                if (inteiro)
                    a << S("inteiro");
                const QStringList f = caso(a);
                if (f.size() < 4)
                    return 1;
                kb[i] = f.at(2).toLong();
                std::printf("%-22s %7d %6s %8s %10ld %12s\n",
                            qPrintable(S(tipo) + (inteiro ? S(" (whole doc)") : S(" (streamed)"))), ns[i],
                            qPrintable(f.at(0)), qPrintable(f.at(1)), kb[i], qPrintable(f.at(3)));
            }
            // Peaks of 60000 and 66000 KiB give 1.10; a ratio near 1 means that memory hardly
            // grows with ten times the labels.
            std::printf("%-22s peak memory 20,000 / 2,000: %.2f\n", "", double(kb[1]) / double(kb[0]));
        }
    }
    std::printf("\n%-22s %7s %6s %8s %10s %12s\n", "time-clock file", "n", "lines", "seconds", "peak KiB", "bytes");
    long kb[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // n is only an upper limit: a campus with fewer servants gives fewer lines, which the
        // "lines" column shows.
        const QStringList f = caso({S("ponto"), env("BENCH_CAMPUS", "1"), QString::number(ns[i]), dir.filePath(S("p.txt"))});
        if (f.size() < 4)
            return 1;
        kb[i] = f.at(2).toLong();
        std::printf("%-22s %7d %6s %8s %10ld %12s\n", "ponto", ns[i], qPrintable(f.at(0)), qPrintable(f.at(1)), kb[i],
                    qPrintable(f.at(3)));
    }
    std::printf("%-22s peak memory 20,000 / 2,000: %.2f\n", "", double(kb[1]) / double(kb[0]));

    // Reference: psql \copy of the same rows to a file, in the same run.
    QString copia = S("SELECT * FROM (") + ArquivoPonto::sql() + S(") s LIMIT ") + QString::number(ns[1]);
    // \copy accepts no bound parameters, so the campus is put into the text, as the limit was
    // above.
    copia.replace(S(":CODUNIDADE"), env("BENCH_CAMPUS", "1"));
    QList<double> nosso, ref;
    for (int vez = 0; vez < 3; ++vez) {
        const QStringList f = caso({S("ponto"), env("BENCH_CAMPUS", "1"), QString::number(ns[1]), dir.filePath(S("p.txt"))});
        if (f.size() < 4)
            return 1;
        // The child's own figure, counted after it has connected and rounded to hundredths. The
        // psql time below is taken around the whole process, its start and connection included.
        nosso << f.at(1).toDouble();
        QElapsedTimer t;
        t.start();
        QProcess psql;
        // -X keeps the user's psql start-up file out of the run, and ON_ERROR_STOP makes an SQL
        // error end in a non-zero status. The server comes from the PG* variables, which the
        // process inherits.
        psql.start(S("psql"), {S("-X"), S("-q"), S("-v"), S("ON_ERROR_STOP=1"), S("-c"),
                               S("\\copy (") + copia + S(") TO '") + dir.filePath(S("copy.txt")) + S("'")});
        psql.waitForFinished(-1);
        ref << t.elapsed() / 1000.0;
        if (psql.exitCode() != 0) {
            std::fprintf(stderr, "psql: %s\n", psql.readAllStandardError().constData());
            return 1;
        }
    }
    // Once sorted, item 1 of three is the median: 0.40, 0.30, 0.35 becomes 0.30, 0.35, 0.40 and
    // gives 0.35.
    std::sort(nosso.begin(), nosso.end());
    std::sort(ref.begin(), ref.end());
    std::printf("%-22s writer %.2f s, psql \\copy of the same rows %.2f s (medians of 3): ratio %.2f\n", "20,000",
                nosso.at(1), ref.at(1), ref.at(1) > 0 ? nosso.at(1) / ref.at(1) : 0.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        // A fifth argument other than "inteiro" leaves the streamed mode on.
        if (a.size() >= 5 && a.at(1) == QLatin1String("etiqueta"))
            return etiqueta(a.at(2), a.at(3).toInt(), a.at(4), a.size() > 5 && a.at(5) == QLatin1String("inteiro"));
        if (a.size() == 5 && a.at(1) == QLatin1String("ponto"))
            return ponto(a.at(2).toInt(), a.at(3).toInt(), a.at(4));
        // Only a call without arguments runs everything; other forms that match no case end in the
        // usage text and status 2.
        if (a.size() == 1)
            return todos();
    } catch (const ErroPonto &e) {
        // Status 1 is what the parent's caso looks for, and it passes this message on to its own
        // standard error.
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    } catch (const report::DataError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "uso: etiquetas_bench [etiqueta TIPO N SAIDA.pdf [inteiro] | ponto CODUNIDADE N SAIDA.txt]\n");
    return 2;
}
