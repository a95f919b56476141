/*
 * Lays a report out into pages in one pass over its rows. Engine::run finds the group breaks and
 * sends bands through build, which gives an Instance in band coordinates; place puts it on the
 * open page, splitting it or starting a new page when it does not fit. Bands of a group kept
 * together wait in m_pending until flushKept, and details in columns go through placeLabel. Page
 * numbers are filled in when items reach a page. A closed page goes to the sink if there is one,
 * otherwise into the document.
 */
#include "platform/report/layout.h"

#include "platform/report/barcode.h"
#include "platform/report/format.h"
#include "platform/report/measure.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rh::report {

namespace {

// Tolerance in millimetres for sums of doubles, so that a band exactly filling the page is not
// pushed to the next one by rounding.
constexpr double kEps = 1e-6;
// Stand-ins for the page number and page count, replaced when the page (or
// the whole document) is known.
constexpr QChar kPageNo(0xE000);
constexpr QChar kPageCount(0xE001);

struct Span
{
    double top, bottom;
};

// A band laid out for one row, in millimetres from its own top-left corner.
struct Instance
{
    double height = 0;
    QList<Item> items;
    QList<Span> keep; // never cut inside these (text lines, pictures, bar codes)
    QList<Overflow> overflows; // texts printed cut, in band coordinates
};

// Text as it will be printed, for measuring: page numbers are not known yet.
QString measurable(const QString &text)
{
    // Each marker is measured as three digits, so a fitted text has room for numbers up to 999.
    if (!text.contains(kPageNo) && !text.contains(kPageCount))
        return text;
    QString t = text;
    return t.replace(kPageNo, QLatin1String("000")).replace(kPageCount, QLatin1String("000"));
}

// Characters Code 39 encodes (without its full-ASCII extension).
bool code39Encodes(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || QStringView(u" -.$/+%").contains(c);
}

void offsetItem(Item &item, double dx, double dy)
{
    // A bar code holds its bars as separate rectangles, which have to move along with its frame.
    std::visit(
        [dx, dy](auto &it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                it.from += QPointF(dx, dy);
                it.to += QPointF(dx, dy);
            } else if constexpr (std::is_same_v<T, BarcodeItem>) {
                it.rect.translate(dx, dy);
                for (QRectF &b : it.bars)
                    b.translate(dx, dy);
            } else {
                it.rect.translate(dx, dy);
            }
        },
        item);
}

// Finds the lowest cut, at or above avail, that crosses no keep span. Moving up to one span's top
// can land inside another, so the pass repeats until nothing changes. With avail 50 and spans
// 45-49 and 48-52, the first pass moves the cut to 48 and the second to 45. A result of 0 means
// that nothing can stay above the cut.
double findCut(const Instance &in, double avail)
{
    double cut = avail;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Span &s : in.keep)
            if (s.top < cut - kEps && s.bottom > cut + kEps && s.top < cut) {
                cut = s.top;
                changed = true;
            }
    }
    return cut;
}

// Moves what lies above `cut` into the returned instance; `in` keeps the
// rest, moved up to start at 0.
Instance splitOff(Instance &in, double cut)
{
    Instance first, rest;
    first.height = cut;
    rest.height = std::max(0.0, in.height - cut);
    for (Item &item : in.items) {
        if (auto *line = std::get_if<LineItem>(&item)) {
            const double top = std::min(line->from.y(), line->to.y());
            const double bottom = std::max(line->from.y(), line->to.y());
            if (bottom <= cut + kEps) {
                first.items << item;
            } else if (top >= cut - kEps) {
                offsetItem(item, 0, -cut);
                rest.items << item;
            } else {
                // Only vertical-ish lines cross a cut; split them at it.
                LineItem a = *line, b = *line;
                // hi and lo refer to the original line, while only the copies a and b are changed.
                const QPointF &hi = line->from.y() < line->to.y() ? line->from : line->to;
                const QPointF &lo = line->from.y() < line->to.y() ? line->to : line->from;
                // The line truly crosses the cut here, so the divisor is not zero. From y 10 to 30
                // with the cut at 15, t is 0.25.
                const double t = (cut - hi.y()) / (lo.y() - hi.y());
                const QPointF mid = hi + (lo - hi) * t;
                a.from = hi;
                a.to = mid;
                b.from = mid - QPointF(0, cut);
                b.to = lo - QPointF(0, cut);
                first.items << a;
                rest.items << b;
            }
        } else if (auto *box = std::get_if<BoxItem>(&item)) {
            if (box->rect.bottom() <= cut + kEps) {
                first.items << item;
            } else if (box->rect.top() >= cut - kEps) {
                offsetItem(item, 0, -cut);
                rest.items << item;
            } else {
                // Each part remains a full box with its own outline, closed at the cut.
                BoxItem a = *box, b = *box;
                a.rect.setBottom(cut);
                b.rect = QRectF(box->rect.left(), 0, box->rect.width(), box->rect.bottom() - cut);
                first.items << a;
                rest.items << b;
            }
        } else if (auto *rich = std::get_if<RichTextItem>(&item)) {
            if (rich->rect.bottom() <= cut + kEps) {
                first.items << item;
            } else if (rich->rect.top() >= cut - kEps) {
                offsetItem(item, 0, -cut);
                rest.items << item;
            } else {
                // Both parts share one document, and sliceTopMm tells where each starts in it. A
                // text at 5 mm and 40 mm high, cut at 25, leaves 20 mm above, and the second part
                // starts 20 mm further into the document. The offset adds up when the rest is cut
                // again.
                RichTextItem a = *rich, b = *rich;
                const double above = cut - rich->rect.top();
                a.rect.setHeight(above);
                a.plainText = documentText(*a.document, a.sliceTopMm, a.sliceTopMm + above);
                b.rect = QRectF(rich->rect.left(), 0, rich->rect.width(), rich->rect.height() - above);
                b.sliceTopMm = rich->sliceTopMm + above;
                b.plainText = documentText(*b.document, b.sliceTopMm, b.sliceTopMm + b.rect.height());
                first.items << a;
                rest.items << b;
            }
        } else {
            const double top = std::visit(
                [](const auto &it) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(it)>, LineItem>)
                        return std::min(it.from.y(), it.to.y());
                    else
                        return it.rect.top();
                },
                item);
            // Text lines, pictures and bar codes are not divided: one that starts above the cut
            // stays whole in the first part, even if it reaches past it.
            if (top < cut - kEps) {
                first.items << item;
            } else {
                offsetItem(item, 0, -cut);
                rest.items << item;
            }
        }
    }
    // Spans and overflows follow the items they describe and are rebased to the new top, since
    // place may search the remainder for another cut.
    for (const Span &s : in.keep) {
        if (s.top < cut - kEps)
            first.keep << s;
        else
            rest.keep << Span{s.top - cut, s.bottom - cut};
    }
    for (Overflow o : in.overflows) {
        if (o.rect.top() < cut - kEps) {
            first.overflows << o;
        } else {
            o.rect.translate(0, -cut);
            rest.overflows << o;
        }
    }
    in = std::move(rest);
    return first;
}

// Works for a single run, which moves the document out at the end. The report, the row source and
// the sink are held by reference or pointer and must outlive it.
class Engine
{
public:
    Engine(const Report &r, RowSource &rows, const PageSink *sink = nullptr) : m_r(r), m_rows(rows), m_sink(sink)
    {
        m_doc.paperMm = r.page.paperMm();
        m_doc.orientation = r.page.orientation;
        m_time = r.printTime.isValid() ? r.printTime : QDateTime::currentDateTime();
        // One level for each group, outermost first, and a last one for the whole report: with two
        // groups, level 2 holds the grand totals.
        m_levels = int(r.groups.size()) + 1;
        // Must come before m_sums is sized, as each level needs one slot for each collected field.
        collectSumFields();
        m_counts.assign(m_levels, 0);
        m_sums.assign(m_levels, std::vector<Decimal>(m_sumFields.size()));
        m_open.assign(r.groups.size(), false);
        m_openRows.resize(r.groups.size());
        const ColumnLayout &c = r.columns;
        // A single column with a top space or an explicit left position also uses the label path.
        m_columnar = c.count > 1 || c.topSpaceMm > 0 || !c.leftsMm.isEmpty();
        m_columnWidth = c.width(r.page.contentWidthMm());
    }

    RenderedDocument run();

private:
    void collectSumFields();
    void collectFrom(const Band &b);
    RowContext context(const Row *row, const Row *master = nullptr) const;
    QString textOf(const Element &e, const RowContext &ctx) const;
    Instance build(const Band &band, const RowContext &ctx, double widthMm) const;
    void beginPage();
    void endPage();
    void newPage()
    {
        endPage();
        beginPage();
    }
    void ensurePage()
    {
        if (!m_pageOpen)
            beginPage();
    }
    void emit(const Instance &in, double x, double y);
    void emit(Instance &&in, double x, double y);
    void place(Instance in);
    void printBand(const Band &band, const Row *row, const Row *master = nullptr, int opens = -1, int closes = -1);
    void printDetail(const Row *row);
    void placeLabel(const Row *row);
    void flushColumns();
    void printGroupHeader(int level, const Row &row);
    void printGroupFooter(int level, const Row &row);
    void placeMarked(Instance in, int opens, int closes, const Row *row);
    void flushKept();
    void repeatHeaders();
    void resetFrom(int level);
    void accumulate(const Row &row);

    const Report &m_r;
    RowSource &m_rows;
    const PageSink *m_sink = nullptr;
    RenderedDocument m_doc;
    QDateTime m_time;
    int m_levels = 1;
    // The position of a field here is its index within each level of m_sums.
    std::vector<QString> m_sumFields;
    std::vector<int> m_counts;
    std::vector<std::vector<Decimal>> m_sums;
    // Groups whose header is on the page and whose footer is not yet: their
    // headers are repeated on new pages where asked.
    std::vector<bool> m_open;
    std::vector<Row> m_openRows;
    // Bands of a group kept together, laid out but not yet placed.
    struct Pending
    {
        Instance in;
        int opens = -1, closes = -1; // group level whose header/footer this is
        Row row;
        // An entry with this set carries no band; it marks where a group asked for a new page.
        bool pageBreak = false;
    };
    // Level of the group being held back, or -1 while bands go straight to the page.
    int m_keepLevel = -1;
    std::vector<Pending> m_pending;
    Page m_openPage; // the page being laid out

    // The row that page headers and footers show. It points into run's local rows and has to be
    // set again when those are swapped.
    const Row *m_current = nullptr;
    int m_record = 0;
    bool m_pageOpen = false;
    int m_page = 0;
    // m_bodyTop is where the body starts below the headers, and m_bottom is where it must end
    // above the page footer.
    double m_y = 0, m_bodyTop = 0, m_bottom = 0;
    // True until a band is placed below the headers. It is what keeps a band too tall for any page
    // from asking for new pages forever.
    bool m_bodyEmpty = true;

    bool m_columnar = false;
    double m_columnWidth = 0;
    bool m_inColumns = false;
    int m_col = 0, m_labelOnPage = 0;
    // Filling downwards uses m_colY and m_colMax; filling across uses m_rowTop and m_rowMax. Both
    // start from m_colTop.
    double m_colTop = 0, m_colY = 0, m_colMax = 0, m_rowTop = 0, m_rowMax = 0;
};

// Names are compared without case, so Total and TOTAL share one running sum.
void Engine::collectFrom(const Band &b)
{
    for (const Element &e : b.elements)
        if (e.kind == Element::Kind::Sum
            && std::none_of(m_sumFields.begin(), m_sumFields.end(),
                            [&](const QString &f) { return f.compare(e.field, Qt::CaseInsensitive) == 0; }))
            m_sumFields.push_back(e.field);
}

// Totals run over the main rows, so the bands of sub-reports are not searched.
void Engine::collectSumFields()
{
    for (const Band *b : {&m_r.title, &m_r.pageHeader, &m_r.pageFooter, &m_r.detail, &m_r.summary})
        collectFrom(*b);
    for (const Group &g : m_r.groups) {
        collectFrom(g.header);
        collectFrom(g.footer);
    }
}

// The context points at the engine's live totals rather than at copies, so it is meant for
// immediate use; later rows change what it reads.
RowContext Engine::context(const Row *row, const Row *master) const
{
    RowContext c;
    c.row = row;
    c.master = master;
    c.pageNumber = m_page;
    c.recordNumber = m_record;
    c.labelOnPage = m_labelOnPage;
    c.column = m_col;
    c.sums = &m_sums;
    c.counts = &m_counts;
    c.sumFields = &m_sumFields;
    return c;
}

QString Engine::textOf(const Element &e, const RowContext &ctx) const
{
    // A text function takes precedence over the element's kind and formatter.
    if (e.textFn)
        return e.textFn(ctx);
    auto shown = [&e](const QVariant &v) { return e.formatter ? e.formatter(v) : fmt::defaultText(v); };
    switch (e.kind) {
    case Element::Kind::Label:
        return e.text;
    case Element::Kind::Memo:
    case Element::Kind::RichText:
        return e.field.isEmpty() ? e.text : shown(ctx.value(e.field));
    case Element::Kind::Data:
    case Element::Kind::Barcode:
        return shown(ctx.value(e.field));
    case Element::Kind::Sum:
        return shown(QVariant::fromValue(ctx.sum(e.field, e.scope)));
    case Element::Kind::Count:
        return shown(QVariant(ctx.count(e.scope)));
    case Element::Kind::System: {
        QString v;
        switch (e.sysVar) {
        case SysVar::Date: v = m_time.date().toString(QStringLiteral("dd/MM/yyyy")); break;
        case SysVar::Time: v = m_time.time().toString(QStringLiteral("hh:mm:ss")); break;
        case SysVar::DateTime: v = m_time.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); break;
        case SysVar::PageNumber: v = QString(kPageNo); break;
        case SysVar::PageCount: v = QString(kPageCount); break;
        case SysVar::PageNofM:
            // Both markers go in with one arg call, so text put in for %1 is not searched again
            // for %2.
            return (e.text.isEmpty() ? QStringLiteral("%1 de %2") : e.text).arg(QString(kPageNo), QString(kPageCount));
        }
        // The element's text is a template only when it contains %1; otherwise the bare value is
        // printed.
        return e.text.contains(QLatin1String("%1")) ? e.text.arg(v) : v;
    }
    default:
        return {};
    }
}

// Lays out one band for one row without touching the page. Elements are first built at their
// designed places, noting how much each grows; then whatever lies below a growing element is moved
// down and the band's height is extended.
Instance Engine::build(const Band &band, const RowContext &ctx, double widthMm) const
{
    Instance out;
    std::vector<Element> copy;
    const std::vector<Element> *elements = &band.elements;
    // The hook edits a copy, so its changes last for this row only; without a hook nothing is
    // copied.
    if (band.beforePrint) {
        copy = band.elements;
        band.beforePrint(ctx, copy);
        elements = &copy;
    }
    struct Built
    {
        const Element *e;
        QList<Item> items;
        QList<Span> keep;
        QList<Overflow> overflows;
        // growth is the extra height this element needs; shift is how far elements above push it
        // down.
        double growth = 0;
        double shift = 0;
    };
    std::vector<Built> built;
    built.reserve(elements->size());
    for (const Element &e : *elements) {
        // A hidden element is left out completely, so it cannot grow and push others down.
        if (e.visibleFn && !e.visibleFn(ctx))
            continue;
        Built b{&e, {}, {}, {}, 0, 0};
        const QRectF &r = e.rect;
        switch (e.kind) {
        case Element::Kind::Label:
        case Element::Kind::Data:
        case Element::Kind::Memo:
        case Element::Kind::System:
        case Element::Kind::Sum:
        case Element::Kind::Count: {
            const QString s = textOf(e, ctx);
            if (s.isEmpty())
                break;
            TextItem t;
            t.font = e.font;
            t.color = e.color;
            t.rotation = e.rotation;
            const bool oneLine = e.rotation != 0 || !e.wordWrap;
            // Shrinking applies to one line; explicit line breaks go to wrapping.
            if (oneLine || (e.minPointSize > 0 && !s.contains(u'\n'))) {
                // Text turned by any angle is measured along the rectangle's height instead of its
                // width.
                const double room = e.rotation == 0 ? r.width() : r.height();
                const QString shown = measurable(s);
                double need = textWidthMm(shown, t.font);
                if (need > room + kEps && e.minPointSize > 0 && t.font.pointSize > e.minPointSize) {
                    // Width grows about in proportion to the size: start from the
                    // half point that should fit, then step down while it does not.
                    const double guess = std::floor(2 * t.font.pointSize * room / need) / 2;
                    // At 12 pt with 50 mm needed and 40 mm of room, the guess is floor(19.2) / 2 =
                    // 9.5 pt. The inner min forces a step of at least half a point and the outer
                    // max stops at minPointSize.
                    t.font.pointSize = std::max(e.minPointSize, std::min(t.font.pointSize - 0.5, guess));
                    need = textWidthMm(shown, t.font);
                }
                while (need > room + kEps && e.minPointSize > 0 && t.font.pointSize - 0.5 >= e.minPointSize - kEps) {
                    t.font.pointSize -= 0.5;
                    need = textWidthMm(shown, t.font);
                }
                // Wrapping text that is still too wide at its smallest size goes on to be wrapped
                // below, in the reduced font. One-line text is printed anyway and recorded as an
                // overflow.
                if (oneLine || need <= room + kEps) {
                    t.rect = r;
                    t.text = s;
                    t.alignment = e.alignment;
                    b.items << t;
                    b.keep << Span{r.top(), r.bottom()};
                    if (need > room + kEps)
                        b.overflows << Overflow{0, r, s, need, room, false};
                    break;
                }
            }
            QStringList lines = wrapText(s, t.font, r.width());
            const double lh = lineHeightMm(t.font);
            if (!e.grows) {
                // At least one line is printed even in a rectangle lower than a line. The small
                // addition keeps a height of exactly three lines from being counted as two.
                const int fit = std::max(1, int(std::floor(r.height() / lh + 1e-6)));
                if (lines.size() > fit) {
                    b.overflows << Overflow{0, r, s, lines.size() * lh, r.height(), true};
                    lines = lines.mid(0, fit);
                }
            }
            // Five lines of 4 mm in a 12 mm rectangle give a growth of 8 mm.
            b.growth = e.grows ? std::max(0.0, lines.size() * lh - r.height()) : 0.0;
            // Each line gets its own rectangle from the top down, so the vertical part of the
            // alignment is replaced.
            t.alignment = (e.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            for (int i = 0; i < lines.size(); ++i) {
                // An empty line prints nothing but keeps its space, because positions come from
                // the index i.
                if (lines.at(i).isEmpty())
                    continue;
                t.rect = QRectF(r.left(), r.top() + i * lh, r.width(), lh);
                t.text = lines.at(i);
                b.items << t;
                b.keep << Span{t.rect.top(), t.rect.bottom()};
            }
            break;
        }
        case Element::Kind::RichText: {
            auto doc = newDocument(e.font, r.width());
            // A function that fills the document may change its layout, so it is laid out to the
            // width again before being measured.
            if (e.documentFn) {
                e.documentFn(*doc, ctx);
                relayout(*doc, r.width());
            } else {
                const QString s = textOf(e, ctx);
                if (Qt::mightBeRichText(s))
                    doc->setHtml(s);
                else
                    doc->setPlainText(s);
            }
            const double h = documentHeightMm(*doc);
            b.growth = e.grows ? std::max(0.0, h - r.height()) : 0.0;
            if (!e.grows && h > r.height() + kEps)
                b.overflows << Overflow{0, r, doc->toPlainText(), h, r.height(), true};
            RichTextItem item;
            item.rect = QRectF(r.left(), r.top(), r.width(), r.height() + b.growth);
            item.plainText = doc->toPlainText();
            // Each line becomes a keep span, so a page break falls between lines of the document.
            for (const auto &[top, bottom] : documentLines(*doc))
                b.keep << Span{r.top() + top, r.top() + bottom};
            item.document = std::move(doc);
            b.items << item;
            break;
        }
        case Element::Kind::Image: {
            QImage img = e.picture;
            // A fixed picture wins over the field. Bytes that are not a readable image leave a
            // null image, and nothing is printed.
            if (img.isNull() && !e.field.isEmpty())
                img = QImage::fromData(ctx.value(e.field).toByteArray());
            if (img.isNull())
                break;
            QRectF target = r;
            if (e.keepAspect && img.width() > 0 && img.height() > 0) {
                // A 40 x 20 pixel picture in a 30 x 30 mm rectangle becomes 30 x 15 mm, placed at
                // the top left.
                const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            b.items << ImageItem{target, img};
            b.keep << Span{target.top(), target.bottom()};
            break;
        }
        case Element::Kind::Line:
            b.items << LineItem{r.topLeft(), r.bottomRight(), e.penWidthMm, e.color};
            break;
        case Element::Kind::Box:
            b.items << BoxItem{r, e.penWidthMm, e.color, e.fill};
            break;
        case Element::Kind::Barcode: {
            const QString data = textOf(e, ctx);
            if (data.isEmpty())
                break;
            // A bar code that reads as something else, or not at all, is worse
            // than no report: refuse the data with a message saying why.
            QString bad;
            // Each refused character is listed once, however often it occurs, and the number found
            // decides between the singular and plural message.
            for (QChar c : data)
                if (!code39Encodes(c) && !bad.contains(c))
                    bad += c;
            if (!bad.isEmpty())
                throw BarcodeError(QStringLiteral("O código de barras de \"%1\" não pode ser impresso: o Code 39 não "
                                                  "codifica %2. Ele aceita letras maiúsculas sem acento, algarismos, "
                                                  "espaço e os sinais - . $ / + %.")
                                       .arg(data, bad.size() == 1 ? QStringLiteral("o caractere \"%1\"").arg(bad)
                                                                  : QStringLiteral("os caracteres \"%1\"").arg(bad)));
            QString error;
            BarcodeItem item{r, data, code39Bars(data, r, e.moduleWidthMm, 3.0, &error)};
            if (item.bars.isEmpty())
                throw BarcodeError(QStringLiteral("O código de barras de \"%1\" não pode ser impresso: %2").arg(data, error));
            // The bars are ordered from left to right, so the last one gives the printed symbol's
            // real right edge.
            item.rect.setRight(item.bars.last().right());
            b.items << item;
            b.keep << Span{r.top(), r.bottom()};
            break;
        }
        }
        built.push_back(std::move(b));
    }

    // Elements below a growing one move down with it; the band grows by the
    // largest such move.
    std::vector<size_t> order(built.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Going from top to bottom makes the shift of an element above final before it is read for one
    // below.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return built[a].e->rect.top() < built[b].e->rect.top(); });
    double growth = 0;
    for (size_t oi = 0; oi < order.size(); ++oi) {
        Built &b = built[order[oi]];
        for (size_t oj = 0; oj < oi; ++oj) {
            const Built &g = built[order[oj]];
            // Designed positions decide what is below. If a memo at 0-10 grows by 5, an element at
            // 12 moves by 5, while one beside the memo stays. If the moved element grows by 3
            // itself, whatever is below it moves by 8. Taking the maximum keeps memos side by side
            // from adding up.
            if (g.growth + g.shift > 0 && g.e->rect.bottom() <= b.e->rect.top() + kEps)
                b.shift = std::max(b.shift, g.shift + g.growth);
        }
        growth = std::max(growth, b.shift + b.growth);
    }
    out.height = band.heightMm + growth;
    qsizetype itemCount = 0;
    for (const Built &b : built)
        itemCount += b.items.size();
    out.items.reserve(itemCount);
    for (Built &b : built) {
        for (Item &it : b.items) {
            // Only boxes and lines stretch. A line is lengthened at its lower end, whichever of
            // its two points that is.
            if (b.e->stretchWithBand && growth > 0) {
                if (auto *box = std::get_if<BoxItem>(&it))
                    box->rect.setBottom(box->rect.bottom() + growth);
                else if (auto *line = std::get_if<LineItem>(&it))
                    (line->from.y() > line->to.y() ? line->from : line->to).ry() += growth;
            }
            if (b.shift != 0)
                offsetItem(it, 0, b.shift);
            out.items << std::move(it);
        }
        for (const Span &s : b.keep)
            out.keep << Span{s.top + b.shift, s.bottom + b.shift};
        for (Overflow o : b.overflows) {
            o.rect.translate(0, b.shift);
            out.overflows << o;
        }
    }
    Q_UNUSED(widthMm);
    return out;
}

// Copies the items, leaving the caller's instance intact so that its height can still be read
// afterwards.
void Engine::emit(const Instance &in, double x, double y)
{
    Page &page = m_openPage;
    // The open page joins the document when it ends.
    const int pageIndex = int(m_doc.pages.size());
    for (Item item : in.items) {
        offsetItem(item, x, y);
        if (auto *t = std::get_if<TextItem>(&item)) {
            // The number is filled in here rather than in build, so a band held back or moved to
            // another page shows the page it ends up on.
            if (t->text.contains(kPageNo))
                t->text.replace(kPageNo, QString::number(m_page));
        }
        page.items << std::move(item);
    }
    for (Overflow o : in.overflows) {
        o.page = pageIndex;
        o.rect.translate(x, y);
        m_doc.overflows << o;
    }
}

// The band's items move to the page (the band is not used again).
void Engine::emit(Instance &&in, double x, double y)
{
    Page &page = m_openPage;
    const int pageIndex = int(m_doc.pages.size());
    for (Item &item : in.items) {
        offsetItem(item, x, y);
        if (auto *t = std::get_if<TextItem>(&item)) {
            if (t->text.contains(kPageNo))
                t->text.replace(kPageNo, QString::number(m_page));
        }
        page.items << std::move(item);
    }
    in.items.clear();
    for (Overflow o : in.overflows) {
        o.page = pageIndex;
        o.rect.translate(x, y);
        m_doc.overflows << o;
    }
}

// Prints the page header, the title on page 1 and the repeated group headers, in that order. They
// are emitted directly rather than through place, which could itself ask for a new page and come
// back here.
void Engine::beginPage()
{
    m_openPage = Page();
    ++m_page;
    m_pageOpen = true;
    const PageSetup &p = m_r.page;
    m_y = p.topMm;
    // The footer's space is reserved in advance: 297 mm of paper with a 10 mm margin and a 15 mm
    // footer ends the body at 272.
    m_bottom = p.paperMm().height() - p.bottomMm - m_r.pageFooter.heightMm;
    if (!m_r.pageHeader.isEmpty() && (m_page > 1 || m_r.pageHeaderOnFirstPage)) {
        const Instance in = build(m_r.pageHeader, context(m_current), p.contentWidthMm());
        emit(in, p.leftMm, m_y);
        m_y += in.height;
    }
    if (m_page == 1 && !m_r.title.isEmpty()) {
        const Instance in = build(m_r.title, context(m_current), p.contentWidthMm());
        emit(in, p.leftMm, m_y);
        m_y += in.height;
    }
    repeatHeaders();
    // Taken after the repeated headers, so these count as page furniture and the body is still
    // empty below them.
    m_bodyTop = m_y;
    m_bodyEmpty = true;
    m_inColumns = false;
    m_labelOnPage = 0;
    m_col = 0;
}

void Engine::endPage()
{
    if (!m_pageOpen)
        return;
    // Leaves column mode before the page closes, so the next page does not continue with this
    // page's column positions.
    flushColumns();
    if (!m_r.pageFooter.isEmpty()) {
        const PageSetup &p = m_r.page;
        Instance in = build(m_r.pageFooter, context(m_current), p.contentWidthMm());
        emit(in, p.leftMm, p.paperMm().height() - p.bottomMm - m_r.pageFooter.heightMm);
    }
    m_pageOpen = false;
    Page page = std::move(m_openPage);
    m_openPage = Page();
    if (m_sink) {
        // The page count is not known while pages leave one by one; the
        // document keeps an empty page in its place.
        const int index = int(m_doc.pages.size());
        // The empty page keeps m_doc.pages.size() in step with the pages printed, since it
        // supplies the index of later pages and overflows.
        m_doc.pages.append(Page());
        for (Item &item : page.items)
            if (auto *t = std::get_if<TextItem>(&item))
                t->text.replace(kPageCount, QLatin1String("?"));
        (*m_sink)(std::move(page), index);
    } else {
        m_doc.pages.append(page);
    }
}

// Each turn of the loop either finishes the band or opens a page. A band that would fit on an
// empty page moves there whole; a taller one is cut where findCut allows, and the remainder goes
// round again.
void Engine::place(Instance in)
{
    ensurePage();
    flushColumns();
    const double x = m_r.page.leftMm;
    for (;;) {
        const double avail = m_bottom - m_y;
        if (in.height <= avail + kEps) {
            const double height = in.height;
            emit(std::move(in), x, m_y);
            m_y += height;
            m_bodyEmpty = false;
            return;
        }
        // A band that fits on an empty page goes to the next page whole.
        if (!m_bodyEmpty && in.height <= m_bottom - m_bodyTop + kEps) {
            newPage();
            continue;
        }
        double cut = findCut(in, avail);
        if (cut <= kEps) {
            // Nothing can stay above the cut, so the band is tried once more with a full page
            // before being forced.
            if (!m_bodyEmpty) {
                newPage();
                continue;
            }
            // Headers have used up the whole page. Without this exit a new page would have no more
            // room and the loop would not end.
            if (avail <= kEps) { // nothing fits even on an empty page: print it over
                emit(in, x, m_y);
                m_y += in.height;
                m_bodyEmpty = false;
                return;
            }
            // A single piece is taller than the page. With 200 mm of room and a band of 250 that
            // starts with a 220 mm picture, the cut falls at 200: the picture stays whole and runs
            // past the body's end, and 50 mm go to the next page.
            cut = avail;
        }
        const Instance first = splitOff(in, cut);
        emit(first, x, m_y);
        m_bodyEmpty = false;
        newPage();
    }
}

void Engine::printBand(const Band &band, const Row *row, const Row *master, int opens, int closes)
{
    const RowContext ctx = context(row, master);
    // A hidden or empty band still continues with an empty instance, because its opening or
    // closing of a group must be recorded.
    const bool shown = !band.isEmpty() && !(band.visibleFn && !band.visibleFn(ctx));
    ensurePage();
    Instance in = shown ? build(band, ctx, m_r.page.contentWidthMm()) : Instance();
    // While a group is held, its bands are queued instead of placed. The row is copied for
    // headers, since run will have moved on to other rows by the time flushKept places them.
    if (m_keepLevel >= 0) {
        Pending p;
        p.in = std::move(in);
        p.opens = opens;
        p.closes = closes;
        if (row && opens >= 0)
            p.row = *row;
        m_pending.push_back(std::move(p));
        return;
    }
    placeMarked(std::move(in), opens, closes, row);
}

// Marks are set after placing. A page started to make room for a header does not print that header
// twice, while one started for a footer still repeats the header of the group being closed.
void Engine::placeMarked(Instance in, int opens, int closes, const Row *row)
{
    if (!in.items.isEmpty() || in.height > 0)
        place(std::move(in));
    if (opens >= 0) {
        m_open[size_t(opens)] = true;
        m_openRows[size_t(opens)] = row ? *row : Row();
    }
    if (closes >= 0)
        m_open[size_t(closes)] = false;
}

void Engine::flushKept()
{
    // Holding ends before anything is placed, so bands printed later go straight to the page
    // again.
    m_keepLevel = -1;
    std::vector<Pending> pending;
    pending.swap(m_pending);
    ensurePage();
    flushColumns();
    double total = 0;
    for (const Pending &p : pending) {
        // Only the bands before the first requested page break have to fit together.
        if (p.pageBreak)
            break;
        total += p.in.height;
    }
    // With m_y at 180, a total of 120 and the bottom at 272, 300 is too much and the group starts
    // a new page. A group taller than a page starts there too and then flows on through place.
    if (!m_bodyEmpty && m_y + total > m_bottom + kEps)
        newPage();
    for (Pending &p : pending) {
        if (p.pageBreak) {
            // A break requested on an untouched page is ignored, which avoids a blank page.
            if (!m_bodyEmpty)
                newPage();
            continue;
        }
        placeMarked(std::move(p.in), p.opens, p.closes, p.opens >= 0 ? &p.row : nullptr);
    }
}

// Goes from the outermost group inwards and builds each header with the row that opened the group,
// not the current one.
void Engine::repeatHeaders()
{
    for (size_t l = 0; l < m_open.size(); ++l) {
        const Group &g = m_r.groups[l];
        if (!m_open[l] || !g.repeatHeader || g.header.isEmpty())
            continue;
        const RowContext ctx = context(&m_openRows[l]);
        if (g.header.visibleFn && !g.header.visibleFn(ctx))
            continue;
        const Instance in = build(g.header, ctx, m_r.page.contentWidthMm());
        emit(in, m_r.page.leftMm, m_y);
        m_y += in.height;
    }
}

// Returns to full-width printing below the labels: under the longest column when filling down, or
// under the current row when filling across. With m_rowTop 100 and m_rowMax 30 the next band
// starts at 130, or at 100 if no label of that row was placed.
void Engine::flushColumns()
{
    if (!m_inColumns)
        return;
    m_inColumns = false;
    m_y = m_r.columns.down ? m_colMax : m_rowTop + (m_col > 0 ? m_rowMax : 0);
    m_col = 0;
}

void Engine::placeLabel(const Row *row)
{
    const ColumnLayout &c = m_r.columns;
    const int count = std::max(1, c.count);
    const double h = m_r.detail.heightMm;
    ensurePage();
    for (;;) {
        // beginPage clears m_inColumns, so after a page break this sets the columns up again. The
        // top space is added only when nothing has been printed in the body yet.
        if (!m_inColumns) {
            m_inColumns = true;
            m_col = 0;
            m_colTop = m_y + (m_bodyEmpty ? c.topSpaceMm : 0);
            m_colY = m_colMax = m_rowTop = m_colTop;
            m_rowMax = 0;
        }
        if (c.down) {
            // A label that does not fit moves to the next column, and past the last one to a new
            // page. The second test lets a label taller than the column print at its top instead
            // of asking for pages forever.
            if (m_colY + h > m_bottom + kEps && m_colY > m_colTop + kEps) {
                if (++m_col >= count) {
                    newPage();
                    continue;
                }
                m_colY = m_colTop;
            }
        } else if (m_col == 0 && m_rowTop + h > m_bottom + kEps && m_rowTop > m_colTop + kEps) {
            newPage();
            continue;
        }
        break;
    }
    ++m_labelOnPage;
    const RowContext ctx = context(row);
    // Returns before any position moves, so the next label takes the place of the hidden one.
    if (m_r.detail.visibleFn && !m_r.detail.visibleFn(ctx))
        return;
    const Instance in = build(m_r.detail, ctx, m_columnWidth);
    const double x = m_r.page.leftMm + c.left(m_col, m_r.page.contentWidthMm());
    m_bodyEmpty = false;
    if (c.down) {
        emit(in, x, m_colY);
        m_colY += in.height;
        m_colMax = std::max(m_colMax, m_colY);
    } else {
        emit(in, x, m_rowTop);
        m_rowMax = std::max(m_rowMax, in.height);
        // The next row starts below the tallest label of this one.
        if (++m_col >= count) {
            m_col = 0;
            m_rowTop += m_rowMax;
            m_rowMax = 0;
        }
    }
}

// A null row prints the blank detail of an empty report and has no sub-reports. In column layouts
// the detail is a label and sub-reports are not printed.
void Engine::printDetail(const Row *row)
{
    if (m_columnar) {
        placeLabel(row);
        return;
    }
    printBand(m_r.detail, row);
    if (!row)
        return;
    for (const SubReport &sub : m_r.subReports) {
        printBand(sub.header, nullptr, row);
        std::unique_ptr<RowSource> children = sub.source ? sub.source(context(nullptr, row)) : nullptr;
        Row child;
        // The header and footer around this loop are printed even when there are no children. Each
        // child row is printed with the main row as its master.
        while (children && children->fetch(child))
            printBand(sub.detail, &child, row);
        printBand(sub.footer, nullptr, row);
    }
}

// Clears this group and those inside it. The last level holds the report's totals and is left out:
// with two groups, resetFrom(0) clears levels 0 and 1.
void Engine::resetFrom(int level)
{
    for (int k = level; k < m_levels - 1; ++k) {
        m_counts[k] = 0;
        std::fill(m_sums[k].begin(), m_sums[k].end(), Decimal());
    }
}

// Values are read and checked before any is added, so a bad one throws with the totals untouched.
// Nulls and blank text add nothing, but the row is still counted.
void Engine::accumulate(const Row &row)
{
    std::vector<Decimal> values(m_sumFields.size());
    for (size_t f = 0; f < m_sumFields.size(); ++f) {
        const QVariant v = row.value(m_sumFields[f]);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            continue;
        const std::optional<Decimal> d = v.typeId() == QMetaType::QString ? Decimal::deTexto(v.toString().trimmed())
                                                                           : Decimal::deVariant(v);
        // A total that quietly leaves a value out is wrong on paper.
        if (!d)
            throw DataError(QStringLiteral("O valor \"%1\" do campo %2 não é um número e não pode ser somado.")
                                .arg(v.toString(), m_sumFields[f]));
        values[f] = *d;
    }
    for (int k = 0; k < m_levels; ++k) {
        ++m_counts[k];
        for (size_t f = 0; f < values.size(); ++f)
            m_sums[k][f] += values[f];
    }
}

void Engine::printGroupHeader(int level, const Row &row)
{
    const Group &g = m_r.groups[size_t(level)];
    ensurePage();
    if (g.newPage) {
        // While an outer group is held, the break joins the queue in its place among the bands,
        // and flushKept carries it out.
        if (m_keepLevel >= 0) {
            Pending p;
            p.pageBreak = true;
            m_pending.push_back(std::move(p));
        } else if (!m_bodyEmpty) {
            newPage();
        }
    }
    // Totals are cleared when a group opens, after the footers of the previous one have printed
    // them.
    resetFrom(level);
    // The outermost group asking to be kept together takes charge; groups inside it are held along
    // with it.
    if (g.keepTogether && m_keepLevel < 0 && !m_columnar)
        m_keepLevel = level;
    // Keeps a header from standing alone at the foot of a page. With 8 mm of header, 6 mm of
    // detail, m_y at 262 and the bottom at 272, 276 is too much and a new page starts. The columns
    // are closed first, so that m_y is the true position.
    if (m_keepLevel < 0 && !g.header.isEmpty() && g.keepHeaderWithDetail && !m_bodyEmpty) {
        flushColumns();
        const double need = g.header.heightMm + (m_columnar ? 0 : m_r.detail.heightMm);
        if (m_y + need > m_bottom + kEps)
            newPage();
    }
    printBand(g.header, &row, nullptr, level, -1);
}

// The footer joins the queue before the flush, so it counts in the height of the group being kept
// together.
void Engine::printGroupFooter(int level, const Row &row)
{
    printBand(m_r.groups[size_t(level)].footer, &row, nullptr, -1, level);
    if (level == m_keepLevel)
        flushKept();
}

// Reads one row ahead: prev is the row last printed and cur the next one. A change of key closes
// groups with prev, from the innermost out, and opens them with cur, from the outermost in.
RenderedDocument Engine::run()
{
    Row prev, cur;
    bool have = m_rows.fetch(cur);
    // Fields of the page header show the first row on the first page too.
    if (have)
        m_current = &cur;
    ensurePage();
    if (!have && m_r.blankDetailWhenEmpty)
        printDetail(nullptr);
    const int groups = int(m_r.groups.size());
    QVariantList prevKeys;
    bool first = true;
    while (have) {
        QVariantList keys;
        for (const Group &g : m_r.groups)
            keys << g.keyOf(cur);
        int from = groups;
        if (first) {
            from = 0;
        } else {
            // The first key that differs decides. Going from (A, 1) to (B, 1) gives from = 0, so
            // the inner group is closed and opened again although its own key is the same.
            for (int l = 0; l < groups; ++l)
                if (keys.at(l) != prevKeys.at(l)) {
                    from = l;
                    break;
                }
            for (int l = groups - 1; l >= from; --l)
                printGroupFooter(l, prev);
        }
        m_current = &cur;
        for (int l = from; l < groups; ++l)
            printGroupHeader(l, cur);
        // Comes after the headers, which reset the totals, and before the detail, whose running
        // totals and counts therefore include its own row.
        accumulate(cur);
        ++m_record;
        printDetail(&cur);
        first = false;
        prevKeys = std::move(keys);
        std::swap(prev, cur);
        // After the swap the printed row lives in prev, so the pointer follows it; the fetch below
        // overwrites cur. Pages started by the closing footers still show that row.
        m_current = &prev;
        have = m_rows.fetch(cur);
    }
    if (!first)
        for (int l = groups - 1; l >= 0; --l)
            printGroupFooter(l, prev);
    printBand(m_r.summary, first ? nullptr : &prev);
    endPage();

    // The page count reads the total wherever it was printed.
    m_doc.pages.setSubstitution(kPageCount, QString::number(m_doc.pages.size()));
    return std::move(m_doc);
}

} // namespace

RenderedDocument layoutReport(const Report &report, RowSource &rows)
{
    return Engine(report, rows).run();
}

// Pages go to the sink as they close, with "?" in place of the page count, and the returned
// document holds empty pages together with the recorded overflows.
RenderedDocument layoutReport(const Report &report, RowSource &rows, const PageSink &sink)
{
    return Engine(report, rows, &sink).run();
}

} // namespace rh::report
