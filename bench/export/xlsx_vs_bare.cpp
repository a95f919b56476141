// Writes ROWS x 10 columns to XLSX with our writer and with a bare
// libxlsxwriter loop over the same values, and prints both times and the ratio.
//   bench_export_xlsx [ROWS] [ours|bare|both]
#include "platform/export/exportwriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include <xlsxwriter.h>

#include <cstdio>

using namespace rh::exporting;

namespace {

// Times the same generated rows through two XLSX writing paths and reports seconds. Both paths
// pull their values from one row generator, so the cost of building the rows is inside each timing
// and the inputs stay identical. Each path starts its own timer before creating its writer and
// stops it after closing the file. The main program picks the paths from the second argument and
// sends their output to separate files in the temporary directory.
QString S(const char *s) { return QString::fromUtf8(s); }

// The same row for both writers: text, numbers and a date as the data layer
// hands them over.
QVariantList makeRow(int i)
{
    // Depends on i alone, so both runs see equal data: i = 7 gives "0000007", 1001.75, 2000-01-08
    // and "10000000007". The date starts over after 9000 rows.
    return {S("%1").arg(i, 7, 10, QLatin1Char('0')), S("SERVIDOR DE TESTE NÚMERO %1").arg(i), 1000.0 + i * 0.25,
            QDate(2000, 1, 1).addDays(i % 9000), S("PROFESSOR"), i % 40, S("%1").arg(10000000000LL + i, 11, 10, QLatin1Char('0')),
            S("RUA DAS FLORES, %1").arg(i % 999), S("CAMPUS %1").arg(i % 12), 40};
}

double ours(int rows, const QString &path)
{
    QElapsedTimer t;
    t.start();
    ExportOptions opcoes;
    opcoes.path = path;
    auto w = makeWriter(Target::Xlsx, opcoes);
    w->begin({{S("MATRICULA"), S("Matrícula"), ColumnType::Text}, {S("NOME"), S("Nome"), ColumnType::Text},
              {S("SALARIO"), S("Salário"), ColumnType::Number}, {S("DTADMISSAO"), S("Admissão"), ColumnType::Date},
              {S("CARGO"), S("Cargo"), ColumnType::Text}, {S("SETOR"), S("Setor"), ColumnType::Integer},
              {S("CPF"), S("CPF"), ColumnType::Text}, {S("ENDERECO"), S("Endereço"), ColumnType::Text},
              {S("UNIDADE"), S("Unidade"), ColumnType::Text}, {S("CH"), S("C.H."), ColumnType::Integer}});
    for (int i = 0; i < rows; ++i)
        w->row(makeRow(i));
    // Kept inside the timed span, as workbook_close() is in the bare loop, so both figures include
    // finishing the file.
    w->end();
    return t.nsecsElapsed() / 1e9;
}

double bare(int rows, const QString &path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options opts{};
    // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written in
    // ascending order; columns within a row may come in any order, as they do below.
    opts.constant_memory = LXW_TRUE;
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(p.constData(), &opts);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    const char *titles[] = {"Matrícula", "Nome", "Salário", "Admissão", "Cargo", "Setor", "CPF", "Endereço", "Unidade", "C.H."};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], bold);
    for (int i = 0; i < rows; ++i) {
        const QVariantList v = makeRow(i);
        // Row 0 holds the titles, so data row i lands on sheet row i + 1.
        const lxw_row_t r = lxw_row_t(i + 1);
        for (int c : {0, 1, 4, 6, 7, 8})
            worksheet_write_string(ws, r, lxw_col_t(c), v[c].toString().toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r, 2, v[2].toDouble(), nullptr);
        // The date goes out as text, for example "02/01/2000" for i = 1, not as a date cell.
        worksheet_write_string(ws, r, 3, v[3].toDate().toString(S("dd/MM/yyyy")).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r, 5, v[5].toDouble(), nullptr);
        worksheet_write_number(ws, r, 9, v[9].toDouble(), nullptr);
    }
    workbook_close(wb);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : S("both");
    const QString dir = QDir::tempPath();
    double a = 0, b = 0;
    if (mode != S("bare"))
        a = ours(rows, dir + S("/bench_export_ours.xlsx"));
    if (mode != S("ours"))
        b = bare(rows, dir + S("/bench_export_bare.xlsx"));
    // A ratio above 1 means our writer was slower: 3.0 s against 2.0 s prints 1.50.
    if (mode == S("both"))
        std::printf("rows=%d ours_s=%.3f bare_s=%.3f ratio=%.2f\n", rows, a, b, a / b);
    else
        std::printf("rows=%d %s_s=%.3f\n", rows, qPrintable(mode), mode == S("ours") ? a : b);
    return 0;
}
