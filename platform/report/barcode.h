#pragma once
// Code 39 bars computed by zint and scaled to millimetres.
#include <QList>
#include <QRectF>
#include <QString>

namespace rh::report {

// Bars of `data` in Code 39 (no check digit), inside `rect`. With
// `moduleMm` > 0 the narrow element is that wide and the symbol starts at
// the rect's left; otherwise the symbol is scaled to the rect's width. Wide
// elements are `wideRatio` narrow ones. Empty list and `error` set when zint
// refuses the data.
QList<QRectF> code39Bars(const QString &data, const QRectF &rect, double moduleMm = 0, double wideRatio = 3.0,
                         QString *error = nullptr);

} // namespace rh::report
