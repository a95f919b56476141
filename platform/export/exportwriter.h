#pragma once
// Writers of export files. Callers describe the columns, then stream rows:
//
//     auto w = rh::exporting::makeWriter(rh::exporting::Target::Xlsx, {.path = QStringLiteral("/tmp/lista")});
//     w->begin({{"NOME", "Nome", ColumnType::Text}, {"SALARIO", "Salário", ColumnType::Number}});
//     while (q.next()) w->row({q.value(0), q.value(1)});
//     w->end();            // throws ExportError naming the file on failure
//
// Values are written as the program shows them: dates dd/mm/yyyy, text as
// text (so "00123" keeps its zeros), numbers as numbers where the format
// has them.
//
// A file is written under a temporary name beside its destination and put in
// place only when complete, so a failed export leaves whatever was there before
// untouched; the files hold personal data and are readable by their owner only.
// Whether an existing file may be replaced is the caller's question to the user.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/decimal/decimal.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace rh::exporting {

class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class ColumnType { Auto, Text, Integer, Number, Date, DateTime, Boolean };

struct Column
{
    QString name;
    QString title;                       // header text (the field's display name)
    ColumnType type = ColumnType::Auto;  // Auto: decided per value from its QVariant type
};

enum class Target { Csv, Xlsx, Docx };

enum class TextEncoding { Utf8, Windows1252 };

struct ExportOptions
{
    // File name; the target's extension (".csv", ".xlsx", ".docx") is added
    // when missing.
    QString path;
    // CSV
    QString separator = QStringLiteral(";");
    TextEncoding encoding = TextEncoding::Utf8;
    // A spreadsheet opening a .csv directly reads it as UTF-8 only when it
    // starts with the byte-order mark; without it accents come out garbled.
    bool utf8Bom = true;
    // XLSX
    QString sheetName = QStringLiteral("Plan1");
    // DOCX
    QString title;
    bool appendToLast = false;           // add to the last document written in this run
};

class ExportWriter
{
public:
    virtual ~ExportWriter() = default;
    virtual void begin(const QList<Column> &columns) = 0;
    // One value per column, in the columns' order.
    virtual void row(const QVariantList &values) = 0;
    // Finishes and closes the file.
    virtual void end() = 0;
    // The file written (with its extension).
    virtual QString filePath() const = 0;
    qint64 rowCount() const { return m_rows; }

protected:
    qint64 m_rows = 0;
};

std::unique_ptr<ExportWriter> makeWriter(Target target, const ExportOptions &options);

// The file a writer produces for `options` (its path with the target's extension).
QString destinationPath(Target target, const ExportOptions &options);

// The temporary file a writer fills in place of its destination: created beside
// it, readable by its owner only, removed unless committed.
class PendingFile
{
public:
    // Throws ExportError naming `destination` when its folder takes no file.
    explicit PendingFile(const QString &destination);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    QString tempPath() const { return m_temp; }
    QString destination() const { return m_destination; }
    // Puts the complete file in place of the destination (replacing it in one step).
    void commit();

private:
    QString m_destination;
    QString m_temp;
    bool m_committed = false;
};

// `path` with `extension` (".csv") added unless it already ends with it
// (case-insensitive).
QString withExtension(const QString &path, const QString &extension);

// What the value looks like on screen: dates dd/MM/yyyy, date-times
// dd/MM/yyyy hh:mm:ss, booleans S/N, numbers in the Brazilian form
// ("5.000,00", the scale kept). Numbers given as text or rh::Decimal are
// written exactly, never through binary floating point.
QString displayText(const QVariant &value, ColumnType type = ColumnType::Auto);

// The type a value is written as: the column's, or for Auto the value's own.
ColumnType effectiveType(const QVariant &value, ColumnType declared);

// The exact decimal of a number value (Decimal, integer, double, or text in
// the server form "-1234.50"); nothing for anything else.
std::optional<Decimal> decimalOf(const QVariant &value);

} // namespace rh::exporting
