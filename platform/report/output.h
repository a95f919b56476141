#pragma once
// Painting a RenderedDocument: PDF file, printer, preview window, image.
#include "platform/report/rendered.h"

#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace rh::report {

// Paints one page; the painter's device coordinates must start at the
// paper's top-left corner and the device must report its resolution.
void paintPage(QPainter &painter, const RenderedDocument &doc, int page);
void paintPage(QPainter &painter, const Page &page);

// Writes every page to a PDF file; false and `error` (naming the file) when
// it cannot be written.
bool writePdf(const RenderedDocument &doc, const QString &path, QString *error = nullptr);

// A PDF file written a page at a time, for documents laid out with a page
// sink (Report::render(rows, sink)): memory stays that of one page.
class PdfStream
{
public:
    PdfStream(const QString &path, const QSizeF &paperMm, QPageLayout::Orientation orientation);
    ~PdfStream();
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;
    bool add(const Page &page);
    // Closes the file; false and `error` (naming the file) when it could not be written.
    bool finish(QString *error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Prints on an already set up printer (paper and orientation are set from
// the document).
bool print(const RenderedDocument &doc, QPrinter &printer);

// Shows the preview window, maximised at 100 % zoom, from which the user
// may print. Returns the dialog's result.
int preview(const RenderedDocument &doc, QWidget *parent = nullptr, const QString &title = {});

// One page as an image at `dpi` (white background).
QImage renderPage(const RenderedDocument &doc, int page, double dpi = 150);

} // namespace rh::report
