// Reading RTF files into a document, each case in a process of its own so that
// its peak memory is its own:
//  - tables of 1,000 to 50,000 rows of three cells, as word processors write them,
//    against the same table built directly with QTextCursor (the floor);
//  - 1, 8 and 50 MB of formatted paragraphs, and 16 MB of bare "\par" (the file
//    that once needed gigabytes), where the reader stops at its limits.
// Prints seconds, rows (or paragraphs) per second, the memory that reading added at
// its peak and that figure over the file's size.
#include "bench/comum.h"
#include "platform/richtext/rtfreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>

using namespace rh;

namespace {

// Each row holds a code, a name whose accented letter is the escape \'da, and a bold,
// right-aligned number. A row therefore exercises the code page, a nested group and a change of
// format as well as the cells.
QByteArray tabela(int linhas)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    rtf.reserve(linhas * 160);
    for (int i = 0; i < linhas; ++i) {
        rtf += "\\trowd\\trgaph70\\clbrdrt\\brdrs\\cellx2000\\cellx6000\\cellx9000\n"
               "\\pard\\intbl\\ql ";
        rtf += QByteArray::number(100000 + i);
        rtf += "\\cell\\pard\\intbl SERVIDOR N\\'daMERO ";
        rtf += QByteArray::number(i);
        rtf += " DA SILVA\\cell\\pard\\intbl\\qr {\\b ";
        rtf += QByteArray::number(i % 40);
        rtf += "}\\cell\\row\n";
    }
    // \pard without a following \intbl takes the last paragraph out of the table, so the text ends
    // outside it.
    rtf += "\\pard\\par}";
    return rtf;
}

// Paragraphs of about 90 bytes with formatting, up to `bytes`.
QByteArray paragrafos(qsizetype bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    rtf.reserve(bytes + 200);
    // The size is tested before a paragraph is added, so the text can pass `bytes` by part of a
    // paragraph; the 200 spare bytes reserved hold that and the closing brace.
    for (int i = 0; rtf.size() < bytes; ++i) {
        rtf += "\\pard\\qj\\fi360 Declaramos que o servidor {\\b n\\'famero ";
        rtf += QByteArray::number(i);
        rtf += "} exerce suas fun\\'e7\\'f5es.\\par\n";
    }
    rtf += "}";
    return rtf;
}

QByteArray soPar(qsizetype bytes)
{
    QByteArray rtf = "{\\rtf1 ";
    while (rtf.size() < bytes)
        rtf += "\\par";
    rtf += "}";
    return rtf;
}

// The same table inserted at once through the document's own cursor.
void tabelaDireta(QTextDocument &doc, int linhas)
{
    // With undo on, the document would also record each insertion, and the floor would include the
    // cost of that history.
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    QTextTable *t = c.insertTable(linhas, 3);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    for (int i = 0; i < linhas; ++i) {
        t->cellAt(i, 0).firstCursorPosition().insertText(QString::number(100000 + i));
        t->cellAt(i, 1).firstCursorPosition().insertText(QStringLiteral("SERVIDOR NÚMERO %1 DA SILVA").arg(i));
        t->cellAt(i, 2).firstCursorPosition().insertText(QString::number(i % 40), negrito);
    }
}

// Child side of a measurement: builds the input, runs one case and prints one line that mede
// splits on spaces. The fields must keep their order and contain no space.
int corre(const QString &caso, qsizetype n)
{
    QByteArray rtf;
    if (caso == QLatin1String("tabela") || caso == QLatin1String("direta"))
        rtf = tabela(int(n));
    else if (caso == QLatin1String("paragrafos"))
        rtf = paragrafos(n * 1024 * 1024);
    else
        rtf = soPar(n * 1024 * 1024);
    // Taken once the RTF text exists, so that text belongs to the starting point and not to the
    // added memory. The direct case builds the same text without reading it, which gives both
    // cases the same start and file size.
    const long antes = bench::statusKb("VmRSS:");
    QTextDocument doc;
    QElapsedTimer t;
    t.start();
    QString estado = QStringLiteral("ok");
    if (caso == QLatin1String("direta")) {
        tabelaDireta(doc, int(n));
    } else {
        const richtext::RtfReadResult r = richtext::readRtf(rtf, doc);
        // A limit or an error is reported as a word while the exit code stays 0, so the parent
        // prints the row instead of giving up.
        if (r.status == richtext::RtfReadResult::Status::Limited)
            estado = QStringLiteral("limit");
        else if (r.status != richtext::RtfReadResult::Status::Ok)
            estado = QStringLiteral("error");
    }
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%.3f %ld %lld %d %s\n", s, bench::picoKb() - antes, qlonglong(rtf.size()), doc.blockCount(),
                qPrintable(estado));
    return 0;
}

// mede fills this by position, so the order of the members must match the order in which corre
// prints.
struct Medida
{
    double segundos = 0;
    long kb = 0;
    qlonglong bytes = 0;
    int blocos = 0;
    QString estado;
};

// Runs this same executable with two arguments, which sends main to corre. A child that never
// started leaves an empty output, which splits into a single empty field and fails the count of
// five.
bool mede(const QString &caso, qsizetype n, Medida &m)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {caso, QString::number(n)});
    // -1 waits without a time limit; the default of 30 seconds could cut off a slow case.
    p.waitForFinished(-1);
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
    if (p.exitCode() != 0 || f.size() < 5)
        return false;
    m = {f.at(0).toDouble(), f.at(1).toLong(), f.at(2).toLongLong(), f.at(3).toInt(), f.at(4)};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Needed in both roles: the parent asks it for the path of the executable and the child's
    // documents need it for fonts. It also removes Qt's own options from argc before the test for
    // two arguments.
    QGuiApplication app(argc, argv);
    if (argc == 3)
        return corre(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toLongLong());

    std::printf("Tables of three cells per row\n");
    std::printf("%8s %10s %9s %12s %11s %9s %10s %12s\n", "rows", "file KiB", "seconds", "rows/s", "added KiB",
                "x file", "direct s", "vs direct");
    for (const int n : {1000, 2000, 4000, 8000, 16000, 50000}) {
        Medida m, d;
        if (!mede(QStringLiteral("tabela"), n, m) || !mede(QStringLiteral("direta"), n, d))
            return 1;
        // The child prints three decimals, so a very short run can read as 0.000; the 1e-9 floor
        // keeps the divisions finite. For the memory ratio, 2048 KiB added for a 1 MiB file gives
        // 2.0.
        std::printf("%8d %10lld %9.3f %12.0f %11ld %9.1f %10.3f %12.2f\n", n, m.bytes / 1024, m.segundos,
                    n / std::max(m.segundos, 1e-9), m.kb, m.kb * 1024.0 / double(m.bytes), d.segundos,
                    m.segundos / std::max(d.segundos, 1e-9));
    }
    std::printf("\nParagraphs\n");
    std::printf("%-12s %10s %9s %12s %11s %9s %8s\n", "file", "file KiB", "seconds", "paragraphs", "added KiB",
                "x file", "result");
    // "par" is not a name corre tests for, so it falls to the last branch, soPar. The number is
    // the size in MB, not a count of rows.
    const QList<QPair<QString, int>> casos{{QStringLiteral("paragrafos"), 1},
                                           {QStringLiteral("paragrafos"), 8},
                                           {QStringLiteral("paragrafos"), 50},
                                           {QStringLiteral("par"), 16}};
    for (const auto &[caso, mb] : casos) {
        Medida m;
        if (!mede(caso, mb, m))
            return 1;
        std::printf("%-12s %10lld %9.3f %12d %11ld %9.1f %8s\n",
                    qPrintable(QStringLiteral("%1 %2 MB").arg(caso == QLatin1String("par") ? QStringLiteral("\\par")
                                                                                          : QStringLiteral("text"))
                                   .arg(mb)),
                    m.bytes / 1024, m.segundos, m.blocos, m.kb, m.kb * 1024.0 / double(m.bytes), qPrintable(m.estado));
    }
    return 0;
}
