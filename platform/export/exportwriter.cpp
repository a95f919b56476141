/*
 * Holds what the export formats share: choosing the writer and its destination, replacing the
 * destination in one step, and turning a QVariant into text. Writers fill the temporary file of a
 * PendingFile and call commit() last; without that call its destructor deletes the temporary file.
 * Cell text comes from displayText(), which settles the type through effectiveType() and reads
 * numbers through decimalOf().
 */
#include "platform/export/exportwriter.h"

#include "platform/export/csvwriter.h"
#include "platform/export/docxwriter.h"
#include "platform/export/xlsxexport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace rh::exporting {

// A value outside the enumeration gives a null pointer, so a new Target needs a case here and in
// destinationPath().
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

// Tells where the writer will put its file without creating one. It repeats the choice made in the
// writers' constructors, so both must change together.
QString destinationPath(Target target, const ExportOptions &options)
{
    switch (target) {
    case Target::Csv:
        return withExtension(options.path, QStringLiteral(".csv"));
    case Target::Xlsx:
        return withExtension(options.path, QStringLiteral(".xlsx"));
    case Target::Docx:
        if (options.appendToLast && !DocxWriter::lastDocument().isEmpty()
            && QFileInfo::exists(DocxWriter::lastDocument()))
            return DocxWriter::lastDocument();
        return withExtension(options.path, QStringLiteral(".docx"));
    }
    return options.path;
}

PendingFile::PendingFile(const QString &destination) : m_destination(destination)
{
    // The temporary file goes into the destination's own directory, because a rename can replace a
    // file in one step only within the same file system.
    const QFileInfo fi(destination);
    // Hidden while it is being written; the owner alone may read it (QTemporaryFile
    // creates it so).
    QTemporaryFile t(fi.absoluteDir().filePath(QLatin1Char('.') + fi.fileName() + QStringLiteral(".XXXXXX")));
    // Otherwise the file would vanish when `t` goes out of scope; from here on the destructor of
    // PendingFile is in charge of deleting it.
    t.setAutoRemove(false);
    if (!t.open())
        throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                              .arg(fi.absoluteFilePath(), t.errorString()));
    m_temp = t.fileName();
    t.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    t.close();
}

PendingFile::~PendingFile()
{
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

// The rename replaces an existing destination. If it fails, m_committed stays false and the
// destructor removes the temporary file. The permissions set here go with the file to its final
// name.
void PendingFile::commit()
{
    // Libraries that write the file themselves may have made it anew.
    QFile::setPermissions(m_temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_temp.toStdU16String()),
                            std::filesystem::path(m_destination.toStdU16String()), ec);
    if (ec)
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QFileInfo(m_destination).absoluteFilePath(), QString::fromStdString(ec.message())));
    m_committed = true;
}

// "report" becomes "report.csv", "report.CSV" stays as it is, and "report.txt" becomes
// "report.txt.csv".
QString withExtension(const QString &path, const QString &extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

ColumnType effectiveType(const QVariant &value, ColumnType declared)
{
    if (declared != ColumnType::Auto)
        return declared;
    // Compared apart from the switch because the id of a custom type is assigned at run time and
    // cannot be a case label.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return ColumnType::Number;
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

// Text is trimmed and parsed. Booleans, dates and times give no number, so a value of those types
// in a Number column is shown as its plain text.
std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return Decimal::deTexto(value.toString().trimmed());
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return std::nullopt;
    default:
        return Decimal::deVariant(value);
    }
}

QString displayText(const QVariant &value, ColumnType type)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (effectiveType(value, type)) {
    case ColumnType::Date: {
        // Only the first ten characters of a string are parsed, which drops a time part:
        // "2024-03-05 10:20" becomes "05/03/2024". Text that is no valid date is shown unchanged.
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
        const std::optional<Decimal> d = decimalOf(value);
        // A value that cannot be read as a number is shown as it stands, so nothing disappears
        // from the export.
        return d ? d->textoBr() : value.toString();
    }
    default:
        return value.toString();
    }
}

} // namespace rh::exporting
