#pragma once
#include "platform/export/exportwriter.h"

#include <QFile>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace rh::exporting {

// Page and type of a table of `columns` columns: beyond six, a landscape page
// and a smaller font (half-points) instead of columns a few millimetres wide.
struct DocxTableStyle
{
    bool landscape = false;
    int halfPoints = 20;
};
DocxTableStyle docxTableStyle(qsizetype columns);

// What a column holds, in characters: its longest line and its longest word.
struct DocxColumnMeasure
{
    int longestLine = 0;
    int longestWord = 0;
};

// The page, type and column widths (twips) of a table: each column as wide as
// its longest line where the page allows, never narrower than its longest word
// (no word is broken inside); a landscape page and then a smaller type only when
// the words do not fit otherwise. `startLandscape` keeps a page already chosen
// (a table added to an existing landscape document).
struct DocxTableLayout
{
    DocxTableStyle style;
    QList<int> widths;
};
DocxTableLayout docxTableLayout(const QList<DocxColumnMeasure> &columns, std::optional<bool> landscape = std::nullopt);
// The widths of the text of a page (between its margins), in twips.
int docxTextWidth(bool landscape);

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
    void measure(int column, const QString &text);

    ExportOptions m_options;
    QString m_path;
    bool m_append = false;
    QList<Column> m_columns;
    QList<DocxColumnMeasure> m_measures;
    QByteArray m_head;                        // the body before the table
    QByteArray m_tail;                        // rest of the existing body when appending
    std::optional<bool> m_landscape;          // the page of a document appended to
    std::unique_ptr<PendingFile> m_pending;
    std::unique_ptr<QTemporaryFile> m_rowFile;  // the data rows, one per line, until the widths are known
    QByteArray m_buffer;
};

// Text escaped for an XML text node, without characters XML forbids.
QByteArray xmlEscaped(const QString &text);

} // namespace rh::exporting
