// Layout of reports, asserted on the RenderedDocument.
#include "platform/report/format.h"
#include "platform/report/measure.h"
#include "platform/report/report.h"
#include "support/testdb.h"

#include <QTest>
#include <QTextDocument>

using namespace rh::report;

// Lets a Font be the type of a QTest data column, as summedWidthsEqualShapedWidths_data needs.
Q_DECLARE_METATYPE(rh::report::Font)

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Rows of (UNIDADE, NOME, VALOR): campus A has 2 rows, B 3, C 1.
VectorSource servants()
{
    // VALOR adds up to 12.50 for A, 3.25 for B and 7.00 for C, 22.75 in all; the group test
    // expects these totals. Changing a row or its campus also changes the counts expected by the
    // running-count and nested-group tests.
    QList<QVariantList> rows = {
        {S("A"), S("ANA"), 10.5},  {S("A"), S("BRUNO"), 2.0},  {S("B"), S("CARLA"), 1.0},
        {S("B"), S("DIEGO"), 1.0}, {S("B"), S("ELISA"), 1.25}, {S("C"), S("FABIO"), 7.0},
    };
    return VectorSource({S("UNIDADE"), S("NOME"), S("VALOR")}, rows);
}

// Rows are numbered from 1, so N5 is the fifth row and its expected page or label position can be
// worked out from its name.
VectorSource names(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{S("N%1").arg(i)};
    return VectorSource({S("NOME")}, rows);
}

// Common base for the tests that need a page header and footer. On A4 with 10 mm margins, 297 - 20
// - 10 - 6 leaves 261 mm of body, which is 52 rows of 5 mm. The print time is fixed so that date
// and time texts can be compared exactly.
Report listReport()
{
    Report r;
    r.page = PageSetup::a4(QPageLayout::Portrait, 10);
    r.printTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    r.pageHeader.heightMm = 10;
    r.pageHeader.add(Element::label({0, 0, 190, 6}, S("RELAÇÃO")).withFont(Font::sans(12, true)));
    r.detail.heightMm = 5;
    r.detail.add(Element::count({0, 0, 10, 5}, 0));
    r.detail.add(Element::data({12, 0, 100, 5}, S("NOME")));
    r.pageFooter.heightMm = 6;
    r.pageFooter.add(Element::system({150, 1, 40, 4}, SysVar::PageNofM, S("Pág.: %1 de %2")));
    return r;
}

int indexOf(const QStringList &texts, const QString &t, int from = 0)
{
    return int(texts.indexOf(t, from));
}

} // namespace

// Each test builds a small Report, renders it from in-memory rows and checks the texts, in item
// order, or their rectangles, in millimetres from the paper's top left corner. A Report whose page
// is not set has margins of 10 mm, which is where the 10 in several expected positions comes from.
class TstLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupsWithCountsSumsAndNewPage()
    {
        Report r = listReport();
        Group &g = r.addGroup(S("UNIDADE"));
        // Every campus starts a page, but the first one must not leave an empty page before it:
        // three campuses give exactly three pages.
        g.newPage = true;
        g.header.heightMm = 6;
        g.header.add(Element::data({0, 0, 60, 5}, S("UNIDADE")).computed([](const RowContext &c) {
            return S("UNIDADE ") + c.text(S("UNIDADE"));
        }));
        g.footer.heightMm = 6;
        // Level 0 is the first group added, so this count and the sum below cover the campus that
        // has just ended. The summary leaves the level out and so covers the whole report.
        g.footer.add(Element::count({0, 0, 40, 5}, 0).formatted([](const QVariant &v) { return S("Qtd: ") + v.toString(); }));
        g.footer.add(Element::sum({50, 0, 40, 5}, S("VALOR"), 0).formatted(fmt::number(2)));
        r.summary.heightMm = 6;
        r.summary.add(Element::count({0, 0, 40, 5}).formatted([](const QVariant &v) { return S("Total: ") + v.toString(); }));
        r.summary.add(Element::sum({50, 0, 40, 5}, S("VALOR")).formatted(fmt::number(2)));
        VectorSource rows = servants();
        const RenderedDocument doc = r.render(rows);

        QCOMPARE(doc.pageCount(), 3);
        const QStringList p1 = doc.pages[0].texts(), p2 = doc.pages[1].texts(), p3 = doc.pages[2].texts();
        // This is the full order of a page: page header, group header, numbered rows, group
        // footer, page footer. The sum 10.5 + 2.0 prints as 12,50, and the total of 3 pages is
        // already known on page 1.
        QCOMPARE(p1, (QStringList{S("RELAÇÃO"), S("UNIDADE A"), S("1"), S("ANA"), S("2"), S("BRUNO"), S("Qtd: 2"),
                                  S("12,50"), S("Pág.: 1 de 3")}));
        // The running number restarts with each group; totals are per group.
        QCOMPARE(p2.mid(1, 8), (QStringList{S("UNIDADE B"), S("1"), S("CARLA"), S("2"), S("DIEGO"), S("3"), S("ELISA"),
                                           S("Qtd: 3")}));
        QVERIFY(p2.contains(S("3,25")));
        QVERIFY(p3.contains(S("Qtd: 1")));
        QVERIFY(p3.contains(S("7,00")));
        // The grand total covers every group and comes after the last footer.
        QVERIFY(indexOf(p3, S("Total: 6")) > indexOf(p3, S("Qtd: 1")));
        QVERIFY(p3.contains(S("22,75")));
        QCOMPARE(p3.last(), S("Pág.: 3 de 3"));
    }

    void runningCount_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("numbers");
        // The campuses have 2, 3 and 1 rows, so a count tied to group 0 reads 1 2, then 1 2 3,
        // then 1. Level -1 is tied to no group and runs on to 6.
        QTest::newRow("per group") << 0 << QStringList{S("1"), S("2"), S("1"), S("2"), S("3"), S("1")};
        QTest::newRow("whole report") << -1 << QStringList{S("1"), S("2"), S("3"), S("4"), S("5"), S("6")};
    }
    void runningCount()
    {
        QFETCH(int, level);
        QFETCH(QStringList, numbers);
        Report r;
        // The group has no bands of its own. It is there for the count to restart on, so the
        // numbers are the only texts printed.
        r.addGroup(S("UNIDADE"));
        r.detail.heightMm = 5;
        r.detail.add(Element::count({0, 0, 10, 5}, level));
        VectorSource rows = servants();
        QCOMPARE(r.render(rows).texts(), numbers);
    }

    void groupBreakByFunctionAndNestedLevels()
    {
        // Outer group by the first letter of a computed key, inner by campus.
        Report r;
        // The key is true for campuses A and B and false for C, so the outer group holds five rows
        // and then one.
        Group &outer = r.addGroup([](const Row &row) { return QVariant(row.value(S("UNIDADE")).toString() < S("C")); });
        outer.footer.heightMm = 5;
        outer.footer.add(Element::count({0, 0, 30, 5}, 0).formatted([](const QVariant &v) { return S("outer ") + v.toString(); }));
        Group &inner = r.addGroup(S("UNIDADE"));
        inner.footer.heightMm = 5;
        inner.footer.add(Element::count({0, 0, 30, 5}, 1).formatted([](const QVariant &v) { return S("inner ") + v.toString(); }));
        VectorSource rows = servants();
        // Footers close from the inside out. From A to B the outer key stays true and only "inner
        // 2" prints; from B to C both keys change, so "inner 3" comes before "outer 5". The end of
        // the rows closes both groups in the same order.
        QCOMPARE(r.render(rows).texts(),
                 (QStringList{S("inner 2"), S("inner 3"), S("outer 5"), S("inner 1"), S("outer 1")}));
    }

    void detailThatDoesNotFitMovesToNextPage()
    {
        Report r = listReport();
        r.page = PageSetup::custom(100, 60, 5); // 50 mm of body, 10 of header, 6 of footer
        r.detail.heightMm = 7;
        VectorSource rows = names(12);
        const RenderedDocument doc = r.render(rows);
        // 34 mm of body per page: 4 rows of 7 mm each.
        QCOMPARE(doc.pageCount(), 3);
        QCOMPARE(doc.pageOf(S("N4")), 0);
        QCOMPARE(doc.pageOf(S("N5")), 1);
        QCOMPARE(doc.pageOf(S("N12")), 2);
        for (const Page &p : doc.pages)
            for (const TextItem &t : p.textItems())
                QVERIFY2(t.rect.bottom() <= 60 - 5 + 1e-6, qPrintable(t.text));
        QCOMPARE(doc.pages[1].texts().last(), S("Pág.: 2 de 3"));
    }

    void memoGrowsBandAndPushesElementsBelow()
    {
        Report r;
        r.page = PageSetup::a4(QPageLayout::Portrait, 10);
        r.detail.heightMm = 12;
        // The memo is the one element that grows with its text. The label at 6 mm starts below the
        // memo's 5 mm box and has to be pushed down, the label at x = 50 stands beside it and has
        // to stay, and the stretching box takes the final height of the band.
        r.detail.add(Element::memo({0, 0, 40, 5}, S("TEXTO")));
        r.detail.add(Element::label({0, 6, 40, 5}, S("abaixo")));
        r.detail.add(Element::label({50, 0, 40, 5}, S("ao lado")));
        r.detail.add(Element::box({0, 0, 100, 12}).stretching());
        const QString longText = S("palavra ").repeated(40).trimmed();
        VectorSource rows(QStringList{S("TEXTO")}, {{longText}, {S("curto")}});
        const RenderedDocument doc = r.render(rows);
        const QList<TextItem> items = doc.pages[0].textItems();
        QStringList memoLines;
        double lastMemoBottom = 0;
        for (const TextItem &t : items)
            if (t.text.startsWith(S("palavra"))) {
                memoLines << t.text;
                QVERIFY(textWidthMm(t.text, t.font) <= 40 + 1e-6);
                lastMemoBottom = t.rect.bottom();
            }
        QVERIFY(memoLines.size() > 3);
        // Wrapping drops the space at each line break, so joining the lines with one space has to
        // rebuild the 40 words exactly.
        QCOMPARE(memoLines.join(u' '), longText); // nothing lost or repeated
        const TextItem *below = doc.pages[0].findText(S("abaixo"));
        const TextItem *beside = doc.pages[0].findText(S("ao lado"));
        QVERIFY(below && beside);
        QVERIFY(below->rect.top() >= lastMemoBottom - 1e-6);
        // There is no page header, so the first band starts right at the top margin of 10 mm.
        QCOMPARE(beside->rect.top(), 10.0);
        // The second row starts below the grown first one, and the frame grew with it.
        const TextItem *second = doc.pages[0].findText(S("curto"));
        QVERIFY(second->rect.top() >= below->rect.bottom() - 1e-6);
        // The first box in item order belongs to the first row, the one with the long memo; the
        // second row draws its own frame later.
        const auto frame = std::find_if(doc.pages[0].items.cbegin(), doc.pages[0].items.cend(),
                                        [](const Item &it) { return std::holds_alternative<BoxItem>(it); });
        QVERIFY(frame != doc.pages[0].items.cend());
        QVERIFY(std::get<BoxItem>(*frame).rect.bottom() >= below->rect.bottom() - 1e-6);
    }

    void memoTallerThanPageSplitsBetweenLines()
    {
        Report r;
        // Below the margin and the 8 mm header, detail starts at 18 mm, and it ends at 80 - 10 =
        // 70 mm. The memo therefore has 52 mm on each page, and the position checks below use
        // these two limits.
        r.page = PageSetup::custom(100, 80, 10);
        r.pageHeader.heightMm = 8;
        r.pageHeader.add(Element::label({0, 0, 80, 5}, S("CABEÇALHO")));
        r.detail.heightMm = 5;
        r.detail.add(Element::memo({0, 0, 80, 5}, S("TEXTO")));
        QStringList lines;
        // Each line is short enough for the 80 mm box, so one source line comes out as one printed
        // item. The two lists can then be compared directly, and a line lost or repeated at a page
        // break would show.
        for (int i = 1; i <= 40; ++i)
            lines << S("linha %1").arg(i);
        VectorSource rows(QStringList{S("TEXTO")}, {{lines.join(u'\n')}});
        const RenderedDocument doc = r.render(rows);
        QVERIFY(doc.pageCount() >= 3);
        QStringList printed;
        for (const Page &p : doc.pages) {
            QCOMPARE(p.texts().first(), S("CABEÇALHO"));
            for (const TextItem &t : p.textItems()) {
                if (!t.text.startsWith(S("linha")))
                    continue;
                printed << t.text;
                QVERIFY(t.rect.top() >= 18 - 1e-6);
                QVERIFY(t.rect.bottom() <= 70 + 1e-6);
            }
        }
        QCOMPARE(printed, lines);
    }

    void richTextGrowsAndSplitsAcrossPages()
    {
        Report r;
        r.page = PageSetup::custom(100, 80, 10);
        r.detail.heightMm = 5;
        QString html = S("<p><b>Declaração</b></p>");
        for (int i = 1; i <= 30; ++i)
            html += S("<p>parágrafo %1</p>").arg(i);
        r.detail.add(Element::richText({0, 0, 80, 5}, html));
        r.summary.heightMm = 5;
        r.summary.add(Element::label({0, 0, 80, 5}, S("FIM")));
        // The element does not read field X. The single row is there so that the detail prints
        // once.
        VectorSource rows(QStringList{S("X")}, {{1}});
        const RenderedDocument doc = r.render(rows);
        QVERIFY(doc.pageCount() >= 2);
        QString all;
        double total = 0;
        for (const Page &p : doc.pages)
            for (const Item &it : p.items)
                if (const auto *rt = std::get_if<RichTextItem>(&it)) {
                    // The space keeps the last word of one page apart from the first word of the
                    // next. The count below also relies on it: it looks for "parágrafo 1 " with
                    // the space, because without it 10 to 19 would match as well.
                    all += rt->plainText + u' ';
                    total += rt->rect.height();
                    QVERIFY(rt->rect.bottom() <= 70 + 1e-6);
                }
        QVERIFY(all.startsWith(S("Declaração parágrafo 1 ")));
        QVERIFY(all.contains(S("parágrafo 30")));
        // Each paragraph appears exactly once: no line cut in two or repeated.
        for (int i = 1; i <= 30; ++i)
            QCOMPARE(all.count(S("parágrafo %1 ").arg(i)), 1);
        // The summary has to follow the last slice of the text, so it belongs on the last page and
        // not below an earlier slice.
        QCOMPARE(doc.pageOf(S("FIM")), doc.pageCount() - 1);
    }

    void labels_data()
    {
        // Column and row count from 0. Going down, label n stands in column (n - 1) / 8 and row (n
        // - 1) % 8, so N9 gives column 1, row 0. Going across, it is column (n - 1) % 4 and row (n
        // - 1) / 4, so N5 gives column 0, row 1. With 4 x 8 = 32 labels on a sheet, N33 opens the
        // second page either way.
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // Hanging-folder sheet: 4 columns of 8 labels.
        QTest::newRow("down, first") << true << S("N1") << 0 << 0 << 0;
        QTest::newRow("down, 8th ends column 1") << true << S("N8") << 0 << 0 << 7;
        QTest::newRow("down, 9th starts column 2") << true << S("N9") << 0 << 1 << 0;
        QTest::newRow("down, 32nd") << true << S("N32") << 0 << 3 << 7;
        QTest::newRow("down, 33rd on page 2") << true << S("N33") << 1 << 0 << 0;
        QTest::newRow("across, 2nd beside 1st") << false << S("N2") << 0 << 1 << 0;
        QTest::newRow("across, 5th starts row 2") << false << S("N5") << 0 << 0 << 1;
        QTest::newRow("across, 33rd on page 2") << false << S("N33") << 1 << 0 << 0;
    }
    void labels()
    {
        QFETCH(bool, down);
        QFETCH(QString, label);
        QFETCH(int, page);
        QFETCH(int, column);
        QFETCH(int, row);
        Report r;
        // The arguments start with top, bottom and left. The tiny bottom margin matters: 297 - 18
        // - 0.1 leaves 278.9 mm, and eight rows of 34.7 mm need 277.6. A bottom margin of 10 mm
        // would leave room for seven rows only.
        r.page = PageSetup::a4(QPageLayout::Portrait).margins(18, 0.1, 16, 10);
        r.columns.count = 4;
        r.columns.widthMm = 46;
        r.columns.down = down;
        r.detail.heightMm = 34.7;
        r.detail.add(Element::data({2, 3, 40, 5}, S("NOME")));
        VectorSource rows = names(40);
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].textItems().size(), 32);
        QCOMPARE(doc.pageOf(label), page);
        const TextItem *t = doc.pages[page].findText(label);
        QVERIFY(t);
        // Left margin, column offset, then the element's own 2 mm inside the label. For N9 going
        // down this is 16 + 46 + 2 = 64 mm, and its top is 18 + 0 + 3 = 21 mm.
        QCOMPARE(t->rect.left(), 16 + 46.0 * column + 2);
        QCOMPARE(t->rect.top(), 18 + 34.7 * row + 3);
    }

    void labelSheetWithExplicitColumnsAndTopSpace()
    {
        // Name labels: two columns at 4 and 111 mm from the paper's edge,
        // 13 mm left empty at the top, ten rows of 25.4 mm.
        Report r;
        r.page = PageSetup::letter().margins(0, 0, 4, 4);
        r.columns.count = 2;
        // Column starts are measured from the left margin of 4 mm, so the second one lies at 111
        // mm on the paper. They leave a gap of 6 mm between labels that are 101 mm wide.
        r.columns.leftsMm = {0, 107};
        r.columns.widthMm = 101;
        // Letter paper is 279.4 mm high. The space and ten rows take 13 + 254 = 267 mm, and an
        // eleventh row would need 292.4, so a sheet holds 20 labels.
        r.columns.topSpaceMm = 13;
        r.detail.heightMm = 25.4;
        r.detail.add(Element::data({5, 5.3, 93.7, 14.3}, S("NOME")).withFont(Font{S("Arial"), 16, true}).wrapped(false));
        VectorSource rows = names(21);
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages[0].textItems().size(), 20);
        const TextItem *n2 = doc.pages[0].findText(S("N2"));
        // N2 stands beside N1 because labels run across unless down is set.
        QCOMPARE(n2->rect.left(), 4 + 107 + 5.0);
        QCOMPARE(n2->rect.top(), 13 + 5.3);
        // N21 opens the second sheet, where the empty space at the top has to be left again.
        QCOMPARE(doc.pages[1].findText(S("N21"))->rect.top(), 13 + 5.3);
    }

    void beforePrintSeesLabelPosition()
    {
        Report r;
        r.columns.count = 2;
        r.columns.down = true;
        r.page = PageSetup::custom(100, 50, 0);
        r.detail.heightMm = 25;
        r.detail.add(Element::data({0, 0, 40, 5}, S("NOME")));
        r.detail.beforePrint = [](const RowContext &c, std::vector<Element> &els) {
            // Two columns of 50 mm with two rows each give four labels a page, and labelOnPage
            // counts from 1 on each page. N3 heads the second column and lands at 50 + 3; N5 is
            // first on page 2 and lands at 1. The shift must not pile up from label to label, or
            // N3 would be at 50 + 1 + 2 + 3.
            els[0].rect.translate(c.labelOnPage, 0); // move right by its position on the page
        };
        VectorSource rows = names(5);
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pages[0].findText(S("N3"))->rect.left(), 50 + 3.0);
        QCOMPARE(doc.pages[1].findText(S("N5"))->rect.left(), 1.0);
    }

    void rotatedTextKeepsItsBox()
    {
        Report r;
        r.detail.heightMm = 40;
        r.detail.add(Element::data({0, 0, 5, 30}, S("NOME")).rotated(90).withFont(Font::mono(9, true)));
        VectorSource rows = names(1);
        const RenderedDocument doc = r.render(rows);
        const TextItem t = doc.pages[0].textItems().first();
        QCOMPARE(t.rotation, 90);
        // Rotation turns the text inside its box and leaves the rectangle alone: it is the
        // designed 5 x 30 mm, moved by the 10 mm margins and with its sides not swapped.
        QCOMPARE(t.rect, QRectF(10, 10, 5, 30));
    }

    void callbacksHideAndReplaceTextPerRow()
    {
        // The sector is printed empty for some situations; the campus in capitals.
        Report r;
        r.detail.heightMm = 5;
        // The condition is asked for every row. Situation A is not in the list, so DIREÇÃO prints;
        // situation E is, so ENSINO is left out completely and no empty text takes its place in
        // the page's list.
        r.detail.add(Element::data({0, 0, 40, 5}, S("NOMESETOR")).visibleWhen([](const RowContext &c) {
            return !QStringList{S("I"), S("7"), S("E"), S("R"), S("F")}.contains(c.text(S("SITUACAO")));
        }));
        r.detail.add(Element::data({50, 0, 40, 5}, S("UNIDADE")).formatted(fmt::upper()));
        VectorSource rows(QStringList{S("NOMESETOR"), S("SITUACAO"), S("UNIDADE")},
                          {{S("DIREÇÃO"), S("A"), S("câmpus são josé")}, {S("ENSINO"), S("E"), S("reitoria")}});
        QCOMPARE(r.render(rows).texts(), (QStringList{S("DIREÇÃO"), S("CÂMPUS SÃO JOSÉ"), S("REITORIA")}));
    }

    void subReportPrintsChildRowsUnderEachMaster()
    {
        Report r;
        r.detail.heightMm = 5;
        r.detail.add(Element::data({0, 0, 40, 5}, S("NOME")));
        // Called once for each master row, with that row as context, and the renderer takes
        // ownership of the source it returns. For RUI, DEPS is 0, so the loop adds nothing and the
        // source is empty.
        SubReport &deps = r.addSubReport([](const RowContext &c) -> std::unique_ptr<RowSource> {
            QList<QVariantList> rows;
            for (int i = 1; i <= c.value(S("DEPS")).toInt(); ++i)
                rows << QVariantList{c.text(S("NOME")) + S("-dep%1").arg(i)};
            return std::make_unique<VectorSource>(QStringList{S("NOMEDEPENDENTE")}, rows);
        });
        deps.header.heightMm = 5;
        deps.header.add(Element::label({0, 0, 60, 5}, S("NOME DO DEPENDENTE")));
        deps.detail.heightMm = 5;
        deps.detail.add(Element::data({0, 0, 60, 5}, S("NOMEDEPENDENTE")));
        deps.detail.add(Element::data({70, 0, 30, 5}, S("NOME"))); // master field seen from a child row
        VectorSource rows(QStringList{S("NOME"), S("DEPS")}, {{S("ANA"), 2}, {S("RUI"), 0}});
        // ANA appears after each of her dependents because a field that the child source lacks is
        // looked up in the master row. RUI has no dependents, yet the header of the sub-report
        // still prints below him.
        QCOMPARE(r.render(rows).texts(),
                 (QStringList{S("ANA"), S("NOME DO DEPENDENTE"), S("ANA-dep1"), S("ANA"), S("ANA-dep2"), S("ANA"),
                              S("RUI"), S("NOME DO DEPENDENTE")}));
    }

    void emptySourceCanPrintOneBlankDetail_data()
    {
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QStringList>("texts");
        // The blank detail prints its label, while the data element has no row to read and adds no
        // text. That lets an empty form be printed for filling in by hand.
        QTest::newRow("blank card") << true << QStringList{S("T"), S("NOME SERVIDOR"), S("FIM")};
        QTest::newRow("no detail") << false << QStringList{S("T"), S("FIM")};
    }
    void emptySourceCanPrintOneBlankDetail()
    {
        QFETCH(bool, blank);
        QFETCH(QStringList, texts);
        Report r;
        r.blankDetailWhenEmpty = blank;
        r.title.heightMm = 5;
        r.title.add(Element::label({0, 0, 10, 5}, S("T")));
        r.detail.heightMm = 10;
        r.detail.add(Element::label({0, 0, 40, 4}, S("NOME SERVIDOR")));
        r.detail.add(Element::data({0, 4, 40, 5}, S("NOME")));
        r.summary.heightMm = 5;
        r.summary.add(Element::label({0, 0, 10, 5}, S("FIM")));
        VectorSource rows(QStringList{S("NOME")}, {});
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.texts(), texts);
    }

    void systemVariables()
    {
        Report r = listReport();
        // Date and time come from the printTime set in listReport, not from the clock. The value
        // replaces %1 in the given pattern; the time element below has no pattern and prints the
        // bare value.
        r.pageHeader.add(Element::system({0, 6, 60, 4}, SysVar::Date, S("Data: %1")));
        r.pageHeader.add(Element::system({60, 6, 60, 4}, SysVar::Time));
        r.pageHeader.add(Element::system({120, 6, 60, 4}, SysVar::PageNumber, S("Pág.: %1")));
        VectorSource rows = names(1);
        const QStringList t = r.render(rows).texts();
        QVERIFY(t.contains(S("Data: 05/03/2024")));
        QVERIFY(t.contains(S("14:07:09")));
        QVERIFY(t.contains(S("Pág.: 1")));
    }
    // What does not fit its box is listed; what shrinks or wraps to fit is not.
    void overflowsAreListed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("overflows");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("lines"); // 0: more than one
        QTest::addColumn<double>("pointSize"); // -1: smaller than 9, not below 6
        const QString longo = S("MARIA DA CONCEIÇÃO DOS SANTOS PEREIRA DE ALBUQUERQUE");
        // kind 0: data 30 x 5 mm, 9 pt; 1: same, shrinking to 6 pt; 2: shrinking to 6 pt then
        // wrapping and growing; 3: wrapping memo that may not grow (2 lines); 4: rotated
        // 90 degrees in 5 x 20 mm; 5: rich text that may not grow, 5 mm high.
        QTest::newRow("short fits") << 0 << S("ANA") << 0 << false << 1 << 9.0;
        QTest::newRow("long is cut") << 0 << longo << 1 << false << 1 << 9.0;
        QTest::newRow("a bit long shrinks") << 1 << S("ANA MARIA DE SOUZA") << 0 << false << 1 << -1.0;
        QTest::newRow("too long even at the floor") << 1 << longo << 1 << false << 1 << 6.0;
        QTest::newRow("too long wraps at the floor") << 2 << longo << 0 << false << 0 << 6.0;
        // The vertical column is compared only when an overflow is expected, so its value has no
        // effect in this row.
        QTest::newRow("memo within its lines") << 3 << S("UMA DUAS") << 0 << true << 1 << 9.0;
        QTest::newRow("memo below its box") << 3 << longo + S(" ") + longo << 1 << true << 2 << 9.0;
        QTest::newRow("rotated too long") << 4 << longo << 1 << false << 1 << 9.0;
        // Rich text leaves the test before the checks on lines and point size, so the last two
        // values of this row are not used.
        QTest::newRow("rich text too tall") << 5 << longo + S("<br>") + longo << 1 << true << 0 << 9.0;
    }
    void overflowsAreListed()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, overflows);
        QFETCH(bool, vertical);
        QFETCH(int, lines);
        QFETCH(double, pointSize);
        Report r;
        r.detail.heightMm = 8;
        const QRectF box(20, 1, 30, 5);
        Element e = Element::data(box, S("T")).withFont(Font::sans(9));
        switch (kind) {
        case 1: e.shrinkToFit(6); break;
        case 2: e.shrinkToFit(6).wrapped(true); break;
        // The argument of wrapped tells whether the element may grow, not whether it wraps. With
        // false the text still breaks into lines, but the box stays 8 mm high, which is room for
        // two lines at 9 pt; what is left over is reported as a vertical overflow.
        case 3: e = Element::memo({20, 1, 30, 8}, S("T")).withFont(Font::sans(9)).wrapped(false); break;
        case 4: e = Element::data({20, 1, 5, 20}, S("T")).withFont(Font::sans(9)).rotated(90); break;
        // Setting the field makes the rich text come from column T, like the text of the other
        // kinds. Growing is on unless it is turned off here, and an element that grows would have
        // nothing to report.
        case 5: e = Element::richText(box, QString()).withFont(Font::sans(9)); e.field = S("T"); e.grows = false; break;
        }
        r.detail.add(e);
        // A neighbour that fits, ending 5 mm before the tested box. It must not add an overflow of
        // its own, and it is filtered out before the items are counted.
        r.detail.add(Element::label({0, 1, 15, 5}, S("NOME:")));
        VectorSource rows(QStringList{S("T")}, {{text}});
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.overflows.size(), overflows);
        if (overflows) {
            const Overflow &o = doc.overflows.first();
            QCOMPARE(o.page, 0);
            QCOMPARE(o.text.contains(S("MARIA")), true);
            // Tells which direction ran out: the height for the memo and the rich text, the length
            // of the line for the others, including the rotated one.
            QCOMPARE(o.vertical, vertical);
            QVERIFY(o.neededMm > o.availableMm);
            QCOMPARE(o.rect.topLeft(), QPointF(10 + 20, 10 + 1)); // default margins of 10 mm
        }
        QList<TextItem> items;
        for (const TextItem &t : doc.pages[0].textItems())
            if (t.text != S("NOME:"))
                items << t;
        if (kind == 5)
            return;
        if (lines > 0)
            QCOMPARE(items.size(), lines);
        else
            QVERIFY(items.size() > 1);
        if (pointSize > 0)
            QCOMPARE(items.first().font.pointSize, pointSize);
        else
            QVERIFY(items.first().font.pointSize < 9 && items.first().font.pointSize >= 6);
        if (overflows == 0)
            for (const TextItem &t : items)
                QVERIFY2(textWidthMm(t.text, t.font) <= t.rect.width() + 1e-6 || t.rotation != 0, qPrintable(t.text));
        if (kind == 2) // the band grew to hold both lines
            QVERIFY(items.last().rect.bottom() > 10 + 6);
    }

    // A data field of the page header shows the current row on every page,
    // the first one included.
    void pageHeaderFieldsShowOnTheFirstPage()
    {
        Report r = listReport();
        r.pageHeader.add(Element::data({100, 0, 60, 5}, S("NOME")).computed([](const RowContext &c) {
            return S("desde ") + c.text(S("NOME"));
        }));
        VectorSource rows = names(120);
        const RenderedDocument doc = r.render(rows);
        QVERIFY(doc.pageCount() >= 2);
        // The header is laid out before the first detail, so the first row must already be current
        // by then, or this text would have no name in it. Index 1 is the element just added, right
        // after the title RELAÇÃO.
        QCOMPARE(doc.pages[0].texts().value(1), S("desde N1"));
        QVERIFY(doc.pages[1].texts().value(1).startsWith(S("desde N")));
        // With 52 rows to a page the header of page 2 has to show a later row. The test does not
        // say which one, just that it is no longer N1.
        QVERIFY(doc.pages[1].texts().value(1) != S("desde N1"));
    }

    // Groups of 10 mm per row plus a 10 mm header, on pages with 100 mm of body.
    void keepTogetherMovesAGroupThatDoesNotFit_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QList<int>>("headerPages");
        QTest::addColumn<int>("pages");
        // A group of n rows takes 10 + 10n mm. Here 40 + 50 = 90 mm fits on one page. Sizes 5 and
        // 4 need 60 + 50 = 110 mm, so the second group either moves whole or, without the option,
        // leaves its header and three rows on the first page.
        QTest::newRow("fits, stays") << QList<int>{3, 4} << true << QList<int>{0, 0} << 1;
        QTest::newRow("second moves whole") << QList<int>{5, 4} << true << QList<int>{0, 1} << 2;
        QTest::newRow("without the option it splits") << QList<int>{5, 4} << false << QList<int>{0, 0} << 2;
        // Twelve rows need 130 mm and fit on no page. The group still starts a new one, which
        // takes the header and nine rows, and the other three go to a third page.
        QTest::newRow("taller than a page starts a page") << QList<int>{2, 12} << true << QList<int>{0, 1} << 3;
        // This group does not fit either, but it is already at the top of a page. Moving it would
        // gain nothing and leave an empty page behind, so it stays and splits.
        QTest::newRow("first of the page stays") << QList<int>{12} << true << QList<int>{0} << 2;
    }
    void keepTogetherMovesAGroupThatDoesNotFit()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, keep);
        QFETCH(QList<int>, headerPages);
        QFETCH(int, pages);
        Report r;
        r.page = PageSetup::custom(100, 120, 10);
        r.detail.heightMm = 10;
        r.detail.add(Element::data({0, 0, 60, 10}, S("NOME")));
        Group &g = r.addGroup(S("G"));
        g.keepTogether = keep;
        g.header.heightMm = 10;
        g.header.add(Element::data({0, 0, 60, 10}, S("G")).computed([](const RowContext &c) {
            return S("GRUPO ") + c.text(S("G"));
        }));
        QList<QVariantList> data;
        for (int i = 0; i < sizes.size(); ++i)
            for (int k = 0; k < sizes[i]; ++k)
                data << QVariantList{i, S("R%1.%2").arg(i).arg(k)};
        VectorSource rows(QStringList{S("G"), S("NOME")}, data);
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pageCount(), pages);
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(doc.pageOf(S("GRUPO %1").arg(i)), headerPages[i]);
            // Every row is printed once, in order.
            QCOMPARE(doc.texts().count(S("R%1.0").arg(i)), 1);
        }
        QStringList expected;
        for (const QVariantList &d : data)
            expected << d[1].toString();
        QStringList seen;
        // Group headers begin with G, so the first letter is enough to pick out the detail rows.
        // Comparing the whole list catches rows that are lost, repeated or out of order around a
        // moved group.
        for (const QString &t : doc.texts())
            if (t.startsWith(u'R'))
                seen << t;
        QCOMPARE(seen, expected);
    }

    void repeatedGroupHeaderOnTheNextPage_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeated") << true;
        QTest::newRow("not asked") << false;
    }
    void repeatedGroupHeaderOnTheNextPage()
    {
        QFETCH(bool, repeat);
        Report r = listReport();
        Group &g = r.addGroup(S("UNIDADE"));
        g.repeatHeader = repeat;
        g.header.heightMm = 6;
        g.header.add(Element::data({0, 0, 60, 5}, S("UNIDADE")).computed([](const RowContext &c) {
            return S("Unidade: ") + c.text(S("UNIDADE"));
        }));
        QList<QVariantList> data;
        // The first page holds the 6 mm group header and 51 rows, so NORTE runs on for nine more
        // rows on page 2 and SUL starts below them. This puts a continued group and a new one on
        // the same page.
        for (int i = 0; i < 70; ++i)
            data << QVariantList{i < 60 ? S("NORTE") : S("SUL"), S("P%1").arg(i)};
        VectorSource rows(QStringList{S("UNIDADE"), S("NOME")}, data);
        const RenderedDocument doc = r.render(rows);
        QCOMPARE(doc.pageCount(), 2);
        const QStringList p2 = doc.pages[1].texts();
        // Right below the page header, before the first row of the page.
        QCOMPARE(p2.value(1) == S("Unidade: NORTE"), repeat);
        QCOMPARE(p2.count(S("Unidade: NORTE")), repeat ? 1 : 0);
        // SUL begins on this page, so its header prints once whether or not headers are repeated.
        QCOMPARE(p2.count(S("Unidade: SUL")), 1);
        QCOMPARE(doc.pages[0].texts().count(S("Unidade: NORTE")), 1);
    }

    // Sums are exact decimals; two decimals print the Brazilian way.
    void sumsAreExactDecimals_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("total");
        QTest::newRow("tenths as server text") << QVariantList{S("0.1"), S("0.1"), S("0.1")} << S("0,30");
        // The total has 18 significant digits. Near 1.2 quadrillion, neighbouring doubles lie 0.25
        // apart, so adding 0.01 in a double would change nothing.
        QTest::newRow("beyond a double's digits")
            << QVariantList{S("1234567890123456.78"), S("0.01")} << S("1.234.567.890.123.456,79");
        // The null adds nothing, and 4999.995 + 1 = 5000.995 lies halfway between 5000.99 and
        // 5001.00. The even last digit wins, which here means rounding up.
        QTest::newRow("decimals, integers and nulls")
            << QVariantList{QVariant::fromValue(*rh::Decimal::deTexto(u"4999.995")), 1, QVariant()} << S("5.001,00");
        // Halfway again, but this time the even neighbour is the lower one: 0.12 and not 0.13.
        QTest::newRow("half to even") << QVariantList{S("0.125")} << S("0,12");
        QTest::newRow("negative") << QVariantList{S("-5000"), S("1.5")} << S("-4.998,50");
    }
    void sumsAreExactDecimals()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, total);
        Report r;
        r.detail.heightMm = 5;
        r.detail.add(Element::data({0, 0, 40, 5}, S("VALOR")));
        Group &g = r.addGroup(S("G"));
        g.footer.heightMm = 5;
        g.footer.add(Element::sum({0, 0, 60, 5}, S("VALOR"), 0).formatted(fmt::number(2)));
        r.summary.heightMm = 5;
        r.summary.add(Element::sum({0, 0, 60, 5}, S("VALOR")).formatted(fmt::number(2)));
        QList<QVariantList> data;
        for (const QVariant &v : values)
            data << QVariantList{1, v};
        VectorSource rows(QStringList{S("G"), S("VALOR")}, data);
        const QStringList t = r.render(rows).texts();
        // All rows share one group, so the group footer and the summary add up the same values.
        // They are the last two texts because this report has no page footer.
        QCOMPARE(t.mid(t.size() - 2), (QStringList{total, total}));
    }

    void sumOfTextThatIsNoNumberIsRefused()
    {
        Report r;
        r.summary.heightMm = 5;
        r.summary.add(Element::sum({0, 0, 60, 5}, S("VALOR")));
        // The first row is a good number, so the error has to come from the second one. Skipping
        // the bad text or counting it as zero would print a believable but wrong 10,00.
        VectorSource rows(QStringList{S("VALOR")}, {{S("10.00")}, {S("dez reais")}});
        try {
            r.render(rows);
            // Reached only when render throws nothing. The message has to give both the column and
            // the value, so that the faulty row can be found.
            QFAIL("no error");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(S("dez reais")) && e.message().contains(S("VALOR")), qPrintable(e.message()));
        }
    }

    // Latin-1 texts are measured from their characters and pairs; the result must be
    // the width the shaper gives the whole text, or columns sized from it would cut.
    void summedWidthsEqualShapedWidths_data()
    {
        QTest::addColumn<Font>("font");
        QTest::newRow("sans 7") << Font::sans(7);
        QTest::newRow("sans 8 bold") << Font::sans(8, true);
        QTest::newRow("sans 9 italic") << Font{S("Arial"), 9, false, true, false};
        QTest::newRow("serif 11") << Font::serif(11);
        QTest::newRow("mono 8") << Font::mono(8);
        QTest::newRow("tahoma 8") << Font{S("Tahoma"), 8, false, false, false};
    }
    void summedWidthsEqualShapedWidths()
    {
        QFETCH(Font, font);
        // The samples hold pairs that kerning draws together (AV, To, Wa, T.), letters that a font
        // may join (fi, fl, ff), accents and signs, spaces at both ends, and single characters,
        // which have no pair at all.
        QStringList texts = {S("JOSÉ DA SILVA"), S("AVENIDA TRÊS DE MAIO, 1.234 - APTO 12"), S("Wagner Tavares"),
                             S("To Yvonne"), S("fina flor office affluent fjord"), S("«LT» ¿Qué? ÀÉÎÕÜ ç ñ ÿ ß"),
                             S("R$ 1.234,56"), S("a.b@ifxx.edu.br"), S("  espaços  "), S("."), S("V"),
                             S("W.A. T.Y. P.J. L'A"), S("123.456.789-00"), S("(83) 99999-0000")};
        // Pseudo-random texts over the printable Latin-1 letters, stable from run to run.
        quint32 seed = 12345;
        const QString alphabet = S("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-/()'ÁÂÃÇÉÊÍÓÔÕÚàáâãçéêíóôõú°ª");
        for (int i = 0; i < 500; ++i) {
            QString t;
            // The product wraps modulo 2^32, and the shift takes the upper 16 bits because the low
            // bits of such a generator repeat quickly. The value is never negative, so the length
            // lies between 1 and 40 and the index below stays inside the alphabet.
            const int len = 1 + int((seed = seed * 1103515245 + 12345) >> 16) % 40;
            for (int k = 0; k < len; ++k)
                t += alphabet.at(int((seed = seed * 1103515245 + 12345) >> 16) % alphabet.size());
            texts << t;
        }
        for (const QString &t : texts)
            QVERIFY2(textWidthMm(t, font) == shapedWidthMm(t, font),
                     qPrintable(S("%1: %2 != %3").arg(t).arg(textWidthMm(t, font), 0, 'g', 17).arg(shapedWidthMm(t, font), 0, 'g', 17)));
    }

    // Pages are kept packed; every item must come back exactly as it was laid out.
    void packedPagesGiveBackEveryItem()
    {
        Page page;
        // A float keeps about 7 digits, so 10.123456789 would come back changed if positions were
        // packed as floats.
        TextItem t1{QRectF(10.123456789, 20.5, 33.3, 4.2), S("JOSÉ DA SILVA"), Font::sans(7.5, true),
                    Qt::AlignRight | Qt::AlignVCenter, 0, Qt::black};
        // Covers text beyond Latin-1, with an emoji that takes two UTF-16 units, and a colour that
        // is partly transparent. The next item has an empty text and another rotation.
        TextItem t2{QRectF(0.1, 0.2, 0.3, 0.4), S("Ação ₂ 日本 🙂"), Font::serif(11), Qt::AlignLeft, 90,
                    QColor(10, 20, 30, 40)};
        TextItem t3{QRectF(1, 2, 3, 4), QString(), Font::mono(8, false), Qt::AlignHCenter, 270, Qt::red};
        // The kinds are mixed on purpose: items have to come back in this order and not sorted by
        // kind. The checks below rely on it, with the line at index 1, the box at 3 and the image
        // at 5.
        page.items << t1 << LineItem{QPointF(1.5, 2.5), QPointF(200.25, 2.5), 0.35, Qt::blue} << t2
                   << BoxItem{QRectF(5, 6, 7, 8), 0.5, Qt::black, QColor(200, 200, 200)} << t3;
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::green);
        page.items << ImageItem{QRectF(9, 9, 9, 9), img} << BarcodeItem{QRectF(1, 1, 5, 5), S("123"), {QRectF(1, 1, 0.2, 5)}};

        PageList list;
        list.append(page);
        list.append(Page());
        QCOMPARE(list.size(), qsizetype(2));
        const Page &back = list.at(0);
        QCOMPARE(back.items.size(), page.items.size());
        const QList<TextItem> a = page.textItems(), b = back.textItems();
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(b[i].rect, a[i].rect);
            QCOMPARE(b[i].rect.x(), a[i].rect.x()); // not rounded through float
            QCOMPARE(b[i].text, a[i].text);
            QVERIFY(b[i].font == a[i].font);
            QCOMPARE(b[i].alignment, a[i].alignment);
            QCOMPARE(b[i].rotation, a[i].rotation);
            QCOMPARE(b[i].color, a[i].color);
        }
        const auto &l = std::get<LineItem>(back.items[1]);
        QCOMPARE(l.from, QPointF(1.5, 2.5));
        QCOMPARE(l.to, QPointF(200.25, 2.5));
        QCOMPARE(l.widthMm, 0.35);
        QCOMPARE(l.color, QColor(Qt::blue));
        const auto &x = std::get<BoxItem>(back.items[3]);
        QCOMPARE(x.rect, QRectF(5, 6, 7, 8));
        QCOMPARE(x.fill, QColor(200, 200, 200));
        QCOMPARE(std::get<ImageItem>(back.items[5]).image, img);
        QCOMPARE(back.barcodes().value(0).data, S("123"));
        QVERIFY(list.at(1).items.isEmpty());

        // A copy is independent of later changes to the original.
        PageList copy = list;
        Page other;
        other.items << TextItem{QRectF(0, 0, 1, 1), S("OUTRA"), Font::sans(9), Qt::AlignLeft, 0, Qt::black};
        list.replace(0, other);
        QCOMPARE(list.at(0).texts(), QStringList{S("OUTRA")});
        QCOMPARE(copy.at(0).texts(), page.texts());

        // A reference to a page stays valid while other pages are looked at.
        PageList many;
        for (int i = 0; i < 100; ++i) {
            Page p;
            p.items << TextItem{QRectF(0, 0, 1, 1), QString::number(i), Font::sans(9), Qt::AlignLeft, 0, Qt::black};
            many << p;
        }
        // A list that kept just the last page unpacked would overwrite the one this refers to. The
        // loop reads 19 other pages before looking at it again.
        const Page &first = many.first();
        for (int i = 1; i < 20; ++i)
            QCOMPARE(many[i].texts(), QStringList{QString::number(i)});
        QCOMPARE(first.texts(), QStringList{S("0")});
        int n = 0;
        for (const Page &p : many)
            QCOMPARE(p.texts(), QStringList{QString::number(n++)});
        QCOMPARE(n, 100);
    }

    // "Pág.: N de M" reads the total on every page, also when a page is read again later.
    void pageCountOnEveryPage()
    {
        VectorSource rows = names(150);
        const RenderedDocument doc = listReport().render(rows);
        QVERIFY(doc.pageCount() > 2);
        const QString total = QString::number(doc.pageCount());
        // 150 rows at 52 a page make three pages. They are read from last to first, so the total
        // must not depend on the pages being visited in order.
        for (int i = doc.pageCount() - 1; i >= 0; --i)
            QVERIFY2(doc.pages[i].texts().contains(S("Pág.: %1 de %2").arg(i + 1).arg(total)), qPrintable(doc.pages[i].texts().join(u'|')));
        const RenderedDocument copy = doc;
        // On the last page the number equals the total, so one argument fills both places. The
        // copy has to know the total as well.
        QVERIFY(copy.pages.last().texts().contains(S("Pág.: %1 de %1").arg(total)));
    }

    void barcodeRefusesWhatCode39CannotEncode_data()
    {
        QTest::addColumn<QString>("data");
        // What the message must quote besides the whole value. For abc123 that is all three
        // letters together and not just the first, while the digits are not at fault.
        QTest::addColumn<QString>("named");
        QTest::newRow("lower case") << S("abc123") << S("abc");
        QTest::newRow("accent") << S("JOÃO") << S("Ã");
        // Code 39 marks the start and the end of a code with an asterisk, so one inside the data
        // would be read as the end.
        QTest::newRow("asterisk, the start sign") << S("12*34") << S("*");
        QTest::newRow("line break") << S("12\n34") << S("\n");
    }
    void barcodeRefusesWhatCode39CannotEncode()
    {
        QFETCH(QString, data);
        QFETCH(QString, named);
        Report r;
        r.detail.heightMm = 15;
        r.detail.add(Element::barcode39({0, 0, 80, 12}, S("COD")));
        // The first row can be encoded, so the error has to come from the second one.
        VectorSource rows(QStringList{S("COD")}, {{S("OK-123")}, {data}});
        try {
            r.render(rows);
            QFAIL("no error");
        } catch (const BarcodeError &e) {
            QVERIFY2(e.message().contains(data) && e.message().contains(named), qPrintable(e.message()));
        }
        // The same Report is used again after the error and has to work with good rows. The value
        // holds all seven signs that Code 39 has besides digits and capitals: hyphen, space,
        // dollar, slash, plus, percent and full stop.
        VectorSource good(QStringList{S("COD")}, {{S("OK-123 $/+%.")}});
        QCOMPARE(r.render(good).pages[0].barcodes().size(), 1);
    }
};
RH_TEST(TstLayout)
#include "tst_layout.moc"
