#pragma once
#include "platform/export/exportwriter.h"

#include <QFile>

#include <memory>

namespace rh::exporting {

// Delimited text: a header line of titles, then one line per row, CR LF line
// ends. A value holding the separator, a quote or a line break is quoted
// (quotes doubled), so no value ever spills into the next column.
class CsvWriter : public ExportWriter
{
public:
    explicit CsvWriter(const ExportOptions &options);
    void begin(const QList<Column> &columns) override;
    void row(const QVariantList &values) override;
    void end() override;
    QString filePath() const override { return m_path; }

    // One field as written (quoted when needed).
    static QString quoted(const QString &value, const QString &separator);

private:
    void writeLine(const QStringList &fields);

    ExportOptions m_options;
    QString m_path;
    std::unique_ptr<PendingFile> m_pending;
    QFile m_file;
    QList<Column> m_columns;
    QByteArray m_buffer;
};

// Text in the Windows code page 1252; characters it lacks become "?".
QByteArray toWindows1252(QStringView text);

} // namespace rh::exporting
