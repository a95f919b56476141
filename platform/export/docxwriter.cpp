/*
 * Writes a table of rows as a Word document, or adds one to the document last written by this
 * process. begin() settles the page, the column widths and the closing XML, row() adds a table
 * row, and end() closes the XML and packs it; they must run in that order. The XML grows in a
 * temporary file behind a memory buffer, and the archive is assembled only in end(). The
 * remembered path is shared by all writers and links one export to the next.
 */
#include "platform/export/docxwriter.h"

#include "platform/export/ziparchive.h"

#include <QDir>
#include <QFileInfo>

namespace rh::exporting {

namespace {

QString &lastPath()
{
    static QString path;
    return path;
}

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// Leads a reader from the package to its main part; the target must match the name end() stores it
// under.
const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

const char kDocumentHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";

// A4, 2 cm margins; landscape for tables of many columns.
const char kDocumentTailPortrait[] =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\" "
    "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
// Width and height are swapped as well as the orientation set. begin() searches for this exact
// orientation text when appending, so the two must change together.
const char kDocumentTailLandscape[] =
    "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
    "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\" "
    "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

// Left plus right margin: a portrait page leaves 11906 - 2268 = 9638 twips for the table.
constexpr int kMarginsTwips = 2 * 1134;

QByteArray runs(const QString &text, bool bold, int halfPoints = 0)
{
    QByteArray out = "<w:r>";
    if (bold || halfPoints > 0) {
        out += "<w:rPr>";
        if (bold)
            out += "<w:b/>";
        if (halfPoints > 0)
            out += "<w:sz w:val=\"" + QByteArray::number(halfPoints) + "\"/><w:szCs w:val=\""
                   + QByteArray::number(halfPoints) + "\"/>";
        out += "</w:rPr>";
    }
    QString t = text;
    // CR LF is folded first so that it makes one line break, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "<w:br/>";
        out += "<w:t xml:space=\"preserve\">" + xmlEscaped(lines.at(i)) + "</w:t>";
    }
    return out + "</w:r>";
}

// Empty text still gives a paragraph, since Word requires one in each table cell.
QByteArray paragraph(const QString &text, bool bold, int halfPoints = 0)
{
    return text.isEmpty() ? QByteArray("<w:p/>") : "<w:p>" + runs(text, bold, halfPoints) + "</w:p>";
}

} // namespace

// Sizes are in half points and 0 keeps the default: 9 columns give landscape at 9 points, 10 give
// 8 points, 19 or more give 6.
DocxTableStyle docxTableStyle(qsizetype columns)
{
    // Up to six columns read well on a portrait page in the default size.
    if (columns <= 6)
        return {false, 0};
    if (columns <= 9)
        return {true, 18};
    if (columns <= 13)
        return {true, 16};
    if (columns <= 18)
        return {true, 14};
    return {true, 12};
}

QByteArray xmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default:
            // XML 1.0 does not allow these characters, so they are dropped; a single one would
            // make the document unreadable. Surrogates pass one by one and toUtf8() joins the
            // pairs.
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                continue;
            if (u == 0xFFFE || u == 0xFFFF)
                continue;
            out += c;
        }
    }
    return out.toUtf8();
}

DocxWriter::DocxWriter(const ExportOptions &options)
    : m_options(options), m_path(withExtension(options.path, QStringLiteral(".docx")))
{
    // Appending needs the request, a remembered path and a file still on disk; then the path in
    // the options is ignored. Otherwise a new document is made there.
    if (options.appendToLast && !lastPath().isEmpty() && QFileInfo::exists(lastPath())) {
        m_append = true;
        m_path = lastPath();
    }
}

QString DocxWriter::lastDocument()
{
    return lastPath();
}

void DocxWriter::forgetLastDocument()
{
    lastPath().clear();
}

void DocxWriter::write(const QByteArray &xml)
{
    m_buffer += xml;
    // Blocks of 65536 bytes or more go to m_body, which begin() must have opened.
    if (m_buffer.size() >= 1 << 16) {
        if (m_body->write(m_buffer) != m_buffer.size())
            throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
        m_buffer.clear();
    }
}

void DocxWriter::begin(const QList<Column> &columns)
{
    m_columns = columns;
    QByteArray head;
    if (m_append) {
        const QByteArray doc = readZipEntry(m_path, QStringLiteral("word/document.xml"));
        // The body's section properties come last in it, so new content goes in just before them.
        // m_tail keeps them and the end tags for end() to write back.
        qsizetype at = doc.lastIndexOf("<w:sectPr");
        if (at < 0)
            at = doc.lastIndexOf("</w:body>");
        if (at < 0)
            throw ExportError(QStringLiteral("O documento %1 não pode ser ampliado").arg(QFileInfo(m_path).absoluteFilePath()));
        head = doc.left(at);
        m_tail = doc.mid(at);
        // The page of the document appended to stays as it is.
        m_style = docxTableStyle(columns.size());
        // Text size follows the new table, orientation the old page: 12 columns added to a
        // portrait document are set in 8 points on portrait width.
        m_style.landscape = m_tail.contains("w:orient=\"landscape\"");
    } else {
        // Fail on an unwritable path before any row is produced.
        QFile probe(m_path);
        // Opening truncates, so a file already at this path is emptied here, before the export is
        // finished.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                  .arg(QFileInfo(m_path).absoluteFilePath(), probe.errorString()));
        head = kDocumentHead;
        m_style = docxTableStyle(columns.size());
        m_tail = m_style.landscape ? kDocumentTailLandscape : kDocumentTailPortrait;
    }
    m_body = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/rhdesk-docx-XXXXXX.xml"));
    if (!m_body->open())
        throw ExportError(QStringLiteral("Não foi possível criar um arquivo temporário em %1").arg(QDir::tempPath()));
    write(head);
    write(paragraph(m_options.title, true));
    write("<w:p/>");
    // At least 1, so that a call without columns does not divide by zero. Five columns on a
    // portrait page get 9638 / 5 = 1927 twips each.
    const int n = std::max<qsizetype>(1, columns.size());
    const int colWidth = ((m_style.landscape ? 16838 : 11906) - kMarginsTwips) / n;
    QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        table += QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    table += "</w:tblBorders>";
    if (m_style.halfPoints > 0) // narrow cell margins leave the text its room
        table += "<w:tblCellMar><w:left w:w=\"40\" w:type=\"dxa\"/><w:right w:w=\"40\" w:type=\"dxa\"/></w:tblCellMar>";
    table += "</w:tblPr><w:tblGrid>";
    for (int i = 0; i < columns.size(); ++i)
        table += "<w:gridCol w:w=\"" + QByteArray::number(colWidth) + "\"/>";
    // The header mark makes Word repeat the title row on each page the table reaches.
    table += "</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>";
    for (const Column &c : columns)
        table += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(colWidth) + "\" w:type=\"dxa\"/></w:tcPr>"
                 + paragraph(c.title.isEmpty() ? c.name : c.title, true, m_style.halfPoints) + "</w:tc>";
    table += "</w:tr>";
    write(table);
}

void DocxWriter::row(const QVariantList &values)
{
    QByteArray tr = "<w:tr>";
    // One cell per column whatever the length of values, so each row matches the grid declared in
    // begin().
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        tr += "<w:tc>" + paragraph(displayText(values.value(i), m_columns.at(i).type), false, m_style.halfPoints)
              + "</w:tc>";
    tr += "</w:tr>";
    write(tr);
    ++m_rows;
}

void DocxWriter::end()
{
    write("</w:tbl><w:p/>");
    write(m_tail);
    // The archive takes the temporary file by name, so m_buffer and the file's own buffer must
    // both be written out first.
    if (m_body->write(m_buffer) != m_buffer.size() || !m_body->flush())
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
    m_buffer.clear();
    ZipArchive zip(m_path, m_append ? ZipArchive::Mode::Modify : ZipArchive::Mode::Create);
    // When appending, the package already holds these parts.
    if (!m_append) {
        zip.add(QStringLiteral("[Content_Types].xml"), kContentTypes);
        zip.add(QStringLiteral("_rels/.rels"), kRels);
    }
    zip.addFile(QStringLiteral("word/document.xml"), m_body->fileName());
    zip.commit();
    // Destroying the temporary file object deletes the file, so this waits for commit().
    m_body.reset();
    // Reached only when nothing above threw, so a failed export does not become the target of the
    // next append. The absolute path survives a change of current directory.
    lastPath() = QFileInfo(m_path).absoluteFilePath();
}

} // namespace rh::exporting
