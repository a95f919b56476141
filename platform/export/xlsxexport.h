#pragma once
#include "platform/export/exportwriter.h"

#include <QList>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace rh::exporting {

// Real .xlsx through libxlsxwriter in constant-memory mode: rows go to disk
// as they come. Text cells stay text, numbers are numbers, dates are date
// cells shown dd/mm/yyyy. The header row (the columns' titles, bold) stays in
// sight when scrolling and carries the filter buttons; each column is as wide
// as what it holds, up to a cap.
class XlsxWriter : public ExportWriter
{
public:
    // Widths in characters, as the spreadsheet counts them.
    static constexpr double kMinWidth = 6;
    static constexpr double kMaxWidth = 60;

    explicit XlsxWriter(const ExportOptions &options);
    ~XlsxWriter() override;
    void begin(const QList<Column> &columns) override;
    void row(const QVariantList &values) override;
    void end() override;
    QString filePath() const override { return m_path; }

private:
    void writeText(int col, const QString &text, lxw_format *format);
    void measure(int col, const QString &text);
    lxw_format *formatoNumero(int casas);

    ExportOptions m_options;
    QString m_path;
    std::unique_ptr<PendingFile> m_pending;
    QList<Column> m_columns;
    QList<double> m_widths;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_text = nullptr;
    lxw_format *m_numbers[7] = {};
    quint32 m_row = 0;
};

} // namespace rh::exporting
