#pragma once
// Units and fonts shared by layout and painting. Layout works in millimetres;
// text is measured at one fixed reference resolution with fonts the project
// installs, so page breaks do not depend on the screen or printer at hand.
#include <QFont>
#include <QString>

namespace rh::report {

// Dots per inch at which text is measured and laid out.
inline constexpr double kRefDpi = 1200.0;

inline constexpr double mmToRef(double mm) { return mm / 25.4 * kRefDpi; }
inline constexpr double refToMm(double px) { return px * 25.4 / kRefDpi; }
inline constexpr double ptToMm(double pt) { return pt * 25.4 / 72.0; }
// Screen points of 1/96 inch, used by some label layouts.
inline constexpr double px96ToMm(double px) { return px * 25.4 / 96.0; }

struct Font
{
    QString family = QStringLiteral("Liberation Sans");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static Font sans(double pt, bool bold = false) { return {QStringLiteral("Liberation Sans"), pt, bold, false, false}; }
    static Font serif(double pt, bool bold = false) { return {QStringLiteral("Liberation Serif"), pt, bold, false, false}; }
    static Font mono(double pt, bool bold = false) { return {QStringLiteral("Liberation Mono"), pt, bold, false, false}; }

    bool operator==(const Font &o) const = default;
};

// The installed family that stands in for a requested one ("Arial" is drawn
// with Liberation Sans, "Tahoma" with DejaVu Sans, and so on).
QString installedFamily(const QString &requested);

// A QFont sized in reference pixels: draw it on a painter scaled to kRefDpi.
QFont toQFont(const Font &f);

} // namespace rh::report
