#pragma once
// Definition of a banded report. Build a Report, fill its bands with
// elements (positions in millimetres relative to the band's top-left corner,
// which sits on the left margin or on the left of the label column), then
// render() it over a row source into a RenderedDocument; see output.h to
// preview, print or write it as PDF.
//
//     Report r;
//     r.page = PageSetup::a4(QPageLayout::Portrait, 6.35);
//     r.pageHeader.heightMm = 12;
//     r.pageHeader.add(Element::label({0, 0, 197, 6}, QStringLiteral("SERVIDORES"))
//                          .withFont(Font::sans(12, true)).aligned(Qt::AlignHCenter));
//     r.detail.heightMm = 5;
//     r.detail.add(Element::count({0, 0, 10, 5}, 0));            // ORD from 1 in each group
//     r.detail.add(Element::data({12, 0, 90, 5}, QStringLiteral("NOME")));
//     Group &g = r.addGroup(QStringLiteral("UNIDADE"));
//     g.newPage = true;
//     g.footer.heightMm = 6;
//     g.footer.add(Element::count({0, 0, 40, 5}));
//     r.pageFooter.heightMm = 6;
//     r.pageFooter.add(Element::system({150, 1, 47, 4}, SysVar::PageNofM, QStringLiteral("Pág.: %1 de %2")));
//     SqlCursorSource rows(db, QStringLiteral("SELECT ... WHERE CODUNIDADE = :u"), {{"u", 3}});
//     RenderedDocument doc = r.render(rows);
#include "platform/decimal/decimal.h"
#include "platform/report/rendered.h"
#include "platform/report/rowsource.h"
#include "platform/report/units.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace rh::report {

struct PageSetup
{
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double topMm = 10, bottomMm = 10, leftMm = 10, rightMm = 10;

    static PageSetup a4(QPageLayout::Orientation o = QPageLayout::Portrait, double marginMm = 6.35);
    static PageSetup letter(QPageLayout::Orientation o = QPageLayout::Portrait, double marginMm = 6.35);
    // Paper of this width and height in millimetres (wider than high: landscape).
    static PageSetup custom(double widthMm, double heightMm, double marginMm = 0);
    PageSetup &margins(double top, double bottom, double left, double right);

    QSizeF paperMm() const;             // oriented
    double contentWidthMm() const { return paperMm().width() - leftMm - rightMm; }
};

// What callbacks of elements and bands see while a band is being laid out.
struct RowContext
{
    const Row *row = nullptr;           // current row (master row inside page bands)
    const Row *master = nullptr;        // master row, inside a sub-report
    int pageNumber = 1;
    int recordNumber = 0;               // 1-based detail row of the whole report
    int labelOnPage = 0;                // 1-based position of a label on its page (column layouts)
    int column = 0;                     // 0-based label column
    const std::vector<std::vector<Decimal>> *sums = nullptr;
    const std::vector<int> *counts = nullptr;
    const std::vector<QString> *sumFields = nullptr;

    // Value of the current row, falling back to the master row.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    // Rows counted so far in a group level (0 = outermost), or the whole
    // report with level -1.
    int count(int level = -1) const;
    // Exact sum of a field (nulls left out) in a group level or, with -1,
    // the whole report.
    Decimal sum(const QString &field, int level = -1) const;
};

// Data a report cannot print as asked: a bar code whose text Code 39 cannot
// encode. message() says which value and why; windows show it as they show
// any data error.
class BarcodeError : public DataError
{
public:
    explicit BarcodeError(const QString &message) : DataError(message) {}
};

enum class SysVar { Date, Time, DateTime, PageNumber, PageCount, PageNofM };

struct Element
{
    enum class Kind { Label, Data, Memo, RichText, Image, Line, Box, Barcode, System, Sum, Count };

    Kind kind = Kind::Label;
    QRectF rect;                        // mm, relative to the band (a line runs from topLeft to bottomRight)
    QString text;                       // label text; html of rich text; format of PageNofM ("%1 de %2")
    QString field;                      // data, memo, image, bar code and sum field
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int rotation = 0;                   // 0, 90 or 270 degrees (text only)
    bool wordWrap = false;
    bool grows = false;                 // band grows to fit the wrapped text
    double minPointSize = 0;            // > 0: a text wider than its box is printed smaller, down to this size
    bool stretchWithBand = false;       // boxes and lines follow the band's growth
    double penWidthMm = 0.2;
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
    QImage picture;
    bool keepAspect = true;
    double moduleWidthMm = 0;           // bar code narrow bar; 0 fits the rect's width
    SysVar sysVar = SysVar::Date;
    int scope = -1;                     // sum/count: group level, -1 whole report

    std::function<QString(const QVariant &)> formatter;           // data text
    std::function<QString(const RowContext &)> textFn;            // replaces the text/value
    std::function<bool(const RowContext &)> visibleFn;
    std::function<void(QTextDocument &, const RowContext &)> documentFn; // fills a rich text

    static Element label(const QRectF &r, const QString &text);
    static Element data(const QRectF &r, const QString &field);
    // Wrapping text of a field that grows its band.
    static Element memo(const QRectF &r, const QString &field);
    // Wrapping text given as is (or by textFn) that grows its band.
    static Element memoText(const QRectF &r, const QString &text);
    // HTML (or a document filled by documentFn) that grows its band.
    static Element richText(const QRectF &r, const QString &html);
    static Element image(const QRectF &r, const QImage &img, bool keepAspect = true);
    // Picture bytes (PNG, JPEG, BMP) from a field.
    static Element imageField(const QRectF &r, const QString &field, bool keepAspect = true);
    static Element line(const QPointF &from, const QPointF &to, double widthMm = 0.2);
    static Element box(const QRectF &r, double penWidthMm = 0.2);
    // Code 39 without check digit and without human-readable text.
    static Element barcode39(const QRectF &r, const QString &field, double moduleWidthMm = 0);
    static Element system(const QRectF &r, SysVar v, const QString &format = {});
    static Element sum(const QRectF &r, const QString &field, int level = -1);
    // Rows counted in a group level (-1: whole report); in a detail band this
    // is the running number of the row.
    static Element count(const QRectF &r, int level = -1);

    Element &withFont(const Font &f) { font = f; return *this; }
    Element &aligned(Qt::Alignment a);
    Element &rotated(int degrees) { rotation = degrees; return *this; }
    Element &formatted(std::function<QString(const QVariant &)> f) { formatter = std::move(f); return *this; }
    Element &computed(std::function<QString(const RowContext &)> f) { textFn = std::move(f); return *this; }
    Element &visibleWhen(std::function<bool(const RowContext &)> f) { visibleFn = std::move(f); return *this; }
    Element &wrapped(bool grow = true) { wordWrap = true; grows = grow; return *this; }
    // A text too wide for its box is printed in a smaller font, in steps of
    // half a point down to `floorPt`. Combined with wrapped(), a text still
    // too wide at the floor is wrapped (in the floor size).
    Element &shrinkToFit(double floorPt) { minPointSize = floorPt; return *this; }
    Element &stretching() { stretchWithBand = true; return *this; }
    Element &withPen(double mm) { penWidthMm = mm; return *this; }
    Element &withFill(const QColor &c) { fill = c; return *this; }
    Element &withColor(const QColor &c) { color = c; return *this; }
    Element &document(std::function<void(QTextDocument &, const RowContext &)> f) { documentFn = std::move(f); return *this; }
};

struct Band
{
    double heightMm = 0;
    std::vector<Element> elements;
    std::function<bool(const RowContext &)> visibleFn;
    // Last word before a row's band is laid out: may move, hide or change
    // elements of this copy (per-label offsets and the like).
    std::function<void(const RowContext &, std::vector<Element> &)> beforePrint;

    // The reference is valid until the next add().
    Element &add(Element e) { elements.push_back(std::move(e)); return elements.back(); }
    bool isEmpty() const { return heightMm <= 0 && elements.empty(); }
};

// Label sheets: the detail band is printed in columns, across (row by row)
// or down (column by column).
struct ColumnLayout
{
    int count = 1;
    double widthMm = 0;                 // column width (0: content width / count)
    double spacingMm = 0;
    QList<double> leftsMm;              // explicit column offsets from the left margin
    bool down = false;
    double topSpaceMm = 0;              // empty band at the top of each page's columns

    double width(double contentWidthMm) const;
    // Offset of a column from the left margin.
    double left(int column, double contentWidthMm) const;
};

struct Group
{
    QString field;                                    // break when this field changes...
    std::function<QVariant(const Row &)> key;         // ...or when this value changes
    Band header;
    Band footer;
    bool newPage = false;                             // each group after the first starts a page
    bool keepHeaderWithDetail = true;
    // The whole group (header, rows, footer) moves to the next page when it
    // does not fit the rest of this one; a group taller than a page still
    // starts on a page of its own and then flows.
    bool keepTogether = false;
    // The header is printed again at the top of every page the group runs
    // onto (below the page header).
    bool repeatHeader = false;

    QVariant keyOf(const Row &r) const { return key ? key(r) : r.value(field); }
};

// Receives each page as soon as it is laid out (0-based index), so that a
// document of any length is written without being held whole.
using PageSink = std::function<void(Page &&page, int index)>;

// Child rows printed under each master detail row (a servant's dependants).
struct SubReport
{
    std::function<std::unique_ptr<RowSource>(const RowContext &master)> source;
    Band header;                                      // printed even without child rows
    Band detail;
    Band footer;
};

class Report
{
public:
    PageSetup page;
    Band title;                                       // once, at the top of the first page
    Band pageHeader;
    Band pageFooter;
    Band detail;
    Band summary;                                     // once, after the last row
    ColumnLayout columns;
    std::vector<Group> groups;                        // outermost first
    std::vector<SubReport> subReports;                // after each detail row, in order
    bool pageHeaderOnFirstPage = true;
    bool blankDetailWhenEmpty = false;                // an empty source prints one blank detail
    QDateTime printTime;                              // date/time variables (default: when rendered)

    Group &addGroup(const QString &field);
    Group &addGroup(std::function<QVariant(const Row &)> key);
    SubReport &addSubReport(std::function<std::unique_ptr<RowSource>(const RowContext &)> source);

    // Lays the report out; throws DataError when the source fails.
    RenderedDocument render(RowSource &rows) const;
    // Lays the report out handing each page to `sink` as soon as it is done;
    // the document returned holds paper, page count and overflows but empty
    // pages. For reports without the page-count variable (it prints as "?").
    RenderedDocument render(RowSource &rows, const PageSink &sink) const;
};

} // namespace rh::report
