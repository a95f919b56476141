// Declarations and re-registration letters of N servants written to PDF, for
// N = 100 and 1,000, each run in a process of its own: pages, seconds and
// peak memory, and the memory that each further page costs. The letters share
// one laid-out body; each declaration holds its own filled copy of the text.
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "reports/cartarecadastramento.h"
#include "reports/treldeclaracao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

#include <cstdio>

using namespace rh;

namespace {

// Measures PDF writing by starting itself: without arguments the program is the parent, which runs
// one child for each kind and size, and with two arguments it is the child that builds the rows,
// lays them out, writes the PDF and prints one line. The separate processes matter because peak
// memory never falls within a process, so a small run after a large one would show the large one's
// figure. The parent reads the child's line by position, so both must change together. On Linux
// ru_maxrss is in KiB.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Rows are computed from the index alone, so each run gets the same data. For i = 999 the number
// is 100999 and the admission date 26 September 2012, 999 days after the first.
QList<QVariantMap> servidores(int n)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantMap{{QStringLiteral("NUMMATRIC"), 100000 + i},
                            {QStringLiteral("NOME"), QStringLiteral("SERVIDOR NÚMERO %1 DA SILVA").arg(i)},
                            {QStringLiteral("UNIDADE"), QStringLiteral("NORTE")},
                            {QStringLiteral("DTADMISSAO"), QDateTime(QDate(2010, 1, 1).addDays(i), QTime())},
                            {QStringLiteral("DESCRCARGO"), QStringLiteral("PROFESSOR")},
                            {QStringLiteral("IDENTIDADE"), QStringLiteral("RG%1").arg(i)},
                            {QStringLiteral("CPF"), QString::number(10000000000LL + i)},
                            {QStringLiteral("NOMESETOR"), QStringLiteral("P&D")},
                            {QStringLiteral("DTNASC"), QDateTime(QDate(1950, 3, 1), QTime())}};
    return rows;
}

int corre(const QString &tipo, int n)
{
    QTemporaryDir dir;
    QElapsedTimer t;
    // Started before the rows are built, so the seconds cover making the data, layout and writing.
    t.start();
    report::VectorSource linhas(servidores(n));
    report::RenderedDocument doc;
    if (tipo == QLatin1String("declaracao")) {
        QTextDocument texto;
        declaracao::escreveTextoPadrao(texto, QDate(2011, 3, 5), QStringLiteral("Varcena"), QStringLiteral("MARIA"),
                                       QStringLiteral("Instituto Varcena"));
        doc = declaracao::relatorio(texto).render(linhas);
    } else {
        doc = recadastramento::cartas(recadastramento::Tipo::Pensionistas,
                                      {3, 3, QStringLiteral("01/03/2011"), QStringLiteral("31/03/2011")}, linhas);
    }
    if (!report::writePdf(doc, dir.path() + QStringLiteral("/out.pdf")))
        return 1;
    // Field order is kind, n, pages, seconds, peak; main picks items 2, 3 and 4.
    std::printf("%s %d %d %.2f %ld\n", qPrintable(tipo), n, doc.pageCount(), t.elapsed() / 1000.0, peakKb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3)
        return corre(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt());
    std::printf("%-11s %6s %6s %8s %10s %14s\n", "document", "n", "pages", "seconds", "peak KiB", "KiB/extra page");
    for (const char *tipo : {"declaracao", "cartas"}) {
        long kb[2] = {0, 0};
        int pages[2] = {0, 0};
        const int ns[2] = {100, 1000};
        for (int i = 0; i < 2; ++i) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(tipo), QString::number(ns[i])});
            // -1 lifts the default limit of 30 seconds, which a large case could exceed.
            p.waitForFinished(-1);
            const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
            // A child that printed nothing still yields a list of one empty item, so the size is
            // tested as well as the exit code.
            if (p.exitCode() != 0 || f.size() < 5)
                return 1;
            pages[i] = f.at(2).toInt();
            kb[i] = f.at(4).toLong();
            // The last column needs both sizes, so it stays blank on the first row. With 100 and
            // 1000 pages and peaks of 50000 and 68000 KiB it shows 18000 / 900 = 20.0.
            std::printf("%-11s %6d %6d %8s %10ld %14s\n", tipo, ns[i], pages[i], qPrintable(f.at(3)), kb[i],
                        i == 0 ? "" : qPrintable(QString::number(double(kb[1] - kb[0]) / (pages[1] - pages[0]), 'f', 1)));
        }
        std::printf("%-11s ratio of peak memory, 1000 vs 100: %.2f\n", tipo, double(kb[1]) / double(kb[0]));
    }
    return 0;
}
