/*
 * Streams rows into an .xlsx workbook through libxlsxwriter, with begin(), then row() per record,
 * then end(). begin() opens the book and writes the header at row 0; row() sends a value either as
 * a number or, through writeText(), as displayed text. The sheet and format pointers belong to the
 * book and die with it in workbook_close(), so no row may follow end(). m_row counts sheet rows
 * with the header, m_rows data rows alone.
 */
#include "platform/export/xlsxexport.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace rh::exporting {

namespace {
constexpr int kMaxCellChars = 32767; // the format's limit
}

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
    // The library writes only when closing; find an unwritable path now.
    {
        // Truncate empties an existing file at once; the inner block closes the probe before the
        // library takes the path.
        QFile probe(m_path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                  .arg(QFileInfo(m_path).absoluteFilePath(), probe.errorString()));
    }
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    opts.use_zip64 = LXW_TRUE;
    const QByteArray path = QFile::encodeName(m_path);
    m_book = workbook_new_opt(path.constData(), &opts);
    if (!m_book)
        throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
    const QByteArray sheet = m_options.sheetName.left(31).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, sheet.isEmpty() ? nullptr : sheet.constData());
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    for (int c = 0; c < columns.size(); ++c)
        writeText(c, columns.at(c).title.isEmpty() ? columns.at(c).name : columns.at(c).title, m_bold);
    m_row = 1;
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
        // A row shorter than the columns gives an invalid value here, which leaves the cell blank.
        const QVariant v = values.value(c);
        if (v.isNull() || !v.isValid())
            continue;
        const ColumnType t = effectiveType(v, m_columns.at(c).type);
        if (t == ColumnType::Integer || t == ColumnType::Number) {
            // The file format keeps numbers as doubles: the nearest one to the
            // exact decimal, read from its text (a double value stays as it is).
            bool ok = v.typeId() == QMetaType::Double;
            double d = ok ? v.toDouble() : 0;
            if (!ok)
                if (const std::optional<Decimal> dec = decimalOf(v))
                    d = dec->texto().toDouble(&ok);
            // Text that is no number, such as "abc" in a Number column, leaves ok false and is
            // written as text below.
            if (ok) {
                worksheet_write_number(m_sheet, m_row, lxw_col_t(c), d, nullptr);
                continue;
            }
        }
        writeText(c, displayText(v, t), nullptr);
    }
    ++m_row;
    ++m_rows;
}

void XlsxWriter::end()
{
    if (!m_book)
        return;
    const lxw_error err = workbook_close(m_book);
    // The book is freed even when closing fails, so the pointer is cleared before the throw and
    // the destructor does not close it twice.
    m_book = nullptr;
    if (err != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QFileInfo(m_path).absoluteFilePath(), QString::fromUtf8(lxw_strerror(err))));
}

} // namespace rh::exporting
