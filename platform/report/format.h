#pragma once
// Formatters for data texts, as the department's forms print values.
#include <QString>
#include <QVariant>

#include <functional>

namespace rh::report::fmt {

using Formatter = std::function<QString(const QVariant &)>;

// Dates dd/MM/yyyy, date-times dd/MM/yyyy hh:mm, whole numbers as they are,
// fractions (and rh::Decimal, with its scale) with a decimal comma; null is empty.
QString defaultText(const QVariant &v);
Formatter date();
Formatter dateTime();
// "1.234,56": Brazilian grouping and a fixed number of decimals, exact for
// numbers given as text or rh::Decimal (rounded half to even).
Formatter number(int decimals = 2);
// Whole number padded with zeros to `width` digits ("0001234").
Formatter zeroPad(int width);
// Capitals, accented letters included.
Formatter upper();

} // namespace rh::report::fmt
