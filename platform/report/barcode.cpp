/*
 * Turns text into the bar rectangles of a Code 39 symbol. zint encodes the text into vector
 * rectangles, which are converted to module units, stretched to the requested wide ratio and then
 * scaled to millimetres inside the target. The bars come back ordered from left to right.
 */
#include "platform/report/barcode.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rh::report {

QList<QRectF> code39Bars(const QString &data, const QRectF &rect, double moduleMm, double wideRatio, QString *error)
{
    QList<QRectF> bars;
    if (data.isEmpty())
        return bars;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    sym->symbology = BARCODE_CODE39;
    sym->option_2 = 0;      // no check digit
    sym->show_hrt = 0;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    sym->scale = 1.0f;
    const QByteArray bytes = data.toLatin1();
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    // Codes below ZINT_ERROR are warnings and leave a usable symbol.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (rc >= ZINT_ERROR || !sym->vector || sym->width <= 0) {
        if (error)
            *error = QString::fromLatin1(sym->errtxt);
        return bars;
    }
    // zint draws the wide elements two modules wide; widen them to the
    // requested ratio by walking bars and gaps in module units.
    const double unit = double(sym->vector->width) / sym->width;
    struct Run { double x, w; };
    QList<Run> runs;
    for (zint_vector_rect *r = sym->vector->rectangles; r; r = r->next)
        if (r->colour <= 0)
            runs.push_back({r->x / unit, r->width / unit});
    // Each gap is measured from the end of the bar before it, so the walk below needs the bars in
    // order.
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.x < b.x; });
    // Rounding removes floating-point noise. With a ratio of 3, two modules become 3 and a single
    // one stays 1.
    auto widen = [wideRatio](double modules) {
        const double n = std::round(modules);
        return n >= 2 ? wideRatio * (n / 2) : n;
    };
    QList<QPair<double, double>> scaled; // position, width in narrow units
    double pos = 0, end = 0;
    for (const Run &r : runs) {
        pos += widen(r.x - end);
        const double w = widen(r.w);
        scaled.push_back({pos, w});
        pos += w;
        end = r.x + r.w;
    }
    const double total = pos;
    // A symbol 60 narrow units long in a 90 mm rectangle gets 1.5 mm units. With a given moduleMm
    // the width is not limited, so the symbol may pass the rectangle's right edge.
    const double narrow = moduleMm > 0 ? moduleMm : rect.width() / total;
    for (const auto &[x, w] : scaled)
        bars << QRectF(rect.left() + x * narrow, rect.top(), w * narrow, rect.height());
    return bars;
}

} // namespace rh::report
