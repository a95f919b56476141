#pragma once
// A PDF 1.4 writer for laid-out pages: texts, lines, boxes, pictures and bar
// codes written straight into page content streams, with the fonts embedded
// once per file (TrueType subsets, searchable text). It places every glyph
// where QPainter places it on a QPdfWriter, from the same widths the layout
// measured, without laying each text out again. Rich text and the few
// styles it does not draw (underline, translucent colours, glyphs taken from
// a fallback font) are left to the QPainter path: addPage() says so and
// writes nothing for that page.
#include "platform/report/rendered.h"

#include <QRect>

#include <memory>

class QIODevice;

namespace rh::report {

class PdfWriter
{
public:
    enum class Result { Written, Unsupported, Failed };

    // `out` must be open for writing; `mediaPoints` is the page in PDF points
    // (as QPageLayout::fullRectPoints() gives it).
    PdfWriter(QIODevice *out, const QRect &mediaPoints);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // Nothing of the page is written unless every item is.
    Result addPage(const Page &page);
    // Indexes of the items the last addPage() could not draw.
    QList<int> rejectedItems() const;
    // Writes the fonts, pictures and page tree; false when the device failed.
    bool finish();
    int pageCount() const;

    // Whether addPage() can write every item of `page`.
    static bool supports(const Page &page);
    // Page content streams compressed (fast zlib level) or stored as they are.
    static void setCompressPages(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace rh::report
