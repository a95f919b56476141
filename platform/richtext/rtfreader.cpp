/*
 * Turns the bytes of an RTF file into a QTextDocument in one forward pass. The reading loop pushes
 * and pops a stack of formatting states at braces, lets control words change the top state or fill
 * the font, colour and list tables, and sends remaining bytes to the text path. There, bytes are
 * held until decoded, decoded text gathers in a run of equal formatting, and the run is inserted
 * at the cursor. Held bytes must be decoded before the font or group changes, and the run written
 * before the cursor moves. Paragraphs, rows and cells begin only when content arrives for them,
 * while merges and column widths wait for the table's end.
 */
#include "platform/richtext/rtfreader.h"

#include "platform/richtext/codepage.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

namespace rh::richtext {

namespace {

// Lengths beyond 22 inches and font sizes beyond 819 points are clamped: no
// word processor writes them, and huge values would only slow the layout.
constexpr int kMaxTwips = 31680;
// Counted in half points, so 1638 / 2 = 819 points; the length limit is 31680 / 1440 = 22 inches.
constexpr int kMaxHalfPoints = 1638;
// Merges times cells of a table: beyond it further merges are left out (see applyMerges).
constexpr qint64 kMergeBudget = 200000000;

// Negative lengths are kept, as hanging indents need them: -40000 becomes -31680. The bound also
// keeps later arithmetic on these values, such as b - left or -p.sl, well inside an int.
int clampTwips(int v)
{
    return std::clamp(v, -kMaxTwips, kMaxTwips);
}

// Character formatting in force in a group. The defaults are also what \plain restores.
struct CharState
{
    int font = -1;          // index in the font table (-1: \deff)
    int halfPoints = 24;    // RTF default: 12 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int fg = 0;             // colour table index, 0 = automatic
    int bg = 0;
    int vertical = 0;       // 1 superscript, 2 subscript
    bool hidden = false;

    // Compares every field, so a field added to the struct also makes text() start a new run when
    // it changes.
    bool operator==(const CharState &o) const = default;
};

// Paragraph formatting in force in a group, with lengths in twips. It is read when the paragraph
// ends, so a word in the middle of a paragraph still governs the whole of it. \pard puts back
// these defaults.
struct ParaState
{
    int align = 0;          // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    // Line spacing: negative is an exact height, positive a minimum height, or a multiple of 240
    // when slMult is set; 0 leaves the default.
    int sl = 0;
    bool slMult = false;
    QList<QTextOption::Tab> tabs;
    // Set by \tqr, \tqc or \tqdec for the next \tx alone, which puts it back to a left tab.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    int ls = 0;             // list override (\ls)
    int ilvl = 0;
    // Used only when ls is 0: applyList() prefers the list override.
    int pn = 0;             // old-style numbering: QTextListFormat::Style, 0 none
    bool inTable = false;
    bool pageBreakBefore = false;
};

// What the words and text of a group are used for. A nested group inherits it, so everything
// inside an ignored group is ignored too, until a destination word changes it.
enum class Dest {
    Text,         // visible text
    Skip,         // ignored destination
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Pn,
    Upr,          // \upr: its first alternative is skipped, its \ud read
};

// All the state that a brace saves. push() copies it and pop() drops the copy, which brings back
// the outer formatting.
struct Group
{
    CharState ch;
    ParaState pa;
    Dest dest = Dest::Text;
    int uc = 1;
};

// An entry of the font table. While codePage is not above 0, text in this font is decoded with the
// document's own code page.
struct FontDef
{
    QString name;
    int codePage = 0;
};

// Numbering of one list level; nfc is turned into a Qt list style in applyList(), where 0 gives
// decimal numbers.
struct ListLevelDef
{
    int nfc = 0;
};

// One cell as a row definition describes it. It holds the position of the right edge, not a width:
// widths are the differences between edges, worked out in applyMerges().
struct CellDef
{
    int right = 0;          // \cellx, twips
    bool hMergeFirst = false, hMerged = false;
    bool vMergeFirst = false, vMerged = false;
    int shading = 0;        // colour index
};

// A control word's name. Comparing it with a literal looks at the lengths first, so
// the long chains of comparisons that dispatch a word cost little per word.
struct Word
{
    QByteArray bytes;

    template <size_t N>
    bool operator==(const char (&s)[N]) const
    {
        // N counts the literal's closing zero: for "par" N is 4, and 3 bytes are compared.
        return bytes.size() == qsizetype(N - 1) && std::memcmp(bytes.constData(), s, N - 1) == 0;
    }
    template <size_t N>
    bool startsWith(const char (&s)[N]) const
    {
        return bytes.size() >= qsizetype(N - 1) && std::memcmp(bytes.constData(), s, N - 1) == 0;
    }
};

// State of a single reading. run() resets neither the tables nor the counters, so each reading
// needs a new object.
class Reader
{
public:
    Reader(const QByteArray &data, QTextDocument &doc, const RtfLimits &limits)
        : m_data(data), m_doc(doc), m_limits(limits), m_cursor(&doc)
    {
    }

    RtfReadResult run();

private:
    // Input
    bool atEnd() const { return m_pos >= m_data.size(); }
    // Must not be called at the end of the data. The cast keeps bytes above 0x7F from turning
    // negative in comparisons and in std::isdigit.
    unsigned char peek() const { return static_cast<unsigned char>(m_data.at(m_pos)); }
    void controlWord();
    void controlSymbol(char c);
    void word(const Word &name, bool hasParam, int param);
    bool destination(const Word &name, bool starred);

    // Groups
    Group &g() { return m_stack.back(); }
    void push();
    void pop();
    bool skipping() const
    {
        const Dest d = m_stack.back().dest;
        return d == Dest::Skip || d == Dest::Upr;
    }

    // Text
    void text(const QString &s);
    void byteText(unsigned char b);
    void flushBytes();
    void flushRun();
    void characterConsumed();
    QTextCharFormat charFormat(const CharState &c) const;
    int codePage() const;

    // Paragraphs, lists and tables
    void prepareParagraph();
    void endParagraph(bool newBlock);
    QTextBlockFormat blockFormat(const ParaState &p) const;
    void applyList(const ParaState &p);
    void startTable();
    void endTable();
    void cell();
    void row();
    void applyMerges();
    void moveCell(int row, int from, int to);

    // The limits of size: false (and reading stops) once one is passed.
    bool room(qsizetype paragraphs, qsizetype cells, qsizetype chars);

    // Held by reference, like the document: both must outlive the reader.
    const QByteArray &m_data;
    QTextDocument &m_doc;
    RtfLimits m_limits;
    QTextCursor m_cursor;
    // Index of the next byte not yet read.
    qsizetype m_pos = 0;
    // The last entry is the state in force and the first is the document's own group. An empty
    // stack means that group was closed.
    std::vector<Group> m_stack;
    int m_overflow = 0;              // groups opened beyond the depth limit
    // Set when the outermost group closes; bytes after it are not read.
    bool m_finished = false;
    bool m_limited = false;
    bool m_pictureWarned = false;          // a size limit stopped the reading
    qsizetype m_blocks = 0;          // paragraphs and cells in the document
    qsizetype m_cells = 0;
    qsizetype m_chars = 0;
    // True only while the word right after "\*" is being read.
    bool m_starred = false;
    RtfReadResult m_result;

    // Document tables
    int m_ansiCodePage = 1252;
    // Font used wherever the character state holds -1.
    int m_defaultFont = 0;
    QHash<int, FontDef> m_fonts;
    int m_fontBeingRead = -1;
    QString m_fontName;
    QList<QColor> m_colors;          // index 0: automatic (invalid)
    int m_red = 0, m_green = 0, m_blue = 0;
    // Tells an empty colour entry, which means automatic, from a black one written as 0, 0, 0.
    bool m_colorSet = false;
    std::map<int, std::vector<ListLevelDef>> m_lists;   // \listid -> levels
    std::map<int, int> m_overrides;                     // \ls -> \listid
    std::vector<ListLevelDef> m_listLevels;
    int m_listId = 0;
    ListLevelDef m_level;
    int m_overrideListId = 0, m_overrideLs = 0;
    int m_pnStyle = 0;

    // Text runs
    QString m_run;
    // Formatting of the text waiting in m_run, which may already differ from that of the current
    // group.
    CharState m_runState;
    bool m_haveRun = false;
    QByteArray m_bytes;              // \'hh and raw 8-bit bytes waiting to be decoded
    int m_skipChars = 0;             // fallback characters left after \uN
    // Set by \page and used up by the next paragraph to end, which gets the break before it.
    bool m_pageBreakPending = false;
    bool m_pendingBlock = false;     // a \par ended the paragraph; the next one has no block yet
    // Captured at the \par, because the group's formatting may have changed by the time the block
    // is made.
    QTextCharFormat m_pendingCharFormat;

    // Lists in the document, by (list, level)
    QHash<QPair<int, int>, QPointer<QTextList>> m_textLists;

    // Tables
    QPointer<QTextTable> m_table;
    // The cell being filled. After a \cell or \row they already point to the next one, while the
    // cursor stays behind until content comes.
    int m_row = 0, m_col = 0;
    int m_rowsUsed = 0;              // rows of m_table holding content (more may be allocated)
    // A \row ended the last row; the next is entered when content comes for it.
    bool m_rowPending = false;
    bool m_nextCell = false;         // a \cell ended the last cell; content goes to the next
    QList<CellDef> m_rowDef;         // cells defined by \trowd ... \cellx of the coming row
    CellDef m_cellPending;           // properties of the cell whose \cellx comes next
    // One entry for each ended row, in table order, kept until applyMerges() can compare all the
    // rows.
    QList<QList<CellDef>> m_tableDefs;
    int m_gaph = 108;
    // Left edge of the row, from which the first column's width is measured.
    int m_trleft = 0;
    bool m_borders = false;
    // Whether row() has given the table its border and padding, which it does at the first \row
    // only.
    bool m_widthsSet = false;
};

// A count as the program's messages write it ("600.000").
QString numero(qsizetype n)
{
    // The locale is fixed, so the system's settings do not change the separators in messages.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qlonglong(n));
}

// Only asks: the caller adds to the counters after a true answer. Reaching a limit exactly is
// allowed: with 9 paragraphs and a limit of 10, asking for 1 passes and asking for 2 fails. After
// the first refusal every call returns false, so the message keeps naming the limit that was
// passed first.
bool Reader::room(qsizetype paragraphs, qsizetype cells, qsizetype chars)
{
    if (m_limited)
        return false;
    QString what;
    if (m_blocks + paragraphs > m_limits.maxParagraphs)
        what = QStringLiteral("%1 parágrafos").arg(numero(m_limits.maxParagraphs));
    else if (m_cells + cells > m_limits.maxCells)
        what = QStringLiteral("%1 células de tabela").arg(numero(m_limits.maxCells));
    else if (m_chars + chars > m_limits.maxCharacters)
        what = QStringLiteral("%1 caracteres").arg(numero(m_limits.maxCharacters));
    else
        return true;
    m_limited = true;
    m_result.message = QStringLiteral("O arquivo RTF é grande demais: passa de %1. Foi lido apenas o início, "
                                      "e o texto está incompleto.")
                           .arg(what);
    return false;
}

// The code page of the current font wins over that of the document, so the result depends on the
// top of the stack at the time of the call.
int Reader::codePage() const
{
    const int f = m_stack.empty() ? -1 : m_stack.back().ch.font;
    const auto it = m_fonts.constFind(f < 0 ? m_defaultFont : f);
    if (it != m_fonts.constEnd() && it->codePage > 0)
        return it->codePage;
    return m_ansiCodePage;
}

void Reader::push()
{
    // The bytes held so far belong to the enclosing group and are decoded before anything in the
    // new one can change the font.
    flushBytes();
    if (m_overflow > 0 || int(m_stack.size()) >= m_limits.maxDepth) {
        if (m_overflow == 0)
            m_result.warnings << QStringLiteral("Grupos aninhados além de %1 níveis foram ignorados.")
                                     .arg(m_limits.maxDepth);
        // Groups too deep are only counted, so that each closing brace still matches its opening
        // one and reading resumes at the right level.
        ++m_overflow;
        return;
    }
    // The new group starts as a copy of the enclosing one, which is how formatting is inherited.
    m_stack.push_back(m_stack.back());
    // Fallback characters after \uN never extend past a brace.
    m_skipChars = 0;
}

// Closes a group and files what it gathered: a font name, a list level, a list, an override or an
// old-style numbering. What happens depends on the destination of the closed group and, for some,
// on that of its parent.
void Reader::pop()
{
    // Decoded while the closing group is still on top: its font decides the code page and its
    // destination decides where the text goes.
    flushBytes();
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    m_skipChars = 0;
    const Group closed = m_stack.back();
    m_stack.pop_back();
    // The closing brace of the document itself. No state is left, so g() must not be called until
    // run() has put a fresh group in place.
    if (m_stack.empty()) {
        m_finished = true;
        return;
    }
    Group &parent = m_stack.back();
    switch (closed.dest) {
    case Dest::FontTable:
        if (m_fontBeingRead >= 0 && !m_fontName.trimmed().isEmpty())
            m_fonts[m_fontBeingRead].name = m_fontName.trimmed();
        m_fontName.clear();
        break;
    case Dest::ListLevel:
        // A plain group nested in a level inherits its destination. Testing the parent stores the
        // level once, when its own group closes.
        if (parent.dest == Dest::List)
            m_listLevels.push_back(m_level);
        break;
    case Dest::List:
        // A list that gave no \listid or no levels is dropped; applyList() then falls back to
        // decimal numbers for it.
        if (m_listId != 0 && !m_listLevels.empty())
            m_lists[m_listId] = m_listLevels;
        m_listLevels.clear();
        m_listId = 0;
        break;
    case Dest::ListOverride:
        if (m_overrideLs != 0)
            m_overrides[m_overrideLs] = m_overrideListId;
        m_overrideLs = m_overrideListId = 0;
        break;
    case Dest::Pn:
        // The old numbering belongs to the paragraph of the enclosing group.
        parent.pa.pn = m_pnStyle;
        break;
    default:
        break;
    }
    // In the font table, each font's group ends its entry.
    if (parent.dest == Dest::FontTable && closed.dest == Dest::FontTable) {
        m_fontBeingRead = -1;
    }
}

// Builds the format from nothing, writing the switched-off properties too. Sizes may be halves: 25
// half points give 12.5 pt.
QTextCharFormat Reader::charFormat(const CharState &c) const
{
    QTextCharFormat f;
    const int index = c.font < 0 ? m_defaultFont : c.font;
    const auto it = m_fonts.constFind(index);
    if (it != m_fonts.constEnd() && !it->name.isEmpty())
        f.setFontFamilies({it->name});
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    // Index 0, an index outside the table and an automatic entry all leave the colour unset, so
    // the text takes the default one.
    if (c.fg > 0 && c.fg < m_colors.size() && m_colors.at(c.fg).isValid())
        f.setForeground(m_colors.at(c.fg));
    if (c.bg > 0 && c.bg < m_colors.size() && m_colors.at(c.bg).isValid())
        f.setBackground(m_colors.at(c.bg));
    if (c.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Writes the gathered run at the cursor with the formatting it was gathered under. It has to be
// called before the cursor goes to another block or cell, or the text would land there.
void Reader::flushRun()
{
    if (!m_haveRun)
        return;
    if (!m_run.isEmpty() && !m_limited) {
        // When the run passes the character limit, the part that still fits is kept: with a limit
        // of 1000 and 990 already read, a run of 25 is cut to 10.
        if (!room(0, 0, m_run.size()))
            m_run.truncate(std::max<qsizetype>(0, m_limits.maxCharacters - m_chars));
        m_chars += m_run.size();
        if (!m_run.isEmpty())
            m_cursor.insertText(m_run, charFormat(m_runState));
    }
    m_run.clear();
    m_haveRun = false;
}

// The single entry for decoded text. The group's destination decides whether it names a font, ends
// a colour entry, becomes visible text or is dropped.
void Reader::text(const QString &s)
{
    if (s.isEmpty())
        return;
    switch (g().dest) {
    case Dest::FontTable: {
        // A font's name ends at ';'.
        for (const QChar ch : s) {
            if (ch == u';') {
                if (m_fontBeingRead >= 0 && !m_fontName.trimmed().isEmpty())
                    m_fonts[m_fontBeingRead].name = m_fontName.trimmed();
                m_fontName.clear();
            } else if (m_fontName.size() < 256) {
                // The length is capped so that a font entry without its ';' cannot gather text
                // without end.
                m_fontName += ch;
            }
        }
        return;
    }
    case Dest::ColorTable:
        for (const QChar ch : s)
            if (ch == u';') {
                // A ';' ends each entry, even an empty one. In "{\colortbl;\red255\green0\blue0;}"
                // the first ';' adds the automatic colour as entry 0 and the second adds red as
                // entry 1.
                m_colors << (m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
        return;
    case Dest::Text:
        break;
    default:
        return;
    }
    // Tested before prepareParagraph(), so hidden text opens no paragraph, cell or table.
    if (g().ch.hidden)
        return;
    // Comes before the run is touched, since it may write out the old run and move the cursor to a
    // new cell.
    prepareParagraph();
    // A run has one format, so a change of formatting writes out the old run first. Changes that
    // cancel out before any text arrives do not split it.
    if (m_haveRun && !(m_runState == g().ch))
        flushRun();
    if (!m_haveRun) {
        m_runState = g().ch;
        m_haveRun = true;
    }
    m_run += s;
}

// Decodes the held bytes one by one in the code page of the current font. Callers run it before
// they change the font, the group or the destination, and before they add a character by another
// route, which would otherwise come ahead of these bytes.
void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const int cp = codePage();
    QString s;
    s.reserve(m_bytes.size());
    for (const char b : std::as_const(m_bytes))
        s += decodeByte(static_cast<unsigned char>(b), cp);
    m_bytes.clear();
    text(s);
}

void Reader::byteText(unsigned char b)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    m_bytes += char(b);
}

// A control word or symbol counts as one fallback character, just as a byte does.
void Reader::characterConsumed()
{
    if (m_skipChars > 0)
        --m_skipChars;
}

// Brings the cursor to where the next content belongs. It is called for visible text and again at
// a paragraph's end, so an empty paragraph or cell gets its place too. The table is begun or ended
// first, because that decides whether a pending paragraph, row or cell still applies.
void Reader::prepareParagraph()
{
    // A paragraph opened by \par begins only when something comes for it, so
    // the last \par of a file or of a cell, or one before a table, leaves
    // no empty block behind. A table, a new cell or row, or the block after
    // a table gives the paragraph a block of its own.
    const ParaState &p = g().pa;
    if (p.inTable && !m_table) {
        m_pendingBlock = false;
        startTable();
    } else if (!p.inTable && m_table) {
        m_pendingBlock = false;
        endTable();
    }
    // The new cell brings its own block, so a \par just before it must not add an empty one to the
    // old cell.
    if (m_table && (m_rowPending || m_nextCell))
        m_pendingBlock = false;
    if (m_pendingBlock) {
        m_pendingBlock = false;
        if (!room(1, 0, 0))
            return;
        ++m_blocks;
        // The block starts with a plain format; endParagraph() sets the real one once all the
        // paragraph's words are known.
        m_cursor.insertBlock(QTextBlockFormat(), m_pendingCharFormat);
    }
    if (m_table && m_rowPending) {
        flushRun();
        // Each cell of the row holds at least one paragraph, so the row counts in full towards
        // both limits.
        if (!room(m_table->columns(), m_table->columns(), 0))
            return;
        m_rowPending = false;
        m_nextCell = false;
        // Rows are added in batches and the unused ones removed when the table
        // ends: each addition makes the table re-index all its cells, so one row at
        // a time would cost time in the square of the rows. (Removing rows is dear
        // too, hence batches of a quarter of the table, at most 1,024 rows.)
        if (m_row >= m_table->rows())
            m_table->appendRows(std::clamp(m_table->rows() / 4, 1, 1024));
        // Only rows in use are counted, not the spare ones of a batch.
        m_blocks += m_table->columns();
        m_cells += m_table->columns();
        // endTable() removes everything from this row number on. With 40 rows full, a batch adds
        // 10; if just one of them is used, m_rowsUsed is 41 and 9 are removed.
        m_rowsUsed = m_row + 1;
        m_col = 0;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
    } else if (m_table && m_nextCell) {
        // The waiting run belongs to the cell being left.
        flushRun();
        m_nextCell = false;
        // This row has more cells than the table has columns. The new column adds a cell to every
        // allocated row, hence the count by rows.
        if (m_col >= m_table->columns()) {
            if (!room(m_table->rows(), m_table->rows(), 0))
                return;
            m_blocks += m_table->rows();
            m_cells += m_table->rows();
            m_table->appendColumns(1);
        }
        m_cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }
}

QTextBlockFormat Reader::blockFormat(const ParaState &p) const
{
    QTextBlockFormat b;
    switch (p.align) {
    case 1: b.setAlignment(Qt::AlignHCenter); break;
    case 2: b.setAlignment(Qt::AlignRight); break;
    case 3: b.setAlignment(Qt::AlignJustify); break;
    default: b.setAlignment(Qt::AlignLeft); break;
    }
    // applyList() uses the same two fields to choose the list, and ls wins there when both are
    // set.
    const bool listed = p.ls > 0 || p.pn > 0;
    // Numbered paragraphs take their indent from the list.
    if (!listed) {
        b.setLeftMargin(twipsToQt(p.li));
        b.setTextIndent(twipsToQt(p.fi));
    }
    b.setRightMargin(twipsToQt(p.ri));
    b.setTopMargin(twipsToQt(p.sb));
    b.setBottomMargin(twipsToQt(p.sa));
    if (!p.tabs.isEmpty())
        b.setTabPositions(p.tabs);
    if (p.sl != 0) {
        // Three cases: \sl360 with \slmult1 gives 360 * 100 / 240 = 150 percent, \sl-240 a fixed
        // height of 240 twips, and \sl240 alone a minimum height. A negative value is a fixed
        // height even with \slmult1.
        if (p.slMult && p.sl > 0)
            b.setLineHeight(std::clamp(p.sl * 100.0 / 240.0, 50.0, 500.0), QTextBlockFormat::ProportionalHeight);
        else if (p.sl < 0)
            b.setLineHeight(twipsToQt(-p.sl), QTextBlockFormat::FixedHeight);
        else
            b.setLineHeight(twipsToQt(p.sl), QTextBlockFormat::MinimumHeight);
    }
    return b;
}

// Puts the cursor's block in its list. Paragraphs with the same override, style and level share
// one QTextList, so numbering goes on after plain paragraphs in between.
void Reader::applyList(const ParaState &p)
{
    int style = 0;
    int key = 0;
    // Bounded because the level is used as an index and as an indent.
    int level = std::clamp(p.ilvl, 0, m_limits.maxListLevels - 1);
    if (p.ls > 0) {
        key = p.ls;
        int nfc = 0;
        const auto o = m_overrides.find(p.ls);
        if (o != m_overrides.end()) {
            const auto l = m_lists.find(o->second);
            // A paragraph deeper than the levels defined uses the last definition. An override or
            // list that is not found leaves nfc at 0, which means decimal.
            if (l != m_lists.end() && !l->second.empty())
                nfc = l->second.at(std::min<size_t>(size_t(level), l->second.size() - 1)).nfc;
        }
        switch (nfc) {
        case 1: style = QTextListFormat::ListUpperRoman; break;
        case 2: style = QTextListFormat::ListLowerRoman; break;
        case 3: style = QTextListFormat::ListUpperAlpha; break;
        case 4: style = QTextListFormat::ListLowerAlpha; break;
        case 23: style = QTextListFormat::ListDisc; break;
        case 255: style = 0; break;
        default: style = QTextListFormat::ListDecimal; break;
        }
    } else if (p.pn != 0) {
        // Overrides are above 0, so -1 keeps old-style numbering in lists of its own.
        key = -1;
        style = p.pn;
        level = 0;
    }
    if (style == 0)
        return;
    // Qt's built-in list styles are small negative numbers, so key and style fit in one int
    // without clashes: override 3 with ListDecimal (-4) gives 296, and old-style decimal gives
    // -104.
    const QPair<int, int> k(key * 100 + style, level);
    QPointer<QTextList> &list = m_textLists[k];
    // The pointer turns null if Qt has deleted the list, and a new one is then made under the same
    // key.
    if (list) {
        list->add(m_cursor.block());
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::Style(style));
        // Qt counts indents from 1, RTF levels from 0.
        f.setIndent(level + 1);
        list = m_cursor.createList(f);
    }
}

// Ends the current paragraph and gives it its format. With newBlock a new paragraph is noted but
// not yet made; cell() passes false, because the next cell supplies the block.
void Reader::endParagraph(bool newBlock)
{
    // The order matters: the bytes are decoded into the run, the cursor is placed even when there
    // was no text, and then the run is written, so that the format below lands on the right block.
    flushBytes();
    prepareParagraph();
    flushRun();
    const ParaState &p = g().pa;
    QTextBlockFormat b = blockFormat(p);
    if (m_pageBreakPending) {
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakPending = false;
    }
    if (p.pageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.setBlockFormat(b);
    // A block's length includes its separator, so 1 means empty. An empty paragraph has no text to
    // carry a font, and its block format keeps the line at the right height.
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(charFormat(g().ch));
    // Comes after setBlockFormat(), because list membership is part of the block format which that
    // call replaces.
    applyList(p);
    if (newBlock) {
        m_pendingBlock = true;
        m_pendingCharFormat = charFormat(g().ch);
    }
}

// Inserts a table of one row at the cursor and clears the state left by the table before it.
// Further rows and columns are added by prepareParagraph() as content comes.
void Reader::startTable()
{
    flushRun();
    // The width comes from the \cellx words read so far. Without any, the table starts with one
    // column and grows when more cells arrive.
    const int columns = std::clamp(int(m_rowDef.size()), 1, m_limits.maxColumns);
    QTextTableFormat f;
    f.setCellPadding(twipsToQt(m_gaph));
    f.setCellSpacing(0);
    f.setBorder(m_borders ? 1 : 0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(true);
    // A table of 3 columns counts as 4 paragraphs and 3 cells: one paragraph in each cell and the
    // one after the table.
    if (!room(columns + 1, columns, 0)) {
        // No table is begun: what follows is read as plain paragraphs until reading stops.
        g().pa.inTable = false;
        return;
    }
    m_blocks += columns + 1;
    m_cells += columns;
    m_table = m_cursor.insertTable(1, columns, f);
    m_row = m_col = 0;
    m_rowsUsed = 1;
    m_rowPending = m_nextCell = false;
    m_tableDefs.clear();
    m_widthsSet = false;
}

// Finishes the table and moves the cursor out of it. The run is written first, since it belongs to
// the last cell.
void Reader::endTable()
{
    flushRun();
    // Spare rows go before the merging, where each row would add to the cost of every merge.
    if (m_table->rows() > m_rowsUsed)
        m_table->removeRows(m_rowsUsed, m_table->rows() - m_rowsUsed);
    applyMerges();
    const int after = m_table->lastPosition() + 1;
    // The position after the table is the block that follows it; the bound keeps the cursor within
    // the document.
    m_cursor.setPosition(std::min(after, m_doc.characterCount() - 1));
    m_table = nullptr;
    m_rowPending = m_nextCell = false;
}

void Reader::cell()
{
    flushBytes();
    // A \cell without \intbl still starts a table. Marking the paragraph as in a table keeps
    // prepareParagraph() from ending it at once.
    if (!m_table) {
        g().pa.inTable = true;
        startTable();
    }
    prepareParagraph();
    endParagraph(false);
    // With a limit of 3 columns and m_col at 2 the column no longer advances, so later cells of
    // the row are written here, parted by a space.
    if (m_col + 1 >= m_limits.maxColumns) {
        // Cells beyond the limit join the last one.
        m_cursor.insertText(QStringLiteral(" "));
        return;
    }
    // The next cell is entered when its content (or its end) comes.
    ++m_col;
    m_nextCell = true;
}

void Reader::row()
{
    flushBytes();
    // A row without cells (\row twice) adds nothing.
    if (!m_table || m_rowPending)
        return;
    flushRun();
    // Done again at the first \row because startTable() may have run before the words for borders
    // and cell gaps were read.
    if (!m_widthsSet) {
        QTextTableFormat f = m_table->format();
        f.setBorder(m_borders ? 1 : 0);
        f.setCellPadding(twipsToQt(m_gaph));
        m_table->setFormat(f);
        m_widthsSet = true;
    }
    // Shading of this row's cells.
    for (int c = 0; c < m_rowDef.size() && c < m_table->columns(); ++c) {
        const int shade = m_rowDef.at(c).shading;
        if (shade > 0 && shade < m_colors.size() && m_colors.at(shade).isValid()) {
            QTextTableCell cell = m_table->cellAt(m_row, c);
            if (!cell.isValid())
                continue;
            // The cell's format is read, changed and written back, so its other properties stay.
            QTextCharFormat cf = cell.format();
            cf.setBackground(m_colors.at(shade));
            cell.setFormat(cf);
        }
    }
    // Kept until the table ends: one row's definition cannot tell which columns it spans until the
    // edges of all the rows are known.
    m_tableDefs << m_rowDef;
    ++m_row;
    m_rowPending = true;
}

// Moves the contents, the first paragraph's format and the shading of one cell to another in the
// same row, leaving the source empty.
void Reader::moveCell(int row, int from, int to)
{
    QTextTableCell source = m_table->cellAt(row, from);
    QTextTableCell target = m_table->cellAt(row, to);
    if (!source.isValid() || !target.isValid() || source == target)
        return;
    QTextCursor sel = source.firstCursorPosition();
    sel.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // Read before the contents are removed. A fragment inserted into an empty block leaves that
    // block's format in place, so the first paragraph's format has to be carried over by hand.
    const QTextBlockFormat firstFormat = source.firstCursorPosition().blockFormat();
    const QTextCharFormat cellFormat = source.format();
    // An empty cell has nothing to insert, but its formats still move.
    if (sel.hasSelection()) {
        const QTextDocumentFragment content = sel.selection();
        sel.removeSelectedText();
        QTextCursor at = target.firstCursorPosition();
        at.insertFragment(content);
    }
    QTextCursor first = target.firstCursorPosition();
    first.setBlockFormat(firstFormat);
    target.setFormat(cellFormat);
    // Without this the shading set by row() would also stay behind in the old column.
    source.setFormat(QTextCharFormat());
}

// Rebuilds the real grid of the table from the cell edges of its rows. It gathers the edges, gives
// each cell its first column and span, moves contents to those columns, merges the cells and then
// sets the widths.
void Reader::applyMerges()
{
    if (!m_table)
        return;
    // Columns are the union of every row's cell boundaries: a cell whose
    // edges skip a boundary spans the columns between (the way most word
    // processors write a merged cell).
    QList<int> bounds;
    for (const QList<CellDef> &def : std::as_const(m_tableDefs))
        for (const CellDef &c : def) {
            // Edges within 20 twips count as one, since rows often differ by rounding. Rows with
            // edges 2000, 4000, 6000 and 2010, 6000 give three boundaries, because 2010 matches
            // 2000. The list stays sorted, as the binary search needs.
            const auto at = std::lower_bound(bounds.begin(), bounds.end(), c.right - 20);
            if (at == bounds.end() || *at > c.right + 20)
                bounds.insert(at, c.right);
        }
    // Without edges, or with more than the column limit, the table stays as it was read, with no
    // merges or widths.
    if (bounds.isEmpty() || bounds.size() > m_limits.maxColumns)
        return;
    if (bounds.size() > m_table->columns())
        m_table->appendColumns(int(bounds.size()) - m_table->columns());
    auto column = [&](int x) {
        // Finds the boundary with the same tolerance as above: for 2000, 4000, 6000 the edge 2010
        // gives column 0 and 6000 gives column 2.
        const auto at = std::lower_bound(bounds.begin(), bounds.end(), x - 20);
        return int(std::min<qsizetype>(at - bounds.begin(), bounds.size() - 1));
    };
    const int rows = std::min(int(m_tableDefs.size()), m_table->rows());
    QList<QList<QPair<int, int>>> layout; // per row, per cell: first column and span
    for (int r = 0; r < rows; ++r) {
        QList<QPair<int, int>> cells;
        int next = 0;
        for (const CellDef &c : m_tableDefs.at(r)) {
            if (next >= int(bounds.size()))
                break;
            // In the row with edges 2010 and 6000 the first cell gets column 0 with span 1, and
            // the second starts at 1 and ends at 2, so its span is 2. The maximum gives a cell at
            // least one column even when its edge does not lie beyond the one before.
            const int end = std::max(next, column(c.right));
            cells << qMakePair(next, end - next + 1);
            next = end + 1;
        }
        layout << cells;
    }
    // Contents move right, from the last cell of a row to the first, so no
    // cell lands on one not yet moved.
    for (int r = 0; r < rows; ++r) {
        // While reading, the cells of a row filled columns 0, 1, 2 in turn; a cell that follows a
        // wide one belongs further right.
        const QList<QPair<int, int>> &cells = layout.at(r);
        for (int i = int(cells.size()) - 1; i >= 0; --i)
            if (cells.at(i).first != i && i < m_table->columns() && cells.at(i).first < m_table->columns())
                moveCell(r, i, cells.at(i).first);
    }
    // The cost of one merge. With 100,000 cells the budget of 200,000,000 is passed once 2,001
    // merges are done, and later ones are left out.
    const qint64 cellCount = qint64(m_table->rows()) * m_table->columns();
    qint64 merges = 0;
    bool mergesDropped = false;
    for (int r = 0; r < rows; ++r) {
        const QList<CellDef> &def = m_tableDefs.at(r);
        const QList<QPair<int, int>> &cells = layout.at(r);
        for (int i = 0; i < cells.size(); ++i) {
            const int col = cells.at(i).first;
            int span = cells.at(i).second;
            if (def.at(i).hMergeFirst) {
                int j = i + 1;
                while (j < cells.size() && def.at(j).hMerged)
                    ++j;
                // The span runs to the right edge of the last cell marked as merged: cells at
                // column 0 with span 1 and column 1 with span 2 give 1 + 2 - 0 = 3.
                span = cells.at(j - 1).first + cells.at(j - 1).second - col;
            }
            int rowSpan = 1;
            if (def.at(i).vMergeFirst) {
                // Goes down row by row while a cell that starts in the same column is marked as
                // merged. The first row without one ends the span.
                while (r + rowSpan < rows) {
                    const QList<CellDef> &below = m_tableDefs.at(r + rowSpan);
                    const QList<QPair<int, int>> &belowCells = layout.at(r + rowSpan);
                    bool merged = false;
                    for (int k = 0; k < belowCells.size(); ++k)
                        if (belowCells.at(k).first == col && below.at(k).vMerged)
                            merged = true;
                    if (!merged)
                        break;
                    ++rowSpan;
                }
            }
            // Single cells need no merge, and a span past the last column is left out.
            if ((span > 1 || rowSpan > 1) && col + span <= m_table->columns()) {
                // Each merge makes the table re-index all its cells: a huge table
                // with merges everywhere keeps its later cells apart.
                if (merges * cellCount > kMergeBudget) {
                    if (!mergesDropped)
                        m_result.warnings << QStringLiteral(
                            "Células mescladas de uma tabela muito grande foram mantidas separadas.");
                    mergesDropped = true;
                    continue;
                }
                ++merges;
                // Qt takes the number of rows before the number of columns.
                m_table->mergeCells(r, col, rowSpan, span);
            }
        }
    }
    // Widths from the boundaries.
    QTextTableFormat f = m_table->format();
    QList<QTextLength> widths;
    int left = m_trleft;
    for (const int b : std::as_const(bounds)) {
        // With the left edge at -108 and boundaries 2000 and 4000, the widths are 2108 and 2000
        // twips. The minimum of 1 covers a first boundary at or before the left edge.
        widths << QTextLength(QTextLength::FixedLength, std::max(1.0, twipsToQt(b - left)));
        left = b;
    }
    // Columns beyond the boundaries get a default QTextLength, which leaves their width to the
    // layout.
    widths.resize(m_table->columns());
    f.setColumnWidthConstraints(widths);
    m_table->setFormat(f);
}

// Tells whether the word names a destination and, if so, switches the current group to it;
// controlWord() then does not pass it to word(). The known names are tested before the star, so
// "\*\listtable" is read although it is starred.
bool Reader::destination(const Word &name, bool starred)
{
    Group &st = g();
    static const QSet<QByteArray> skipped = {
        "info", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
        "footnote", "annotation", "atnid", "atnauthor", "atnref", "atndate", "fldinst", "pntext", "listtext",
        "object", "objdata", "objclass", "stylesheet", "themedata", "colorschememapping", "datastore",
        "latentstyles", "xmlnstbl", "rsidtbl", "generator", "userprops", "docvar", "private", "txe", "xe", "tc",
        "bkmkstart", "bkmkend", "nonshppict", "shp", "shpinst", "shprslt", "do", "pgdsctbl", "revtbl", "filetbl",
        "listpicture", "leveltext", "levelnumbers", "listname", "liststylename", "mmathPr", "fonttbl_falt",
        "falt", "panose", "pnseclvl", "pntxtb", "pntxta", "template", "comment", "title", "subject", "author",
        "operator", "keywords", "doccomm", "nesttableprops", "blipuid", "passwordhash", "wgrffmtfilter",
        "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "background", "sp", "sv", "sn"};
    // Tested ahead of the destinations and once for the whole reading, so many pictures give a
    // single warning.
    if ((name == "pict" || name == "object" || name == "shppict") && !m_pictureWarned) {
        // Pictures are not kept: say so, so that the user knows before the text is used.
        m_pictureWarned = true;
        m_result.pictures = true;
        m_result.warnings << QStringLiteral("O arquivo contém imagens, que não são mantidas no texto.");
    }
    if (name == "fonttbl") {
        st.dest = Dest::FontTable;
    } else if (name == "colortbl") {
        st.dest = Dest::ColorTable;
        // A second colour table replaces the first, so indexes count from its own start.
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    } else if (name == "listtable") {
        st.dest = Dest::ListTable;
    } else if (name == "list" && st.dest == Dest::ListTable) {
        st.dest = Dest::List;
        m_listLevels.clear();
        m_listId = 0;
    } else if (name == "listlevel" && st.dest == Dest::List) {
        st.dest = Dest::ListLevel;
        m_level = ListLevelDef();
    } else if (name == "listoverridetable") {
        st.dest = Dest::ListOverrideTable;
    } else if (name == "listoverride" && st.dest == Dest::ListOverrideTable) {
        st.dest = Dest::ListOverride;
        m_overrideLs = m_overrideListId = 0;
    } else if (name == "pn") {
        st.dest = Dest::Pn;
        // Filled by the words of this group and handed to the enclosing paragraph by pop().
        m_pnStyle = 0;
    } else if (name == "upr") {
        st.dest = Dest::Upr;
    } else if (name == "ud") {
        st.dest = Dest::Text;
    } else if (name == "fldrslt" || name == "field") {
        // The visible result of a field is kept, while its instruction is in the skipped list.
        // Inside an ignored group the field stays ignored.
        if (st.dest != Dest::Skip && st.dest != Dest::Upr)
            st.dest = Dest::Text;
    } else if (starred || skipped.contains(name.bytes)) {
        st.dest = Dest::Skip;
    } else {
        return false;
    }
    return true;
}

void Reader::word(const Word &w, bool hasParam, int param)
{
    Group &st = g();
    CharState &ch = st.ch;
    ParaState &pa = st.pa;
    // A switch without a number turns its property on: \b and \b1 start bold, \b0 ends it.
    const bool on = !hasParam || param != 0;
    flushBytes();

    // Document and table-wide words, read whatever the destination.
    switch (st.dest) {
    case Dest::FontTable:
        if (w == "f") {
            m_fontBeingRead = param;
            m_fontName.clear();
            // Creates the entry even if no name follows; without a name charFormat() sets no
            // family.
            m_fonts[param];
        } else if (w == "fcharset" && m_fontBeingRead >= 0) {
            m_fonts[m_fontBeingRead].codePage = codePageOfCharset(param);
        } else if (w == "cpg" && m_fontBeingRead >= 0) {
            m_fonts[m_fontBeingRead].codePage = param;
        }
        return;
    case Dest::ColorTable:
        if (w == "red") {
            m_red = std::clamp(param, 0, 255);
            m_colorSet = true;
        } else if (w == "green") {
            m_green = std::clamp(param, 0, 255);
            m_colorSet = true;
        } else if (w == "blue") {
            m_blue = std::clamp(param, 0, 255);
            m_colorSet = true;
        }
        return;
    case Dest::List:
        if (w == "listid")
            m_listId = param;
        return;
    case Dest::ListLevel:
        if (w == "levelnfc" || w == "levelnfcn")
            m_level.nfc = param;
        return;
    case Dest::ListOverride:
        if (w == "listid")
            m_overrideListId = param;
        else if (w == "ls")
            m_overrideLs = param;
        return;
    case Dest::Pn:
        // General words such as \pnlvlbody give decimal only when no style is set yet, while words
        // that name a style overwrite it. So \pnlcltr followed by \pnlvlbody keeps lower-case
        // letters.
        if (w == "pnlvlblt")
            m_pnStyle = QTextListFormat::ListDisc;
        else if (w == "pndec" || w == "pnlvlbody" || w == "pnlvl")
            m_pnStyle = m_pnStyle ? m_pnStyle : QTextListFormat::ListDecimal;
        if (w == "pndec")
            m_pnStyle = QTextListFormat::ListDecimal;
        else if (w == "pnucrm")
            m_pnStyle = QTextListFormat::ListUpperRoman;
        else if (w == "pnlcrm")
            m_pnStyle = QTextListFormat::ListLowerRoman;
        else if (w == "pnucltr")
            m_pnStyle = QTextListFormat::ListUpperAlpha;
        else if (w == "pnlcltr")
            m_pnStyle = QTextListFormat::ListLowerAlpha;
        return;
    case Dest::ListTable:
    case Dest::ListOverrideTable:
        return;
    default:
        break;
    }
    if (skipping())
        return;

    // Unicode and its fallback.
    if (w == "u") {
        int code = param;
        // RTF writes the number as a signed 16-bit value, so -3913 stands for 65536 - 3913 =
        // 61623.
        if (code < 0)
            code += 65536;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        flushBytes();
        m_skipChars = 0;
        if (!skipping())
            text(QString(QChar(char16_t(code))));
        m_skipChars = st.uc;
        return;
    }
    if (w == "uc") {
        // The bound keeps a huge count from swallowing the text that follows.
        st.uc = std::clamp(param, 0, 16);
        return;
    }
    flushBytes();
    characterConsumed();

    // Header
    if (w == "ansicpg") {
        // A missing or zero number arrives as 0 and falls back to 1252.
        m_ansiCodePage = param > 0 ? param : 1252;
    } else if (w == "ansi") {
        m_ansiCodePage = 1252;
    } else if (w == "pc") {
        m_ansiCodePage = 437;
    } else if (w == "pca") {
        m_ansiCodePage = 850;
    } else if (w == "deff") {
        m_defaultFont = param;
    }
    // Characters
    else if (w == "plain") {
        ch = CharState();
    } else if (w == "f") {
        ch.font = param;
    } else if (w == "fs") {
        ch.halfPoints = hasParam ? std::clamp(param, 2, kMaxHalfPoints) : 24;
    } else if (w == "b") {
        ch.bold = on;
    } else if (w == "i") {
        ch.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" || w == "uldb"
               || w == "ulth" || w == "ulw" || w == "ulwave" || w == "ulhwave" || w == "ululdbwave"
               || w == "ulthd" || w == "ulthdash") {
        // All kinds of underline become the plain one, the only kind that CharState holds.
        ch.underline = on;
    } else if (w == "ulnone") {
        ch.underline = false;
    } else if (w == "strike" || w == "striked") {
        ch.strike = on;
    } else if (w == "cf") {
        ch.fg = std::max(0, param);
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
        ch.bg = std::max(0, param);
    } else if (w == "super") {
        ch.vertical = 1;
    } else if (w == "sub") {
        ch.vertical = 2;
    } else if (w == "nosupersub") {
        ch.vertical = 0;
    } else if (w == "v") {
        ch.hidden = on;
    }
    // Paragraphs
    else if (w == "pard") {
        const bool inTable = false;
        // This clears the table mark too: unless \intbl follows, the next content makes
        // prepareParagraph() end the table.
        pa = ParaState();
        pa.inTable = inTable;
    } else if (w == "ql") {
        pa.align = 0;
    } else if (w == "qc") {
        pa.align = 1;
    } else if (w == "qr") {
        pa.align = 2;
    } else if (w == "qj" || w == "qd") {
        pa.align = 3;
    } else if (w == "li" || w == "lin") {
        pa.li = clampTwips(param);
    } else if (w == "ri" || w == "rin") {
        pa.ri = clampTwips(param);
    } else if (w == "fi") {
        pa.fi = clampTwips(param);
    } else if (w == "sb") {
        pa.sb = std::clamp(param, 0, kMaxTwips);
    } else if (w == "sa") {
        pa.sa = std::clamp(param, 0, kMaxTwips);
    } else if (w == "sl") {
        pa.sl = clampTwips(param);
    } else if (w == "slmult") {
        pa.slMult = on;
    } else if (w == "tqr") {
        pa.nextTabType = QTextOption::RightTab;
    } else if (w == "tqc") {
        pa.nextTabType = QTextOption::CenterTab;
    } else if (w == "tqdec") {
        pa.nextTabType = QTextOption::DelimiterTab;
    } else if (w == "tx") {
        // Further tabs are ignored, so that a file cannot make every paragraph format huge.
        if (pa.tabs.size() < 64) {
            QTextOption::Tab t(twipsToQt(std::clamp(param, 0, kMaxTwips)), pa.nextTabType);
            // Decimal tabs line up at the comma, the decimal sign in Brazilian text.
            if (t.type == QTextOption::DelimiterTab)
                t.delimiter = QLatin1Char(',');
            pa.tabs << t;
        }
        pa.nextTabType = QTextOption::LeftTab;
    } else if (w == "ls") {
        pa.ls = std::max(0, param);
    } else if (w == "ilvl") {
        pa.ilvl = std::clamp(param, 0, m_limits.maxListLevels - 1);
    } else if (w == "intbl") {
        pa.inTable = on;
    } else if (w == "pagebb") {
        pa.pageBreakBefore = on;
    }
    // Paragraph and special characters
    else if (w == "par" || w == "sect" || w == "column") {
        if (!skipping())
            endParagraph(true);
    } else if (w == "page") {
        if (!skipping()) {
            endParagraph(true);
            // Set after endParagraph(), which would otherwise use it up on the paragraph being
            // ended instead of the next one.
            m_pageBreakPending = true;
        }
    } else if (w == "line" || w == "softline") {
        // Breaks the line without ending the paragraph, so the paragraph format and list number
        // are unaffected.
        text(QString(QChar::LineSeparator));
    } else if (w == "tab" || w == "nestcell") {
        // A nested table is flattened into its outer cell: its cells are parted by tabs and its
        // rows become paragraphs.
        text(QStringLiteral("\t"));
    } else if (w == "nestrow") {
        if (!skipping())
            endParagraph(true);
    } else if (w == "cell") {
        if (!skipping())
            cell();
    } else if (w == "row") {
        if (!skipping())
            row();
    } else if (w == "emdash") {
        text(QString(QChar(0x2014)));
    } else if (w == "endash") {
        text(QString(QChar(0x2013)));
    } else if (w == "emspace") {
        text(QString(QChar(0x2003)));
    } else if (w == "enspace") {
        text(QString(QChar(0x2002)));
    } else if (w == "qmspace") {
        text(QString(QChar(0x2005)));
    } else if (w == "bullet") {
        text(QString(QChar(0x2022)));
    } else if (w == "lquote") {
        text(QString(QChar(0x2018)));
    } else if (w == "rquote") {
        text(QString(QChar(0x2019)));
    } else if (w == "ldblquote") {
        text(QString(QChar(0x201C)));
    } else if (w == "rdblquote") {
        text(QString(QChar(0x201D)));
    }
    // Table rows
    else if (w == "trowd") {
        // Starts a new row definition. A row without its own \trowd uses the previous one again,
        // since \row does not clear it.
        m_rowDef.clear();
        m_cellPending = CellDef();
        m_gaph = 108;
        m_trleft = 0;
    } else if (w == "trgaph") {
        m_gaph = std::clamp(param, 0, 1440);
    } else if (w == "trleft") {
        m_trleft = clampTwips(param);
    } else if (w == "cellx") {
        if (m_rowDef.size() < m_limits.maxColumns) {
            // The cell's properties come before its \cellx. In "\clmgf\cellx2000\clmrg\cellx4000"
            // the first cell starts the merge and ends at 2000, and the second is merged into it.
            CellDef c = m_cellPending;
            c.right = clampTwips(param);
            m_rowDef << c;
        }
        m_cellPending = CellDef();
    } else if (w == "clmgf") {
        m_cellPending.hMergeFirst = true;
    } else if (w == "clmrg") {
        m_cellPending.hMerged = true;
    } else if (w == "clvmgf") {
        m_cellPending.vMergeFirst = true;
    } else if (w == "clvmrg") {
        m_cellPending.vMerged = true;
    } else if (w == "clcbpat") {
        m_cellPending.shading = std::max(0, param);
    } else if (w.startsWith("clbrdr") || w.startsWith("trbrdr")) {
        // One flag stands for all the edges; startTable() and row() turn it into a border of width
        // 1.
        m_borders = true;
    }
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        byteText(static_cast<unsigned char>(c));
        break;
    case '~':
        flushBytes();
        if (m_skipChars > 0)
            --m_skipChars;
        else
            text(QString(QChar(0x00A0)));
        break;
    case '_':
        flushBytes();
        if (m_skipChars > 0)
            --m_skipChars;
        else
            text(QString(QChar(0x2011)));
        break;
    case '\n':
    case '\r':
        flushBytes();
        // A backslash before a line break means the same as \par.
        if (!skipping())
            endParagraph(true);
        break;
    case '\t':
        flushBytes();
        text(QStringLiteral("\t"));
        break;
    default: // \- (optional hyphen), \| and \: (index entries), and the unknown
        flushBytes();
        characterConsumed();
        break;
    }
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one control word, symbol or \'hh from the backslash on and acts on it. Afterwards m_pos
// stands on the first byte that does not belong to it.
void Reader::controlWord()
{
    // At the backslash.
    ++m_pos;
    if (atEnd())
        return;
    const unsigned char c = peek();
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        ++m_pos;
        if (c == '\'') {
            int v = 0;
            int digits = 0;
            while (digits < 2 && !atEnd() && hexValue(peek()) >= 0) {
                v = v * 16 + hexValue(peek());
                ++m_pos;
                ++digits;
            }
            // The pair e9 gives 14 * 16 + 9 = 233. With fewer than two digits nothing is added.
            if (digits == 2)
                byteText(static_cast<unsigned char>(v));
            return;
        }
        if (c == '*') {
            // "\*\word": a destination to skip unless we know the word.
            while (!atEnd() && (peek() == '\r' || peek() == '\n'))
                ++m_pos;
            if (!atEnd() && peek() == '\\' && m_pos + 1 < m_data.size()) {
                const unsigned char n = static_cast<unsigned char>(m_data.at(m_pos + 1));
                if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z')) {
                    m_starred = true;
                    // Calls itself once to read the word after the star. The flag is cleared again
                    // below because some paths, such as \bin, return before they use it.
                    controlWord();
                    m_starred = false;
                    return;
                }
            }
            flushBytes();
            // The document's own group is never skipped.
            if (m_stack.size() > 1)
                g().dest = Dest::Skip;
            return;
        }
        controlSymbol(char(c));
        return;
    }
    Word name;
    while (!atEnd()) {
        const unsigned char l = peek();
        if (!((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')))
            break;
        // Longer names are cut, but all their letters are still consumed, so none of them shows up
        // as text.
        if (name.bytes.size() < 32)
            name.bytes += char(l);
        ++m_pos;
    }
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A minus belongs to the word only when a digit follows; otherwise it stays in the text.
    if (!atEnd() && peek() == '-' && m_pos + 1 < m_data.size()
        && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos + 1)))) {
        negative = true;
        ++m_pos;
    }
    while (!atEnd() && std::isdigit(peek())) {
        hasParam = true;
        // Later digits are consumed but not added, so the value cannot overflow 64 bits before it
        // is clamped to an int below.
        if (value < 100000000000LL)
            value = value * 10 + (peek() - '0');
        ++m_pos;
    }
    // One space ends the word and belongs to it; a second space is text.
    if (!atEnd() && peek() == ' ')
        ++m_pos;
    // The lowest int is left out so that a parameter can be negated without overflow.
    value = std::clamp<qint64>(negative ? -value : value, INT_MIN + 1, INT_MAX);
    const int param = int(value);

    // Handled before the test for groups too deep: braces inside binary data must never be taken
    // for group marks, whatever the level.
    if (name == "bin") {
        // Binary data: skipped without being held; a length beyond the end
        // of the file is the file's truncation.
        flushBytes();
        const qint64 left = m_data.size() - m_pos;
        const qint64 n = hasParam && param > 0 ? param : 0;
        if (n > left) {
            m_result.warnings << QStringLiteral("Dados binários além do fim do arquivo foram ignorados.");
            m_pos = m_data.size();
        } else {
            m_pos += n;
        }
        return;
    }
    if (m_overflow > 0)
        return;
    const bool starred = m_starred && m_stack.size() > 1;
    m_starred = false;
    // The bytes before the word are decoded with the state they were read under.
    flushBytes();
    if (destination(name, starred)) {
        flushBytes();
        flushRun();
        return;
    }
    word(name, hasParam, param);
}

RtfReadResult Reader::run()
{
    // A UTF-8 mark and white space before the opening brace are allowed.
    qsizetype start = 0;
    if (m_data.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < m_data.size() && std::isspace(static_cast<unsigned char>(m_data.at(start))))
        ++start;
    // Checked before the document is cleared, so a file in another format leaves its contents as
    // they were.
    if (!m_data.mid(start, 5).startsWith("{\\rtf")) {
        m_result.status = RtfReadResult::Status::NotRtf;
        m_result.message = QStringLiteral("O arquivo não está no formato RTF.");
        return m_result;
    }
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    // Starts after the opening brace, whose group is pushed by hand here because there is no
    // enclosing one for push() to copy.
    m_pos = start + 1;
    m_stack.push_back(Group());
    // Makes index 0 automatic even in a file without a colour table.
    m_colors << QColor();
    const bool undo = m_doc.isUndoRedoEnabled();
    // Nothing read is to be undone; the undo history would double what reading holds.
    m_doc.setUndoRedoEnabled(false);
    // One edit for the whole reading: the document announces its change once, and
    // inserted text does not have its line laid out to place the cursor.
    QTextCursor edit(&m_doc);
    edit.beginEditBlock();
    while (!atEnd() && !m_finished && !m_limited) {
        const unsigned char c = peek();
        if (c == '{') {
            ++m_pos;
            push();
        } else if (c == '}') {
            ++m_pos;
            pop();
        } else if (c == '\\') {
            controlWord();
        } else if (c == '\r' || c == '\n' || c == 0) {
            // Raw line breaks only wrap the file and are not text; paragraphs come from control
            // words.
            ++m_pos;
        } else if (m_overflow > 0) {
            ++m_pos;
        } else {
            ++m_pos;
            if (c == '\t') {
                // Decoding the held bytes first keeps the tab in its place among them.
                flushBytes();
                text(QStringLiteral("\t"));
            } else if (!skipping()) {
                byteText(c);
            }
        }
    }
    // The document's last brace emptied the stack, and the steps below still need a group.
    if (m_stack.empty())
        m_stack.push_back(Group());
    flushBytes();
    // No content came to end this table, so its merges and widths are applied here.
    if (m_table)
        endTable();
    flushRun();
    if (!m_pendingBlock) {
        // The last paragraph gets its properties even without a closing \par.
        m_cursor.setBlockFormat(blockFormat(m_stack.back().pa));
        applyList(m_stack.back().pa);
    }
    edit.endEditBlock();
    m_doc.setUndoRedoEnabled(undo);
    // Tested before m_finished, because a reading stopped by a limit has usually not met the last
    // brace either, and room() has already written its message.
    if (m_limited) {
        m_result.status = RtfReadResult::Status::Limited;
    } else if (!m_finished) {
        m_result.status = RtfReadResult::Status::Truncated;
        m_result.message = QStringLiteral("O arquivo RTF está incompleto: foi lido até onde foi possível.");
    }
    return m_result;
}

} // namespace

// The same test that run() makes before reading; the two must change together, or a file accepted
// here could be refused there.
bool looksLikeRtf(const QByteArray &data)
{
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < data.size() && std::isspace(static_cast<unsigned char>(data.at(start))))
        ++start;
    return data.mid(start, 5) == "{\\rtf";
}

// Replaces what the document held, unless the data is not RTF. The data is only borrowed for the
// length of the call.
RtfReadResult readRtf(const QByteArray &rtf, QTextDocument &doc, const RtfLimits &limits)
{
    Reader reader(rtf, doc, limits);
    return reader.run();
}

} // namespace rh::richtext
