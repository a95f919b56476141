#include "platform/export/xlsxexport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace rh::exporting {

namespace {
constexpr int kMaxCellChars = 32767; // the format's limit

// A date (or date and time) of a value: a QDate, a QDateTime or the server's
// text ("2021-01-02", "2021-01-02 10:00:00").
std::optional<QDateTime> dateTimeOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (v.toDate().isValid())
            return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        return std::nullopt;
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return std::nullopt;
        // As shown: the wall-clock date and time, whatever the zone.
        return QDateTime(d.date(), d.time(), Qt::UTC);
    }
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        QTime h(0, 0);
        if (t.size() > 10) {
            h = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
            if (!h.isValid())
                return std::nullopt;
        }
        return QDateTime(d, h, Qt::UTC);
    }
    default:
        return std::nullopt;
    }
}

lxw_datetime lxwOf(const QDateTime &d)
{
    lxw_datetime r{};
    r.year = d.date().year();
    r.month = d.date().month();
    r.day = d.date().day();
    r.hour = d.time().hour();
    r.min = d.time().minute();
    r.sec = d.time().second();
    return r;
}

// Width a text takes, in the spreadsheet's character units (the width of a digit):
// its longest line, capitals and wide letters counted wider.
double widthOf(const QString &text)
{
    double longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        double w = 0;
        for (QChar ch : line)
            w += ch == u'M' || ch == u'W' ? 1.4 : ch.isUpper() ? 1.2 : ch == u' ' || ch == u'.' || ch == u',' ? 0.6 : 1.0;
        longest = std::max(longest, w);
    }
    return longest;
}

} // namespace

XlsxWriter::XlsxWriter(const ExportOptions &options)
    : m_options(options), m_path(withExtension(options.path, QStringLiteral(".xlsx")))
{
}

XlsxWriter::~XlsxWriter()
{
    // Still open here means end() was not reached; closing frees the library's memory and its
    // result is ignored.
    if (m_book)
        workbook_close(m_book);
}

void XlsxWriter::begin(const QList<Column> &columns)
{
    m_columns = columns;
    m_widths = QList<double>(columns.size(), kMinWidth);
    // The library writes only at the end: an unwritable folder is found now.
    m_pending = std::make_unique<PendingFile>(m_path);
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    opts.use_zip64 = LXW_TRUE;
    const QByteArray path = QFile::encodeName(m_pending->tempPath());
    m_book = workbook_new_opt(path.constData(), &opts);
    if (!m_book)
        throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
    const QByteArray sheet = m_options.sheetName.left(31).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, sheet.isEmpty() ? nullptr : sheet.constData());
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "dd/mm/yyyy");
    format_set_align(m_date, LXW_ALIGN_LEFT);
    m_dateTime = workbook_add_format(m_book);
    format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
    format_set_align(m_dateTime, LXW_ALIGN_LEFT);
    // "@": a cell typed into later stays text too.
    m_text = workbook_add_format(m_book);
    format_set_num_format(m_text, "@");
    for (int c = 0; c < columns.size(); ++c) {
        const QString title = columns.at(c).title.isEmpty() ? columns.at(c).name : columns.at(c).title;
        writeText(c, title, m_bold);
        // The filter button takes about two characters of the header cell.
        m_widths[c] = std::max(m_widths[c], widthOf(title) + 3);
    }
    // The header stays in sight, and heads every printed page; a printout is one page wide.
    worksheet_freeze_panes(m_sheet, 1, 0);
    worksheet_repeat_rows(m_sheet, 0, 0);
    worksheet_fit_to_pages(m_sheet, 1, 0);
    if (columns.size() > 6)
        worksheet_set_landscape(m_sheet);
    m_row = 1;
}

void XlsxWriter::measure(int col, const QString &text)
{
    m_widths[col] = std::max(m_widths[col], widthOf(text) + 1);
}

lxw_format *XlsxWriter::formatoNumero(int casas)
{
    lxw_format *&f = m_numbers[casas];
    if (!f) {
        f = workbook_add_format(m_book);
        const QByteArray codigo = "#,##0." + QByteArray(casas, '0');
        format_set_num_format(f, codigo.constData());
    }
    return f;
}

void XlsxWriter::writeText(int col, const QString &text, lxw_format *format)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = (text.size() > kMaxCellChars ? text.left(kMaxCellChars) : text).toUtf8();
    worksheet_write_string(m_sheet, m_row, lxw_col_t(col), utf8.constData(), format);
}

void XlsxWriter::row(const QVariantList &values)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const QVariant v = values.value(c);
        if (v.isNull() || !v.isValid())
            continue;
        const ColumnType t = effectiveType(v, m_columns.at(c).type);
        if (t == ColumnType::Integer || t == ColumnType::Number) {
            // The file format keeps numbers as doubles: the nearest one to the
            // exact decimal, read from its text (a double value stays as it is).
            bool ok = v.typeId() == QMetaType::Double;
            double d = ok ? v.toDouble() : 0;
            int casas = 0;
            if (!ok)
                if (const std::optional<Decimal> dec = decimalOf(v)) {
                    d = dec->texto().toDouble(&ok);
                    casas = std::clamp(dec->escala(), 0, 6);
                }
            if (ok) {
                // An amount shows its places ("5.000,50", not 5000.5), grouped.
                worksheet_write_number(m_sheet, m_row, lxw_col_t(c), d,
                                       t == ColumnType::Number && casas > 0 ? formatoNumero(casas) : nullptr);
                measure(c, displayText(v, t));
                continue;
            }
        }
        if (t == ColumnType::Date || t == ColumnType::DateTime) {
            if (const std::optional<QDateTime> d = dateTimeOf(v)) {
                lxw_datetime x = lxwOf(*d);
                const bool comHora = t == ColumnType::DateTime && d->time() != QTime(0, 0);
                worksheet_write_datetime(m_sheet, m_row, lxw_col_t(c), &x, comHora ? m_dateTime : m_date);
                measure(c, comHora ? QStringLiteral("00/00/0000 00:00:00") : QStringLiteral("00/00/0000"));
                continue;
            }
        }
        const QString text = displayText(v, t);
        writeText(c, text, m_text);
        measure(c, text);
    }
    ++m_row;
    ++m_rows;
}

void XlsxWriter::end()
{
    if (!m_book)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::min(m_widths[c], kMaxWidth), nullptr);
    if (!m_columns.isEmpty())
        worksheet_autofilter(m_sheet, 0, 0, std::max<quint32>(m_row - 1, 0), lxw_col_t(m_columns.size() - 1));
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    if (err != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QFileInfo(m_path).absoluteFilePath(), QString::fromUtf8(lxw_strerror(err))));
    m_pending->commit();
}

} // namespace rh::exporting
