#pragma once
#include "platform/export/exportwriter.h"

#include <QFile>
#include <QTemporaryFile>

#include <memory>

namespace rh::exporting {

// Page and type of a table of `columns` columns: beyond six, a landscape page
// and a smaller font (half-points; 0 keeps the default) instead of columns a
// few millimetres wide.
struct DocxTableStyle
{
    bool landscape = false;
    int halfPoints = 0;
};
DocxTableStyle docxTableStyle(qsizetype columns);

// Word-processor table: a title paragraph, then one table whose first row
// (the titles) is bold. With appendToLast the title and table are added at
// the end of the last document this program wrote in this run.
class DocxWriter : public ExportWriter
{
public:
    explicit DocxWriter(const ExportOptions &options);
    void begin(const QList<Column> &columns) override;
    void row(const QVariantList &values) override;
    void end() override;
    QString filePath() const override { return m_path; }

    // Last document written by any DocxWriter in this run (empty if none).
    static QString lastDocument();
    static void forgetLastDocument();

private:
    void write(const QByteArray &xml);

    ExportOptions m_options;
    QString m_path;
    bool m_append = false;
    QList<Column> m_columns;
    QByteArray m_tail;                        // rest of the existing body when appending
    DocxTableStyle m_style;
    std::unique_ptr<QTemporaryFile> m_body;   // word/document.xml being written
    QByteArray m_buffer;
};

// Text escaped for an XML text node, without characters XML forbids.
QByteArray xmlEscaped(const QString &text);

} // namespace rh::exporting
