#pragma once
#include "platform/export/exportwriter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace rh::exporting {

// Real .xlsx through libxlsxwriter in constant-memory mode: rows go to disk
// as they come. Text cells stay text, numbers are numbers, dates are the
// displayed dd/mm/yyyy text; the header row is bold.
class XlsxWriter : public ExportWriter
{
public:
    explicit XlsxWriter(const ExportOptions &options);
    ~XlsxWriter() override;
    void begin(const QList<Column> &columns) override;
    void row(const QVariantList &values) override;
    void end() override;
    QString filePath() const override { return m_path; }

private:
    void writeText(int col, const QString &text, lxw_format *format);

    ExportOptions m_options;
    QString m_path;
    QList<Column> m_columns;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    quint32 m_row = 0;
};

} // namespace rh::exporting
