/*
 * Builds a WordprocessingML table in two passes, because column widths and type size depend on the
 * longest line and word of every row. begin() prepares the XML before the table and a temporary
 * row file; row() measures each cell and stores the row there with a mark in place of its type
 * size. end() computes the layout, writes head, rows and tail into a second temporary file, packs
 * that into the zip archive and commits it. The path of the last committed document is shared by
 * all writers, so that a later one can append to it.
 */
#include "platform/export/docxwriter.h"

#include "platform/export/ziparchive.h"

#include <QDir>
#include <QFileInfo>

namespace rh::exporting {

namespace {

// Set only by end() after a successful commit and emptied by forgetLastDocument(), so it never
// names a document whose writing failed.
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
const char kDocumentTailLandscape[] =
    "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
    "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\" "
    "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

// Left plus right margin. The value must follow w:left and w:right in the two page tails above, or
// the widths computed from it no longer match the page.
constexpr int kMarginsTwips = 2 * 1134;
// Stands for the type size in the data rows, written before the size is known.
const char kSizeMark = '\x01';

// A positive size is written as it is; otherwise the mark goes in and end() replaces it. The mark
// cannot be confused with cell text, since xmlEscaped() drops that character.
QByteArray sizeXml(int halfPoints)
{
    return halfPoints > 0 ? "<w:sz w:val=\"" + QByteArray::number(halfPoints) + "\"/><w:szCs w:val=\""
                                + QByteArray::number(halfPoints) + "\"/>"
                          : QByteArray("<w:sz w:val=\"\x01\"/><w:szCs w:val=\"\x01\"/>");
}

// halfPoints 0: no size of its own; -1: the rows' size, filled in at the end.
QByteArray runs(const QString &text, bool bold, int halfPoints = 0)
{
    QByteArray out = "<w:r>";
    if (bold || halfPoints != 0) {
        out += "<w:rPr>";
        if (bold)
            out += "<w:b/>";
        if (halfPoints != 0)
            out += sizeXml(halfPoints);
        out += "</w:rPr>";
    }
    // CR LF is replaced first; the other way round, each pair would become two line breaks. No
    // line feed is left in the output, which lets row() use one as its row terminator.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "<w:br/>";
        out += "<w:t xml:space=\"preserve\">" + xmlEscaped(lines.at(i)) + "</w:t>";
    }
    return out + "</w:r>";
}

// Empty text still gives a paragraph element, because a table cell must contain at least one.
QByteArray paragraph(const QString &text, bool bold, int halfPoints = 0)
{
    return text.isEmpty() ? QByteArray("<w:p/>") : "<w:p>" + runs(text, bold, halfPoints) + "</w:p>";
}

// Twips a character takes at a type size, on average and at its widest (capitals,
// which most values here are written in).
int averageChar(int halfPoints) { return halfPoints * 6; }
// At 20 half-points (10 pt, or 200 twips) a wide character counts 150 twips and an average one
// 120.
int wideChar(int halfPoints) { return halfPoints * 15 / 2; }
// Left and right cell margins.
int cellMargins(int halfPoints) { return halfPoints < 20 ? 2 * 40 : 2 * 108; }

// Line breaks are normalised as in runs(), so the lines measured are the lines written. "AB CDE",
// a line break and "F" give a longest line of 6 and a longest word of 3. Lengths are in UTF-16
// units.
DocxColumnMeasure measured(const QString &text)
{
    DocxColumnMeasure m;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QStringView line : QStringView(t).split(u'\n')) {
        m.longestLine = std::max(m.longestLine, int(line.size()));
        for (const QStringView word : line.split(u' ', Qt::SkipEmptyParts))
            m.longestWord = std::max(m.longestWord, int(word.size()));
    }
    return m;
}

} // namespace

// Sizes are half-points: ten columns get a landscape page and 16, which is 8 pt.
DocxTableStyle docxTableStyle(qsizetype columns)
{
    // Up to six columns read well on a portrait page in the usual size.
    if (columns <= 6)
        return {false, 20};
    if (columns <= 9)
        return {true, 18};
    if (columns <= 13)
        return {true, 16};
    if (columns <= 18)
        return {true, 14};
    return {true, 12};
}

// Gives 9638 twips for portrait and 14570 for landscape.
int docxTextWidth(bool landscape) { return (landscape ? 16838 : 11906) - kMarginsTwips; }

// Tries the pages at the usual size first, portrait before landscape, then smaller sizes on the
// last page tried. A `landscape` value given by the caller leaves that page as the only candidate,
// whatever the column count.
DocxTableLayout docxTableLayout(const QList<DocxColumnMeasure> &columns, std::optional<bool> landscape)
{
    const DocxTableStyle base = docxTableStyle(columns.size());
    QList<bool> pages;
    if (landscape)
        pages = {*landscape};
    else if (base.landscape)
        pages = {true};
    else
        pages = {false, true};
    const int n = int(columns.size());
    auto fit = [&](bool land, int hp, bool wordsOnly) -> std::optional<DocxTableLayout> {
        const int room = docxTextWidth(land);
        QList<int> need, word;
        long long sumNeed = 0, sumWord = 0;
        for (const DocxColumnMeasure &m : columns) {
            // `word` is the least width that keeps the longest word whole, `need` the width for
            // the longest line. Taking the maximum keeps need from falling below word, so the
            // shares computed below are never negative. An empty column is counted as one
            // character.
            const int w = std::max(1, m.longestWord) * wideChar(hp) + cellMargins(hp);
            const int l = std::max(w, std::max(1, m.longestLine) * averageChar(hp) + cellMargins(hp));
            word << w;
            need << l;
            sumWord += w;
            sumNeed += l;
        }
        if (n == 0)
            return DocxTableLayout{{land, hp}, {}};
        QList<int> widths(n);
        if (sumNeed <= room) {
            // Whole lines fit: what is left is shared in proportion.
            for (int i = 0; i < n; ++i)
                widths[i] = int(need[i] + (room - sumNeed) * need[i] / sumNeed);
        } else if (wordsOnly && sumWord <= room) {
            // Lines wrap between words: each column gets its longest word and a share of
            // the rest by how much more its lines want.
            const long long more = sumNeed - sumWord;
            // With the second column's longest line at 200 instead, the words take 966 and 1716
            // twips and 6956 remain. The lines want 450 and 22500 more, so the widths become 1102
            // and 8535.
            for (int i = 0; i < n; ++i)
                widths[i] = int(word[i] + (room - sumWord) * (need[i] - word[i]) / std::max(1LL, more));
        } else {
            return std::nullopt;
        }
        return DocxTableLayout{{land, hp}, widths};
    };
    for (bool land : pages)
        if (auto r = fit(land, base.halfPoints, true))
            return *r;
    const bool widest = pages.last();
    // Steps down one point at a time to 6 pt. A table that already starts at 12 half-points skips
    // the loop.
    for (int hp = base.halfPoints - 2; hp >= 12; hp -= 2)
        if (auto r = fit(widest, hp, true))
            return *r;
    // Even the smallest type leaves words too wide: the columns share the page by
    // what they hold.
    const int room = docxTextWidth(widest);
    long long total = 0;
    for (const DocxColumnMeasure &m : columns)
        total += std::max(1, m.longestLine);
    QList<int> widths;
    // Here a word can be wider than its column. Longest lines of 10 and 30 on a landscape page get
    // 3642 and 10927 twips.
    for (const DocxColumnMeasure &m : columns)
        widths << int(room * std::max(1, m.longestLine) / std::max(1LL, total));
    return DocxTableLayout{{widest, 12}, widths};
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
            // XML 1.0 does not allow these control characters even when escaped; a single one
            // would make the whole document unreadable.
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                continue;
            if (u == 0xFFFE || u == 0xFFFF)
                continue;
            out += c;
        }
    }
    // Converted only once the string is complete: the loop sees the halves of a surrogate pair one
    // at a time, and they must be encoded together.
    return out.toUtf8();
}

DocxWriter::DocxWriter(const ExportOptions &options)
    : m_options(options), m_path(withExtension(options.path, QStringLiteral(".docx")))
{
    // When appending, options.path is not used. destinationPath() makes the same test and has to
    // stay in step with it.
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

void DocxWriter::measure(int column, const QString &text)
{
    const DocxColumnMeasure m = measured(text);
    DocxColumnMeasure &c = m_measures[column];
    c.longestLine = std::max(c.longestLine, m.longestLine);
    c.longestWord = std::max(c.longestWord, m.longestWord);
}

void DocxWriter::begin(const QList<Column> &columns)
{
    m_columns = columns;
    m_measures = QList<DocxColumnMeasure>(columns.size());
    // A failure on the way leaves the destination as it was.
    m_pending = std::make_unique<PendingFile>(m_path);
    if (m_append) {
        const QByteArray doc = readZipEntry(m_path, QStringLiteral("word/document.xml"));
        // The body's own section properties are its last child, hence the search from the end:
        // earlier sections keep theirs inside paragraphs. New content must go before that element.
        // Everything from there on is kept in m_tail and written back unchanged.
        qsizetype at = doc.lastIndexOf("<w:sectPr");
        if (at < 0)
            at = doc.lastIndexOf("</w:body>");
        if (at < 0)
            throw ExportError(QStringLiteral("O documento %1 não pode ser ampliado").arg(QFileInfo(m_path).absoluteFilePath()));
        m_head = doc.left(at);
        m_tail = doc.mid(at);
        // The page of the document appended to stays as it is.
        m_landscape = m_tail.contains("w:orient=\"landscape\"");
    } else {
        m_head = kDocumentHead;
    }
    m_rowFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/rhdesk-docx-XXXXXX.xml"));
    if (!m_rowFile->open())
        throw ExportError(QStringLiteral("Não foi possível criar um arquivo temporário em %1").arg(QDir::tempPath()));
    // Titles are measured too, so a column of short values still has room for its heading.
    for (int i = 0; i < columns.size(); ++i)
        measure(i, columns.at(i).title.isEmpty() ? columns.at(i).name : columns.at(i).title);
}

// Stores the row as a single line, which end() reads back with readLine(). Cells carry no width of
// their own; the table grid written in end() supplies it. Values missing from a short row become
// empty cells.
void DocxWriter::row(const QVariantList &values)
{
    QByteArray tr = "<w:tr>";
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString text = displayText(values.value(i), m_columns.at(i).type);
        measure(i, text);
        tr += "<w:tc>" + paragraph(text, false, -1) + "</w:tc>";
    }
    tr += "</w:tr>\n";
    write(tr);
    ++m_rows;
}

void DocxWriter::write(const QByteArray &xml)
{
    m_buffer += xml;
    if (m_buffer.size() >= 1 << 16) {
        if (m_rowFile->write(m_buffer) != m_buffer.size())
            throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
        m_buffer.clear();
    }
}

void DocxWriter::end()
{
    auto falha = [this] {
        return ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(QFileInfo(m_path).absoluteFilePath()));
    };
    // The last partial buffer must reach the row file before it is read back from the start.
    if (m_rowFile->write(m_buffer) != m_buffer.size() || !m_rowFile->flush())
        throw falha();
    m_buffer.clear();
    const DocxTableLayout layout = docxTableLayout(m_measures, m_landscape);
    const int hp = layout.style.halfPoints;
    if (!m_append)
        m_tail = layout.style.landscape ? kDocumentTailLandscape : kDocumentTailPortrait;

    // word/document.xml: what comes before the table, the table's head with the widths
    // now known, the rows with their type size, the rest.
    QTemporaryFile body(QDir::tempPath() + QStringLiteral("/rhdesk-docx-XXXXXX.xml"));
    if (!body.open())
        throw ExportError(QStringLiteral("Não foi possível criar um arquivo temporário em %1").arg(QDir::tempPath()));
    QByteArray head = m_head;
    head += paragraph(m_options.title, true);
    head += "<w:p/>";
    head += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        head += QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    // Fixed layout makes the word processor use the computed widths instead of fitting the columns
    // to their content again.
    head += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/>";
    // The condition and the 40 twips must agree with cellMargins(), which the widths were computed
    // from.
    if (hp < 20) // narrow cell margins leave the text its room
        head += "<w:tblCellMar><w:left w:w=\"40\" w:type=\"dxa\"/><w:right w:w=\"40\" w:type=\"dxa\"/></w:tblCellMar>";
    head += "</w:tblPr><w:tblGrid>";
    for (int w : layout.widths)
        head += "<w:gridCol w:w=\"" + QByteArray::number(w) + "\"/>";
    // tblHeader repeats the title row at the top of each page the table runs onto.
    head += "</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>";
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns.at(i);
        head += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(layout.widths.value(i)) + "\" w:type=\"dxa\"/></w:tcPr>"
                + paragraph(c.title.isEmpty() ? c.name : c.title, true, hp) + "</w:tc>";
    }
    head += "</w:tr>";
    if (body.write(head) != head.size())
        throw falha();
    if (!m_rowFile->seek(0))
        throw falha();
    const QByteArray size = QByteArray::number(hp);
    while (!m_rowFile->atEnd()) {
        QByteArray line = m_rowFile->readLine();
        // Working line by line keeps memory use to one row at a time, however long the table is.
        line.replace(kSizeMark, size);
        if (line.endsWith('\n'))
            line.chop(1);
        if (body.write(line) != line.size())
            throw falha();
    }
    // The empty paragraph separates this table from whatever is appended later; two adjacent
    // tables would be shown as one.
    const QByteArray tail = "</w:tbl><w:p/>" + m_tail;
    if (body.write(tail) != tail.size() || !body.flush())
        throw falha();
    m_rowFile.reset();

    // QFile::copy() refuses to overwrite, so the empty file reserved by PendingFile has to go
    // first. The copy brings along the other entries of the existing document, and the original
    // stays untouched until the commit.
    if (m_append && !QFile::remove(m_pending->tempPath()))
        throw falha();
    if (m_append && !QFile::copy(m_path, m_pending->tempPath()))
        throw falha();
    {
        // The inner scope destroys the archive object before the file is renamed. `body` lives
        // until end() returns, so its temporary file still exists when the archive is committed.
        ZipArchive zip(m_pending->tempPath(), m_append ? ZipArchive::Mode::Modify : ZipArchive::Mode::Create);
        if (!m_append) {
            zip.add(QStringLiteral("[Content_Types].xml"), kContentTypes);
            zip.add(QStringLiteral("_rels/.rels"), kRels);
        }
        zip.addFile(QStringLiteral("word/document.xml"), body.fileName());
        zip.commit();
    }
    m_pending->commit();
    // Stored as an absolute path, so a later change of the working directory does not matter.
    lastPath() = QFileInfo(m_path).absoluteFilePath();
}

} // namespace rh::exporting
