/*
 * Turns variant values into printed text. The factory functions return lambdas that hold their
 * settings by value, so a Formatter can be stored and used long after the call that made it. A
 * null prints as an empty string.
 */
#include "platform/report/format.h"

#include "platform/decimal/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace rh::report::fmt {

static const QLocale &brazil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString defaultText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // As the other numbers: a decimal comma, no grouping; number(n) groups.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().texto().replace(u'.', u',');
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'f', 6);
        // Zeros go first and then the point, which ends the loop: 1.500000 becomes "1,5" and
        // 100.000000 becomes "100" with its own zeros intact.
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
            s.chop(1);
        return s.replace(u'.', u',');
    }
    default:
        return v.toString();
    }
}

Formatter date()
{
    return [](const QVariant &v) {
        if (v.isNull())
            return QString();
        // Text is read by its first ten characters, so "2024-03-15 10:20" prints as 15/03/2024.
        const QDate d = v.metaType().id() == QMetaType::QString
                            ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                            : v.toDate();
        // What is not a date is printed as it came.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    };
}

Formatter dateTime()
{
    return [](const QVariant &v) {
        return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    };
}

Formatter number(int decimals)
{
    return [decimals](const QVariant &v) {
        if (v.isNull())
            return QString();
        // Exact: numeric columns arrive as text or Decimal and never pass
        // through binary floating point here.
        std::optional<Decimal> d = v.typeId() == QMetaType::QString ? Decimal::deTexto(v.toString().trimmed())
                                                                     : Decimal::deVariant(v);
        // Text that is no number is printed unchanged, so odd data stays visible. Otherwise 1234.5
        // with two decimals prints as "1.234,50".
        if (!d)
            return v.toString();
        return d->arredondado(decimals).textoBr(decimals);
    };
}

Formatter zeroPad(int width)
{
    return [width](const QVariant &v) {
        if (v.isNull())
            return QString();
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        // The width is a minimum: with 3, the value 7 gives "007" and 12345 stays whole.
        return ok ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : v.toString();
    };
}

Formatter upper()
{
    // Formatting comes first, so numbers and dates keep their usual printed form.
    return [](const QVariant &v) { return brazil().toUpper(defaultText(v)); };
}

} // namespace rh::report::fmt
