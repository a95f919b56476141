#pragma once
// The result of laying a report out: pages of positioned items, in
// millimetres from the paper's top-left corner. Painting it on any device
// (PDF, printer, preview, image) gives the same page breaks.
#include "platform/report/units.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <iterator>
#include <memory>
#include <variant>

class QTextDocument;

namespace rh::report {

// One line of text. `rotation` is 0, 90 (reads bottom to top) or 270 (top to
// bottom); `rect` is the area taken on the page either way.
struct TextItem
{
    QRectF rect;
    QString text;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int rotation = 0;
    QColor color = Qt::black;
};

struct LineItem
{
    QPointF from, to;
    double widthMm = 0.2;
    QColor color = Qt::black;
};

struct BoxItem
{
    QRectF rect;
    double penWidthMm = 0.2; // 0: no border
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
};

struct ImageItem
{
    QRectF rect;
    QImage image;
};

// Bars in page millimetres, already scaled; `data` is the encoded text.
struct BarcodeItem
{
    QRectF rect;
    QString data;
    QList<QRectF> bars;
};

// A vertical slice of a laid-out rich-text document: the part from `sliceTop`
// (millimetres inside the document) drawn at `rect`.
struct RichTextItem
{
    QRectF rect;
    std::shared_ptr<QTextDocument> document;
    double sliceTopMm = 0;
    QString plainText; // text of the lines in this slice
};

using Item = std::variant<TextItem, LineItem, BoxItem, ImageItem, BarcodeItem, RichTextItem>;

struct Page
{
    QList<Item> items;

    // Texts of the text items (and rich-text slices), in the order laid out.
    QStringList texts() const;
    QList<TextItem> textItems() const;
    QList<BarcodeItem> barcodes() const;
    // First text item whose text equals `text` (nullptr when none).
    const TextItem *findText(const QString &text) const;
};

// A text element whose content does not fit its box: printed cut (a single
// line wider than its box, wrapped lines or rich text below its bottom).
struct Overflow
{
    int page = 0;                   // 0-based
    QRectF rect;                    // the element's box on the page, mm
    QString text;                   // the whole content
    double neededMm = 0;            // width (or height, when `vertical`) the content takes
    double availableMm = 0;         // what the box offers
    bool vertical = false;
};

// The pages of a document, kept packed: a list of 100,000 rows lays out some
// 1.5 million items, which as Page objects take about 190 bytes each. Texts,
// lines and boxes are packed into one byte array per page (fonts and colours
// shared through small tables); pictures, bar codes and rich text are kept as
// they are. A page is unpacked when asked for; the last pages asked for are
// kept unpacked, so a reference to a page stays valid while a few dozen other
// pages are looked at. Copies are cheap (implicitly shared arrays).
class PageList
{
public:
    PageList();
    PageList(const PageList &o);
    PageList &operator=(const PageList &o);
    PageList(PageList &&o) noexcept;
    PageList &operator=(PageList &&o) noexcept;
    ~PageList();

    qsizetype size() const { return m_pages.size(); }
    qsizetype count() const { return m_pages.size(); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    // Pages are kept packed and unpacked on demand into a small cache: each is handed out
    // by value (its items shared with the cache, so copying is cheap), never as a
    // reference the cache could free. Keep the Page while using pointers into it.
    Page at(qsizetype i) const;
    Page operator[](qsizetype i) const { return at(i); }
    Page first() const { return at(0); }
    Page last() const { return at(size() - 1); }

    void append(const Page &page);
    PageList &operator<<(const Page &page)
    {
        append(page);
        return *this;
    }
    void replace(qsizetype i, const Page &page);
    void clear();

    // Every occurrence of `placeholder` in the texts reads `text` when unpacked
    // (the page count, known only once the last page is laid out).
    void setSubstitution(QChar placeholder, const QString &text);
    // Bytes held by the packed pages (for benchmarks).
    qsizetype packedBytes() const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = qsizetype;
        using pointer = const Page *;
        using reference = Page;
        const_iterator() = default;
        const_iterator(const PageList *l, qsizetype i) : m_l(l), m_i(i) {}
        Page operator*() const { return m_l->at(m_i); }
        // The page stays with the iterator until it moves on.
        const Page *operator->() const
        {
            m_atual = m_l->at(m_i);
            return &m_atual;
        }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator t = *this;
            ++m_i;
            return t;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i && m_l == o.m_l; }
        bool operator!=(const const_iterator &o) const { return !(*this == o); }

    private:
        const PageList *m_l = nullptr;
        qsizetype m_i = 0;
        mutable Page m_atual;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Packed
    {
        QByteArray bytes;   // texts, lines and boxes, in page order
        QList<Item> others; // the other items, referred to from `bytes`
    };
    struct Cache;
    Packed pack(const Page &page);
    Page unpack(const Packed &p) const;
    int fontIndex(const Font &f);
    int colorIndex(const QColor &c);

    QList<Packed> m_pages;
    QList<Font> m_fonts;
    QList<QColor> m_colors;
    QChar m_placeholder;
    QString m_substitute;
    mutable std::unique_ptr<Cache> m_cache;
};

struct RenderedDocument
{
    QSizeF paperMm;                 // as printed (landscape: width > height)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    PageList pages;
    // Every text printed cut, in the order laid out; empty when everything fits.
    QList<Overflow> overflows;

    int pageCount() const { return int(pages.size()); }
    // Every text of every page, page after page.
    QStringList texts() const;
    // 0-based page of the first item with exactly this text, -1 when none.
    int pageOf(const QString &text) const;
};

} // namespace rh::report

Q_DECLARE_METATYPE(rh::report::RenderedDocument)
