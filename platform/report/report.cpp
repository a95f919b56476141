/*
 * Builds the parts of a report definition and answers what is asked of them during layout: paper
 * size, column offsets, field values, counts and sums. The Element factories set a kind and the
 * fields it needs, often starting from a simpler factory and changing the kind afterwards.
 * RowContext reads through plain pointers that may be null and returns an empty result then.
 * Rendering is handed to layoutReport().
 */
#include "platform/report/report.h"

#include "platform/report/layout.h"

namespace rh::report {

PageSetup PageSetup::a4(QPageLayout::Orientation o, double marginMm)
{
    PageSetup p;
    p.orientation = o;
    p.topMm = p.bottomMm = p.leftMm = p.rightMm = marginMm;
    return p;
}

PageSetup PageSetup::letter(QPageLayout::Orientation o, double marginMm)
{
    PageSetup p = a4(o, marginMm);
    p.size = QPageSize(QPageSize::Letter);
    return p;
}

// The size is kept with its short side as width, and the orientation records which way it lies.
// For 100 x 50 this gives a 50 x 100 size in Landscape, which paperMm() turns back into 100 x 50;
// a square is Portrait.
PageSetup PageSetup::custom(double widthMm, double heightMm, double marginMm)
{
    PageSetup p = a4(widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait, marginMm);
    // ExactMatch keeps Qt from replacing the size with a standard one that is merely close.
    p.size = QPageSize(QSizeF(std::min(widthMm, heightMm), std::max(widthMm, heightMm)), QPageSize::Millimeter,
                       QString(), QPageSize::ExactMatch);
    return p;
}

PageSetup &PageSetup::margins(double top, double bottom, double left, double right)
{
    topMm = top;
    bottomMm = bottom;
    leftMm = left;
    rightMm = right;
    return *this;
}

QSizeF PageSetup::paperMm() const
{
    const QSizeF s = size.size(QPageSize::Millimeter);
    const QSizeF portrait(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

// A field the current row has wins even when its value is null; the master is asked only when the
// row lacks the field.
QVariant RowContext::value(const QString &field) const
{
    if (row && row->hasField(field))
        return row->value(field);
    if (master)
        return master->value(field);
    return {};
}

// The last entry is the whole report. With two groups and three entries, level -1 reads entry 2,
// and a level past the end is clamped to it too.
int RowContext::count(int level) const
{
    if (!counts || counts->empty())
        return 0;
    const int i = level < 0 ? int(counts->size()) - 1 : std::min(level, int(counts->size()) - 1);
    return counts->at(i);
}

// Levels resolve as in count(). The position of the field in `sumFields`, found ignoring case, is
// also its position in each level's sums; an unlisted field gives a default Decimal.
Decimal RowContext::sum(const QString &field, int level) const
{
    if (!sums || !sumFields || sums->empty())
        return {};
    const int i = level < 0 ? int(sums->size()) - 1 : std::min(level, int(sums->size()) - 1);
    for (size_t f = 0; f < sumFields->size(); ++f)
        if (sumFields->at(f).compare(field, Qt::CaseInsensitive) == 0)
            return sums->at(i).at(f);
    return {};
}

Element Element::label(const QRectF &r, const QString &text)
{
    Element e;
    e.kind = Kind::Label;
    e.rect = r;
    e.text = text;
    return e;
}

Element Element::data(const QRectF &r, const QString &field)
{
    Element e;
    e.kind = Kind::Data;
    e.rect = r;
    e.field = field;
    return e;
}

Element Element::memo(const QRectF &r, const QString &field)
{
    Element e = data(r, field);
    e.kind = Kind::Memo;
    e.wordWrap = e.grows = true;
    return e;
}

Element Element::memoText(const QRectF &r, const QString &text)
{
    Element e = label(r, text);
    e.kind = Kind::Memo;
    e.wordWrap = e.grows = true;
    return e;
}

Element Element::richText(const QRectF &r, const QString &html)
{
    Element e = label(r, html);
    e.kind = Kind::RichText;
    e.grows = true;
    return e;
}

Element Element::image(const QRectF &r, const QImage &img, bool keepAspect)
{
    Element e;
    e.kind = Kind::Image;
    e.rect = r;
    e.picture = img;
    e.keepAspect = keepAspect;
    return e;
}

Element Element::imageField(const QRectF &r, const QString &field, bool keepAspect)
{
    Element e = image(r, QImage(), keepAspect);
    e.field = field;
    return e;
}

Element Element::line(const QPointF &from, const QPointF &to, double widthMm)
{
    Element e;
    e.kind = Kind::Line;
    // The corners keep the line's direction, so width or height may be negative. Normalizing the
    // rect would flip a line from (0,5) to (10,0) into one from (0,0) to (10,5).
    e.rect = QRectF(from, to);
    e.penWidthMm = widthMm;
    return e;
}

Element Element::box(const QRectF &r, double penWidthMm)
{
    Element e;
    e.kind = Kind::Box;
    e.rect = r;
    e.penWidthMm = penWidthMm;
    return e;
}

Element Element::barcode39(const QRectF &r, const QString &field, double moduleWidthMm)
{
    Element e = data(r, field);
    e.kind = Kind::Barcode;
    e.moduleWidthMm = moduleWidthMm;
    return e;
}

Element Element::system(const QRectF &r, SysVar v, const QString &format)
{
    Element e = label(r, format);
    e.kind = Kind::System;
    e.sysVar = v;
    return e;
}

Element Element::sum(const QRectF &r, const QString &field, int level)
{
    Element e = data(r, field);
    e.kind = Kind::Sum;
    e.scope = level;
    return e;
}

Element Element::count(const QRectF &r, int level)
{
    Element e;
    e.kind = Kind::Count;
    e.rect = r;
    e.scope = level;
    return e;
}

// Fills in the axis the caller left out: AlignHCenter alone becomes centred and top. The earlier
// alignment is replaced, not merged.
Element &Element::aligned(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignTop;
    if (!(a & Qt::AlignHorizontal_Mask))
        a |= Qt::AlignLeft;
    alignment = a;
    return *this;
}

// At least one column is assumed, which avoids dividing by zero. Three columns with 5 mm spacing
// in 190 mm are (190 - 10) / 3 = 60 mm wide.
double ColumnLayout::width(double contentWidthMm) const
{
    const int n = std::max(1, count);
    return widthMm > 0 ? widthMm : (contentWidthMm - spacingMm * (n - 1)) / n;
}

// Columns beyond the explicit list fall back to even steps from the left margin: with 60 mm
// columns and 5 mm spacing, column 2 starts at 130 mm.
double ColumnLayout::left(int column, double contentWidthMm) const
{
    if (column < leftsMm.size())
        return leftsMm.at(column);
    return column * (width(contentWidthMm) + spacingMm);
}

// Groups are added from the outermost inwards. The reference returned ends at the next addGroup(),
// which may move the vector's elements.
Group &Report::addGroup(const QString &field)
{
    groups.emplace_back();
    groups.back().field = field;
    return groups.back();
}

Group &Report::addGroup(std::function<QVariant(const Row &)> key)
{
    groups.emplace_back();
    groups.back().key = std::move(key);
    return groups.back();
}

// As with groups, finish filling the returned sub-report before adding another, since growth of
// the vector may move it.
SubReport &Report::addSubReport(std::function<std::unique_ptr<RowSource>(const RowContext &)> source)
{
    subReports.emplace_back();
    subReports.back().source = std::move(source);
    return subReports.back();
}

RenderedDocument Report::render(RowSource &rows) const
{
    return layoutReport(*this, rows);
}

RenderedDocument Report::render(RowSource &rows, const PageSink &sink) const
{
    return layoutReport(*this, rows, sink);
}

} // namespace rh::report
