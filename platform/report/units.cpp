/*
 * Replaces requested font names with a few fixed families and builds fonts sized in reference
 * pixels.
 */
#include "platform/report/units.h"

#include <cmath>

namespace rh::report {

// Matching ignores case and outer spaces, and an empty name gives the sans family. An unlisted
// name is returned exactly as given.
QString installedFamily(const QString &requested)
{
    const QString r = requested.trimmed().toLower();
    if (r.isEmpty() || r == QLatin1String("arial") || r == QLatin1String("helvetica") || r == QLatin1String("ms sans serif")
        || r == QLatin1String("sans") || r == QLatin1String("sans-serif"))
        return QStringLiteral("Liberation Sans");
    if (r == QLatin1String("times new roman") || r == QLatin1String("times") || r == QLatin1String("serif"))
        return QStringLiteral("Liberation Serif");
    if (r == QLatin1String("courier new") || r == QLatin1String("courier") || r == QLatin1String("monospace"))
        return QStringLiteral("Liberation Mono");
    if (r == QLatin1String("tahoma") || r == QLatin1String("verdana") || r == QLatin1String("segoe ui"))
        return QStringLiteral("DejaVu Sans");
    return requested;
}

QFont toQFont(const Font &f)
{
    QFont q(installedFamily(f.family));
    // A point is 1/72 inch, so 9 pt gives 9 * 1200 / 72 = 150 pixels. The minimum is 1 because Qt
    // rejects a pixel size of zero.
    q.setPixelSize(std::max(1, int(std::lround(f.pointSize * kRefDpi / 72.0))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Hinting could change glyph widths and so move line breaks.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(true);
    q.setStyleStrategy(QFont::PreferOutline);
    return q;
}

} // namespace rh::report
