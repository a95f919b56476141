// Renders a list of N servants (generated rows, streamed one at a time) to a
// PDF with the standard page frame, then prints pages, seconds and peak memory.
//   bench_report_pdf [ROWS] [OUT.pdf]
#include "bench/comum.h"
#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace rh::report;

namespace {

// Measures how fast a grouped, paged list is laid out and written to PDF, with no database
// involved. A row source makes each servant on request, and the main program describes the page
// bands, the campus group and the detail line before the clock starts. Rendering then pulls the
// rows until the source runs dry and yields a document, which is written to the PDF in a second
// step. One timer runs across both steps, so the total includes the layout.
QString S(const char *s) { return QString::fromUtf8(s); }

// Rows made on demand, as a cursor would hand them over.
class GeneratedRows : public RowSource
{
public:
    // The field names are built once and shared by all rows. Their order must match the values
    // listed in fetch(), since the two are paired by position.
    explicit GeneratedRows(int n) : m_n(n)
    {
        m_index = std::make_shared<FieldIndex>(QStringList{S("UNIDADE"), S("NUMMATRIC"), S("NOME"), S("DESCRCARGO"),
                                                           S("DTADMISSAO"), S("CPF"), S("NOMESETOR")});
    }
    // Gives rows 1 to n, then false. The position is never reset, so one object serves a single
    // pass; with n of zero or less the first call already returns false.
    bool fetch(Row &row) override
    {
        if (m_i >= m_n)
            return false;
        ++m_i;
        // The campus number never decreases, which keeps each group's rows together. With n =
        // 10000, row 2000 gives 10000 / 10001 = 0, so campus 1, and row 2001 gives 10005 / 10001 =
        // 1, so campus 2; the last row falls in campus 5.
        row = Row(m_index, {S("CAMPUS %1").arg(m_i * 5 / (m_n + 1) + 1), 1000000 + m_i,
                            S("SERVIDOR DE TESTE NÚMERO %1 DA SILVA").arg(m_i), S("PROFESSOR DO ENSINO BÁSICO"),
                            QDate(2000, 1, 1).addDays(m_i % 7000), S("%1").arg(10000000000LL + m_i * 7919LL, 11, 10, QLatin1Char('0')),
                            S("COORDENAÇÃO %1").arg(m_i % 37)});
        return true;
    }

private:
    int m_n, m_i = 0;
    std::shared_ptr<FieldIndex> m_index;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : S("/tmp/bench_report.pdf");

    Report r;
    r.page = PageSetup::a4(QPageLayout::Landscape, 6.35);
    const double w = r.page.contentWidthMm();
    // Leaves room for what is stacked below: heading lines down to 18 mm, the title from 20 to 26,
    // the column titles from 26 to 30 and the rule at 30.
    r.pageHeader.heightMm = 31.5;
    const QStringList heading = {S("MINISTÉRIO DA EDUCAÇÃO"), S("SECRETARIA DE EDUCAÇÃO PROFISSIONAL E TECNOLÓGICA"),
                                 S("INSTITUTO FEDERAL"), S("Rua das Flores, 100 - Centro")};
    for (int i = 0; i < heading.size(); ++i)
        r.pageHeader.add(Element::label({40, i * 4.5, w - 80, 4.5}, heading[i]).aligned(Qt::AlignHCenter)
                             .withFont(Font::sans(i < 3 ? 10 : 8, i == 2)));
    r.pageHeader.add(Element::label({0, 20, w, 6}, S("RELAÇÃO COMPLETA DE SERVIDORES")).aligned(Qt::AlignHCenter)
                         .withFont(Font::sans(12, true)));
    // One table places both the column titles and the detail cells, so they stay aligned.
    // Positions are in millimetres with a 1 mm gap: NOME ends at 34 + 80 = 114 and CARGO starts at
    // 115. The last column ends at 283, which has to fit within w.
    const struct { const char *title, *field; double x, width; } cols[] = {
        {"ORD", nullptr, 0, 12},           {"MATRÍCULA", "NUMMATRIC", 13, 20}, {"NOME", "NOME", 34, 80},
        {"CARGO", "DESCRCARGO", 115, 60},  {"ADMISSÃO", "DTADMISSAO", 176, 20}, {"CPF", "CPF", 197, 25},
        {"LOTAÇÃO", "NOMESETOR", 223, 60},
    };
    for (const auto &c : cols)
        r.pageHeader.add(Element::label({c.x, 26, c.width, 4}, S(c.title)).withFont(Font::sans(8, true)));
    r.pageHeader.add(Element::line({0, 30}, {w, 30}, 0.26));
    Group &g = r.addGroup(S("UNIDADE"));
    g.header.heightMm = 7;
    g.header.add(Element::data({0, 1.5, 100, 5}, S("UNIDADE")).withFont(Font::sans(10, true)));
    g.footer.heightMm = 6;
    g.footer.add(Element::count({0, 1, 80, 4}, 0).formatted([](const QVariant &v) { return S("Total da unidade: ") + v.toString(); }));
    r.detail.heightMm = 4.2;
    // A null field marks the ORD column, which prints a running count instead of a value from the
    // row.
    for (const auto &c : cols)
        r.detail.add(c.field ? Element::data({c.x, 0, c.width, 4.2}, S(c.field)) : Element::count({c.x, 0, c.width, 4.2}, 0))
            .withFont(Font::sans(8));
    r.summary.heightMm = 8;
    r.summary.add(Element::count({0, 2, 80, 5}).formatted([](const QVariant &v) { return S("Total geral: ") + v.toString(); })
                      .withFont(Font::sans(9, true)));
    r.pageFooter.heightMm = 6;
    r.pageFooter.add(Element::line({0, 0.5}, {w, 0.5}, 0.26));
    r.pageFooter.add(Element::system({w / 2 - 30, 1.5, 60, 4}, SysVar::Date, S("Data: %1")).aligned(Qt::AlignHCenter).withFont(Font::sans(8)));
    // The total is known only once all pages are laid out, so this text cannot be completed while
    // the first page is being filled.
    r.pageFooter.add(Element::system({w - 50, 1.5, 50, 4}, SysVar::PageNofM, S("Pág.: %1 de %2")).aligned(Qt::AlignRight).withFont(Font::sans(8)));

    QElapsedTimer t;
    t.start();
    GeneratedRows src(rows);
    const RenderedDocument doc = r.render(src);
    // Read before the PDF is written, so total_s minus layout_s is the time spent writing.
    const double layoutS = t.nsecsElapsed() / 1e9;
    QString error;
    if (!writePdf(doc, out, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double totalS = t.nsecsElapsed() / 1e9;
    std::printf("rows=%d pages=%d layout_s=%.3f total_s=%.3f pages_per_s=%.1f peak_rss_mb=%.1f\n", rows, doc.pageCount(),
                layoutS, totalS, doc.pageCount() / totalS, rh::bench::picoKb() / 1024.0);
    return 0;
}
