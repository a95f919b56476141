#include "platform/export/exportwriter.h"

#include "platform/export/csvwriter.h"
#include "platform/export/docxwriter.h"
#include "platform/export/xlsxexport.h"

#include <QDate>
#include <QDateTime>

namespace rh::exporting {

std::unique_ptr<ExportWriter> makeWriter(Target target, const ExportOptions &options)
{
    switch (target) {
    case Target::Csv:
        return std::make_unique<CsvWriter>(options);
    case Target::Xlsx:
        return std::make_unique<XlsxWriter>(options);
    case Target::Docx:
        return std::make_unique<DocxWriter>(options);
    }
    return nullptr;
}

QString withExtension(const QString &path, const QString &extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

ColumnType effectiveType(const QVariant &value, ColumnType declared)
{
    if (declared != ColumnType::Auto)
        return declared;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnType::Number;
    case QMetaType::QDate:
        return ColumnType::Date;
    case QMetaType::QDateTime:
        return ColumnType::DateTime;
    case QMetaType::Bool:
        return ColumnType::Boolean;
    default:
        return ColumnType::Text;
    }
}

QString displayText(const QVariant &value, ColumnType type)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (effectiveType(value, type)) {
    case ColumnType::Date: {
        const QDate d = value.metaType().id() == QMetaType::QString
                            ? QDate::fromString(value.toString().left(10), Qt::ISODate)
                            : value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    case ColumnType::DateTime: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : value.toString();
    }
    case ColumnType::Boolean:
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case ColumnType::Number: {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (!ok)
            return value.toString();
        QString s = QString::number(d, 'f', 6);
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
            s.chop(1);
        return s.replace(u'.', u',');
    }
    default:
        return value.toString();
    }
}

} // namespace rh::exporting
