/*
 * Paints laid-out report pages and delivers them as a PDF, on a printer, in a preview window or as
 * an image. Item positions are in millimetres; toRef() turns them into reference units and
 * paintPage() scales those to the device, so the painted routes share one drawing path. PDFs go
 * first to PdfWriter, which draws pages itself and reports what it cannot draw; the painter then
 * takes over. PdfStream does this page by page: add() for each page, then finish() once. Files are
 * written through QSaveFile, so the destination is replaced only on commit().
 */
#include "platform/report/output.h"
#include "platform/report/visualizador.h"

#include "platform/report/measure.h"
#include "platform/report/pdfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTimer>

namespace rh::report {

namespace {

QRectF toRef(const QRectF &mm)
{
    return QRectF(mmToRef(mm.left()), mmToRef(mm.top()), mmToRef(mm.width()), mmToRef(mm.height()));
}

QPointF toRef(const QPointF &mm)
{
    return QPointF(mmToRef(mm.x()), mmToRef(mm.y()));
}

// The width is in reference units and grows with the painter's scale. Flat caps end a line exactly
// at its end points, and mitred joins keep box corners square.
QPen penOf(double widthMm, const QColor &color)
{
    QPen pen(color);
    pen.setWidthF(mmToRef(widthMm));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintText(QPainter &p, const TextItem &t)
{
    p.setFont(cachedFont(t.font));
    p.setPen(t.color);
    const QRectF r = toRef(t.rect);
    if (t.rotation == 0) {
        p.drawText(r, int(t.alignment) | Qt::TextSingleLine, t.text);
        return;
    }
    p.save();
    QRectF local;
    if (t.rotation == 90) { // bottom to top
        p.translate(r.left(), r.bottom());
        p.rotate(-90);
    } else {
        p.translate(r.right(), r.top());
        p.rotate(90);
    }
    local = QRectF(0, 0, r.height(), r.width());
    p.drawText(local, int(t.alignment) | Qt::TextSingleLine, t.text);
    p.restore();
}

// Draws one slice of a document that may span several pages. With a slice starting at 100 mm and a
// rectangle at 20 mm, the document's origin goes to -80 mm, so its line at 100 falls on 20, and
// the clip hides what lies above and below.
void paintRich(QPainter &p, const RichTextItem &item)
{
    if (!item.document)
        return;
    const QRectF r = toRef(item.rect);
    const double top = mmToRef(item.sliceTopMm);
    p.save();
    p.translate(r.left(), r.top() - top);
    const QRectF clip(0, top, r.width(), r.height());
    p.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    // The default palette follows the desktop theme, which could print light text on white paper.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    item.document->documentLayout()->draw(&p, ctx);
    p.restore();
}

// The painter already stands on a first page when it begins, so `newPage` is called between pages
// and not before the first. A document without pages leaves that one page blank.
bool paintAll(QPainter &painter, const RenderedDocument &doc, const std::function<bool()> &newPage)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0 && !newPage())
            return false;
        paintPage(painter, doc, i);
    }
    return true;
}

QPageLayout layoutOf(const RenderedDocument &doc)
{
    const QSizeF s = doc.paperMm;
    // QPageSize takes the upright size and the orientation turns it: 297 x 210 mm landscape is
    // passed as 210 x 297 and turned back to 297 wide. FuzzyMatch lets a size slightly off a
    // standard one count as that standard.
    const QSizeF portrait(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch), doc.orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

// A page number out of range paints nothing.
void paintPage(QPainter &painter, const RenderedDocument &doc, int page)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    paintPage(painter, doc.pages.at(page));
}

void paintPage(QPainter &painter, const Page &page)
{
    QPaintDevice *dev = painter.device();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Multiplies whatever transform the caller has set, so a caller's translation stays in device
    // pixels; withPaintedOverlay() relies on this.
    painter.scale(dev->logicalDpiX() / kRefDpi, dev->logicalDpiY() / kRefDpi);
    for (const Item &item : page.items) {
        // Items are painted in list order, later ones over earlier ones. An item type with no
        // branch here is skipped without a compile error.
        std::visit(
            [&painter](const auto &it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, TextItem>) {
                    paintText(painter, it);
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    painter.setPen(penOf(it.widthMm, it.color));
                    painter.drawLine(toRef(it.from), toRef(it.to));
                } else if constexpr (std::is_same_v<T, BoxItem>) {
                    // A width of 0 needs NoPen, because Qt draws a zero-width pen as a line one
                    // pixel wide.
                    painter.setPen(it.penWidthMm > 0 ? penOf(it.penWidthMm, it.color) : QPen(Qt::NoPen));
                    painter.setBrush(it.fill.alpha() > 0 ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                    painter.drawRect(toRef(it.rect));
                    painter.setBrush(Qt::NoBrush);
                } else if constexpr (std::is_same_v<T, ImageItem>) {
                    painter.drawImage(toRef(it.rect), it.image);
                } else if constexpr (std::is_same_v<T, BarcodeItem>) {
                    // Bars without antialiasing keep their edges sharp for scanners.
                    painter.save();
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    for (const QRectF &b : it.bars)
                        painter.fillRect(toRef(b), Qt::black);
                    painter.restore();
                } else if constexpr (std::is_same_v<T, RichTextItem>) {
                    paintRich(painter, it);
                }
            },
            item);
    }
    painter.restore();
}

namespace {

// An image of `px` pixels that says its resolution, filled with `fill`.
QImage blankImage(const QSize &px, double dpi, QImage::Format format, const QColor &fill)
{
    QImage img(px, format);
    // Dots per metre, rounded: 600 dpi gives 23622. paintPage() takes its scale from this, so
    // without it the drawing would not match the pixel size.
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has undefined pixels until it is filled.
    img.fill(fill);
    return img;
}

QString cannotWrite(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(path).absoluteFilePath());
}

// Through QPainter on a QPdfWriter, for what PdfWriter does not draw. The
// file takes the destination's place only when complete.
bool writePdfPainted(const RenderedDocument &doc, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(int(kRefDpi));
        writer.setCreator(QStringLiteral("rhdesk"));
        writer.setPageLayout(layoutOf(doc));
        QPainter painter;
        // Returning without commit() drops the temporary file and leaves the destination as it
        // was.
        if (!painter.begin(&writer))
            return false;
        ok = paintAll(painter, doc, [&writer] { return writer.newPage(); });
        // end() comes first in the expression so that it runs even after a failed page. The PDF is
        // completed there and the writer destroyed at the end of the block, both before commit().
        ok = painter.end() && ok;
    }
    return ok && file.commit();
}

} // namespace

// Tries PdfWriter on the whole document and starts again with the painter if a page is
// Unsupported. A failed write is reported at once and not tried again the other way.
bool writePdf(const RenderedDocument &doc, const QString &path, QString *error)
{
    bool unsupported = false;
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = cannotWrite(path);
            return false;
        }
        // The page size in whole points: A4 upright is 595 x 842.
        PdfWriter writer(&file, layoutOf(doc).fullRectPoints());
        bool ok = true;
        if (doc.pageCount() == 0) // one blank page, as the painter leaves it
            ok = writer.addPage(Page()) == PdfWriter::Result::Written;
        for (int i = 0; i < doc.pageCount() && ok && !unsupported; ++i) {
            const PdfWriter::Result r = writer.addPage(doc.pages.at(i));
            ok = r != PdfWriter::Result::Failed;
            unsupported = r == PdfWriter::Result::Unsupported;
        }
        if (!unsupported) {
            if (ok && writer.finish() && file.commit())
                return true;
            if (error)
                *error = cannotWrite(path);
            return false;
        }
        // Drops the pages written so far; the block then closes this file before writePdfPainted()
        // opens its own for the same path.
        file.cancelWriting();
    }
    // Something on the pages only the painter draws: the whole document goes that way.
    if (writePdfPainted(doc, path))
        return true;
    if (error)
        *error = cannotWrite(path);
    return false;
}

// Pages written by PdfWriter; a stream whose first page needs the painter is
// painted on a QPdfWriter throughout.
// A later page that needs the painter has the items PdfWriter does not draw
// painted on a picture laid over the page.
struct PdfStream::Impl
{
    explicit Impl(const QString &p) : path(QFileInfo(p).absoluteFilePath()), file(p) {}
    // Absolute, so that `paintedFile`, opened later, does not depend on the working directory of
    // that moment.
    QString path;
    QRect media;
    QPageLayout layout;
    QSaveFile file;
    // Set while PdfWriter is in use, as `writer` is on the painter's route; both are null before
    // the first page and after a successful finish().
    std::unique_ptr<PdfWriter> own;
    // The painter's path: a file of its own, put in place when complete too.
    std::unique_ptr<QSaveFile> paintedFile;
    // Declared between `paintedFile` and `painter` on purpose: members are destroyed in reverse,
    // so the painter goes first and the file last.
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    int pages = 0;
    // Once false it stays false, and later calls to add() fail at once.
    bool ok = true;

    // Changes route, which is possible only while no page has been accepted. `own` writes to
    // `file`, so it is released before that file is cancelled.
    bool startPainted()
    {
        own.reset();
        file.cancelWriting();
        paintedFile = std::make_unique<QSaveFile>(path);
        if (!paintedFile->open(QIODevice::WriteOnly))
            return false;
        writer = std::make_unique<QPdfWriter>(paintedFile.get());
        writer->setResolution(int(kRefDpi));
        writer->setCreator(QStringLiteral("rhdesk"));
        writer->setPageLayout(layout);
        return painter.begin(writer.get());
    }
};

namespace {

// The items of `page` listed in `rejected`, painted at 600 dpi on a
// transparent picture covering them; the other items are kept.
Page withPaintedOverlay(const Page &page, const QList<int> &rejected)
{
    Page kept, painted;
    QRectF area;
    for (int i = 0; i < page.items.size(); ++i) {
        const Item &item = page.items.at(i);
        if (!rejected.contains(i)) {
            kept.items << item;
            continue;
        }
        painted.items << item;
        // Lines and boxes are widened by their pen width so that strokes on the edge are not cut.
        // A level line has no height of its own, and alone it would leave `area` empty.
        std::visit([&area](const auto &it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>)
                area |= QRectF(it.from, it.to).normalized().adjusted(-it.widthMm, -it.widthMm, it.widthMm, it.widthMm);
            else if constexpr (std::is_same_v<T, BoxItem>)
                area |= it.rect.adjusted(-it.penWidthMm, -it.penWidthMm, it.penWidthMm, it.penWidthMm);
            else
                area |= it.rect;
        }, item);
    }
    if (painted.items.isEmpty() || area.isEmpty())
        return kept;
    const double dpi = 600;
    // Rounded up so that no edge is lost: an area of 50.8 x 25.4 mm takes 1200 x 600 pixels.
    const QSize px(int(std::ceil(area.width() / 25.4 * dpi)), int(std::ceil(area.height() / 25.4 * dpi)));
    QImage img = blankImage(px, dpi, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    {
        QPainter p(&img);
        // Set in pixels before paintPage() scales, this brings the area's top left corner to the
        // picture's origin.
        p.translate(-area.left() / 25.4 * dpi, -area.top() / 25.4 * dpi);
        paintPage(p, painted);
    }
    // The size comes from the pixel count, not from `area`, so the picture is not squeezed: 10 mm
    // needs 237 pixels, which cover 10.033 mm. Added last, it lies above all the kept items.
    kept.items << ImageItem{QRectF(area.topLeft(), QSizeF(px.width() * 25.4 / dpi, px.height() * 25.4 / dpi)), img};
    return kept;
}

} // namespace

PdfStream::PdfStream(const QString &path, const QSizeF &paperMm, QPageLayout::Orientation orientation)
    : m(std::make_unique<Impl>(path))
{
    RenderedDocument shape;
    shape.paperMm = paperMm;
    shape.orientation = orientation;
    m->layout = layoutOf(shape);
    m->media = m->layout.fullRectPoints();
    // A file that cannot be opened is only noted here; add() and finish() report it.
    m->ok = m->file.open(QIODevice::WriteOnly);
}

PdfStream::~PdfStream()
{
    // Unfinished: the files are dropped, whatever was at the path stays.
    if (m->painter.isActive())
        m->painter.end();
    if (m->own)
        m->file.cancelWriting();
    if (m->paintedFile)
        m->paintedFile->cancelWriting();
}

// The first page decides the route for the whole stream. Must not be called after finish(), which
// releases the writers.
bool PdfStream::add(const Page &page)
{
    if (!m->ok)
        return false;
    if (m->pages == 0 && !m->writer && !m->own)
        m->own = std::make_unique<PdfWriter>(&m->file, m->media);
    if (m->own) {
        PdfWriter::Result r = m->own->addPage(page);
        if (r == PdfWriter::Result::Unsupported && m->pages == 0) {
            if (!m->startPainted())
                return m->ok = false;
        } else {
            // rejectedItems() describes the addPage() call just made, so it is read before the
            // page goes in again with a picture in place of those items. A second refusal counts
            // as a failure.
            if (r == PdfWriter::Result::Unsupported)
                r = m->own->addPage(withPaintedOverlay(page, m->own->rejectedItems()));
            if (r != PdfWriter::Result::Written)
                return m->ok = false;
            ++m->pages;
            return true;
        }
    }
    // Reached only on the painter's route, where begin() has already opened the first page.
    if (m->pages > 0 && !m->writer->newPage())
        return m->ok = false;
    paintPage(m->painter, page);
    ++m->pages;
    return true;
}

// Completes whichever route add() took; call it once. An earlier failure skips the commit, so the
// destination stays unchanged.
bool PdfStream::finish(QString *error)
{
    if (m->own) {
        m->ok = m->ok && m->own->finish() && m->file.commit();
        m->own.reset();
    } else if (m->writer) {
        if (m->painter.isActive() && !m->painter.end())
            m->ok = false;
        // The writer is destroyed before the commit because it still refers to `paintedFile`.
        m->writer.reset();
        m->ok = m->ok && m->paintedFile->commit();
        m->paintedFile.reset();
    } else if (m->ok) {
        // No page: one blank page, as the painter leaves it.
        PdfWriter blank(&m->file, m->media);
        m->ok = blank.addPage(Page()) == PdfWriter::Result::Written && blank.finish() && m->file.commit();
    }
    if (!m->ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1").arg(m->path);
    return m->ok;
}

bool print(const RenderedDocument &doc, QPrinter &printer)
{
    // Puts the origin at the paper's corner instead of the printable area's, matching item
    // positions measured from the edge. Like the page layout, it is set before the painter begins.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool ok = paintAll(painter, doc, [&printer] { return printer.newPage(); });
    painter.end();
    return ok;
}

// Blocks until the window is closed and returns the result of its exec().
int preview(const RenderedDocument &doc, QWidget *parent, const QString &title)
{
    Visualizador v(doc, title, parent);
    return v.exec();
}

QImage renderPage(const RenderedDocument &doc, int page, double dpi)
{
    // Rounded to the nearest pixel: A4 at 96 dpi gives 794 x 1123. A page number out of range
    // returns a white sheet.
    const QSize px(int(doc.paperMm.width() / 25.4 * dpi + 0.5), int(doc.paperMm.height() / 25.4 * dpi + 0.5));
    QImage img = blankImage(px, dpi, QImage::Format_RGB32, Qt::white);
    QPainter painter(&img);
    paintPage(painter, doc, page);
    return img;
}

} // namespace rh::report
