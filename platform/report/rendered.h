#pragma once
// The result of laying a report out: pages of positioned items, in
// millimetres from the paper's top-left corner. Painting it on any device
// (PDF, printer, preview, image) gives the same page breaks.
#include "platform/report/units.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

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

struct RenderedDocument
{
    QSizeF paperMm;                 // as printed (landscape: width > height)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<Page> pages;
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
