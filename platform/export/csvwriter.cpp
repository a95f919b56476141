/*
 * Turns rows of values into delimited text by way of a memory buffer and a temporary file that
 * takes the destination's name only at the end. begin() must come first: it opens the temporary
 * file and queues the titles. Each row() then passes through displayText(), quoted() and the
 * chosen encoding into the buffer, and end() writes what is left and commits. When a step throws,
 * the commit is not reached and the destination keeps its earlier content.
 */
#include "platform/export/csvwriter.h"

#include <QFileInfo>

namespace rh::exporting {

// A byte from the table is 0x80 plus its index: the euro sign, 0x20AC, sits at index 0 and becomes
// 0x80. A character beyond 16 bits arrives as two surrogates and so gives two question marks.
QByteArray toWindows1252(QStringView text)
{
    // Code points of bytes 0x80..0x9F; 0 where the code page has none.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] == u && u != 0) {
                b = char(0x80 + i);
                break;
            }
        out += b;
    }
    return out;
}

CsvWriter::CsvWriter(const ExportOptions &options)
    : m_options(options), m_path(withExtension(options.path, QStringLiteral(".csv")))
{
    // An empty separator would run the fields together, and since every string contains the empty
    // one, quoted() would quote every value.
    if (m_options.separator.isEmpty())
        m_options.separator = QStringLiteral(";");
}

QString CsvWriter::quoted(const QString &value, const QString &separator)
{
    const bool needs = value.contains(separator) || value.contains(u'"') || value.contains(u'\n')
                       || value.contains(u'\r');
    if (!needs)
        return value;
    QString v = value;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + v + u'"';
}

void CsvWriter::begin(const QList<Column> &columns)
{
    m_columns = columns;
    m_pending = std::make_unique<PendingFile>(m_path);
    m_file.setFileName(m_pending->tempPath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                              .arg(QFileInfo(m_path).absoluteFilePath(), m_file.errorString()));
    if (m_options.utf8Bom && m_options.encoding == TextEncoding::Utf8)
        m_buffer += "\xEF\xBB\xBF";
    QStringList titles;
    for (const Column &c : columns)
        titles << (c.title.isEmpty() ? c.name : c.title);
    writeLine(titles);
}

void CsvWriter::row(const QVariantList &values)
{
    QStringList fields;
    fields.reserve(m_columns.size());
    // The columns set the field count: a short row is padded with empty fields, because value(i)
    // past the end gives an invalid QVariant, and extra values are dropped.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        fields << displayText(values.value(i), m_columns.at(i).type);
    writeLine(fields);
    ++m_rows;
}

void CsvWriter::writeLine(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += m_options.separator;
        line += quoted(fields.at(i), m_options.separator);
    }
    line += QLatin1String("\r\n");
    m_buffer += m_options.encoding == TextEncoding::Windows1252 ? toWindows1252(line) : line.toUtf8();
    if (m_buffer.size() >= 1 << 16) {
        if (m_file.write(m_buffer) != m_buffer.size())
            throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(QFileInfo(m_path).absoluteFilePath(), m_file.errorString()));
        m_buffer.clear();
    }
}

void CsvWriter::end()
{
    const bool ok = m_file.write(m_buffer) == m_buffer.size() && m_file.flush();
    m_buffer.clear();
    // Closed before commit(), so the rename acts on a file this object no longer holds open.
    m_file.close();
    if (!ok)
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
    m_pending->commit();
}

} // namespace rh::exporting
