/*
 * Turns a QTextDocument into RTF bytes in two walks over its frame tree. The first walk registers
 * fonts, colours and lists; the second writes paragraphs and tables into a body buffer that refers
 * to them by number. The header tables are put together last and placed in front of the body, so
 * an entry first met during the second walk still reaches its table. Lists and the bullet font are
 * only looked up while writing, so they must be registered beforehand. Character and paragraph
 * properties restart from defaults at each use, which keeps formatting from leaking between pieces
 * of text.
 */
#include "platform/richtext/rtfwriter.h"

#include "platform/richtext/codepage.h"
#include "platform/richtext/rtfreader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace rh::richtext {

namespace {

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

// Words for the list styles of QTextListFormat (\levelnfc).
int nfcOf(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    // Disc, circle and square share this number, so the shape of the bullet is not kept.
    default: return 23; // bullets
    }
}

bool isBullet(QTextListFormat::Style s)
{
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// Holds the state of one conversion. The tables only grow, so a number already written into the
// body stays valid. Nothing is cleared between calls: a second run() on the same object would
// append the body again.
class Writer
{
public:
    explicit Writer(const QTextDocument &doc) : m_doc(doc) {}
    QByteArray run();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &c);
    QFont effectiveFont(const QTextCharFormat &f) const;
    void collect();
    void collectFrame(QTextFrame *frame);
    void collectBlock(const QTextBlock &b);
    QByteArray escape(const QString &text) const;
    QByteArray charProps(const QTextCharFormat &f);
    QByteArray paraProps(const QTextBlock &b, bool inTable);
    void writeFrame(QTextFrame *frame);
    void writeBlock(const QTextBlock &b, bool inTable, bool lastInCell);
    void writeTable(QTextTable *table);
    QByteArray listText(const QTextBlock &b) const;

    // Held by reference, so the document must outlive the Writer.
    const QTextDocument &m_doc;
    QByteArray m_body;
    // The position in this list is the number used by \f; entry 0 is the document's default
    // family, which \deff0 points to.
    QStringList m_fonts;
    // Position plus one is the number used by \cf, \highlight and \clcbpat.
    QList<QColor> m_colors;
    // Position plus one serves as both \listid and \ls. Lists are told apart by pointer, so two
    // lists with equal formats get separate entries.
    QList<QTextList *> m_lists;
};

// Finds or adds a family and returns its 0-based number. An empty name stands for the default
// family.
int Writer::fontIndex(const QString &family)
{
    const QString f = family.isEmpty() ? m_doc.defaultFont().family() : family;
    int i = int(m_fonts.indexOf(f));
    if (i < 0) {
        m_fonts << f;
        i = int(m_fonts.size()) - 1;
    }
    return i;
}

// Returns a 1-based number, because the colour table written by run() opens with an empty entry 0.
// rgb() ignores alpha, so colours that differ only in transparency share an entry.
int Writer::colorIndex(const QColor &c)
{
    const QColor rgb = c.toRgb();
    for (int i = 0; i < m_colors.size(); ++i)
        if (m_colors.at(i).rgb() == rgb.rgb())
            return i + 1;
    m_colors << rgb;
    return int(m_colors.size());
}

// Attributes the format leaves unset are filled in from the document's default font, so the caller
// gets a complete font.
QFont Writer::effectiveFont(const QTextCharFormat &f) const
{
    return f.font().resolve(m_doc.defaultFont());
}

QByteArray Writer::escape(const QString &text) const
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n' || u == u'\r') {
            out += "\\line ";
        } else if (u == QChar::ParagraphSeparator) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter) {
            // Images and other objects are not written.
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters have no meaning in text.
        } else if (const unsigned char b = unicodeToCp1252(u); b != 0) {
            out += "\\'";
            out += QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // \uN takes a signed 16-bit number; surrogate pairs go as two.
            out += "\\u";
            out += num(qint16(u));
            out += '?';
        }
    }
    return out;
}

// Builds the complete character properties, starting with \plain so that nothing carries over from
// earlier text. It also registers the font and colours it uses, which is why collectBlock() calls
// it and drops the result.
QByteArray Writer::charProps(const QTextCharFormat &f)
{
    const QFont font = effectiveFont(f);
    QByteArray p = "\\plain\\f" + num(fontIndex(font.families().value(0, font.family())));
    double pt = font.pointSizeF();
    // A font sized in pixels reports no point size. At 96 pixels per inch, 16 pixels make 12
    // points.
    if (pt <= 0 && font.pixelSize() > 0)
        pt = font.pixelSize() * 0.75;
    if (pt <= 0)
        pt = 12;
    // \fs counts half points, so 10.5 points become \fs21.
    p += "\\fs" + num(std::lround(pt * 2));
    if (font.bold())
        p += "\\b";
    if (font.italic())
        p += "\\i";
    if (font.underline() || (f.hasProperty(QTextFormat::TextUnderlineStyle)
                             && f.underlineStyle() != QTextCharFormat::NoUnderline))
        p += "\\ul";
    if (font.strikeOut())
        p += "\\strike";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p += "\\cf" + num(colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p += "\\highlight" + num(colorIndex(f.background().color()));
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p += "\\sub";
    return p;
}

// Builds the paragraph properties after a \pard reset, so zero indents and spacing can be left
// out.
QByteArray Writer::paraProps(const QTextBlock &b, bool inTable)
{
    const QTextBlockFormat f = b.blockFormat();
    QByteArray p = "\\pard\\plain";
    if (inTable)
        p += "\\intbl";
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        p += "\\qc";
    else if (a & (Qt::AlignRight | Qt::AlignTrailing) && !(a & Qt::AlignLeft))
        p += "\\qr";
    else if (a & Qt::AlignJustify)
        p += "\\qj";
    else
        p += "\\ql";
    // The indent level is folded into the left margin: a margin of 10 and one level of width 40
    // give 50 units, or 750 twips.
    int li = qtToTwips(f.leftMargin() + f.indent() * m_doc.indentWidth());
    int fi = qtToTwips(f.textIndent());
    // List items ignore the block's own indents and use the steps that run() writes in the list
    // table. Level 1 gives \ilvl0, \li720 and \fi-360; both formulas must change together. \ilvl
    // stops at 8, the last of the nine levels.
    if (QTextList *list = b.textList()) {
        const int level = std::max(1, list->format().indent());
        li = 360 * (level + 1);
        fi = -360;
        p += "\\ls" + num(m_lists.indexOf(list) + 1) + "\\ilvl" + num(std::min(level - 1, 8));
    }
    if (li != 0)
        p += "\\li" + num(li);
    if (fi != 0)
        p += "\\fi" + num(fi);
    if (const int ri = qtToTwips(f.rightMargin()); ri != 0)
        p += "\\ri" + num(ri);
    if (const int sb = qtToTwips(f.topMargin()); sb > 0)
        p += "\\sb" + num(sb);
    if (const int sa = qtToTwips(f.bottomMargin()); sa > 0)
        p += "\\sa" + num(sa);
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // With \slmult1 the value is in 240ths of a single line, so 150 percent becomes \sl360.
        p += "\\sl" + num(std::lround(f.lineHeight() * 240 / 100)) + "\\slmult1";
        break;
    case QTextBlockFormat::FixedHeight:
        // The minus sign makes the height exact; a positive \sl, as in the next case, is a
        // minimum.
        p += "\\sl-" + num(qtToTwips(f.lineHeight()));
        break;
    case QTextBlockFormat::MinimumHeight:
        p += "\\sl" + num(qtToTwips(f.lineHeight()));
        break;
    default:
        break;
    }
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (const QTextOption::Tab &t : tabs) {
        // The alignment word applies to the \tx that follows, so it has to come first. A left tab
        // needs none.
        if (t.type == QTextOption::RightTab)
            p += "\\tqr";
        else if (t.type == QTextOption::CenterTab)
            p += "\\tqc";
        else if (t.type == QTextOption::DelimiterTab)
            p += "\\tqdec";
        p += "\\tx" + num(qtToTwips(t.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p += "\\pagebb";
    return p;
}

// Writes the marker as literal text for readers that do not use the list tables; those that do
// skip this group. The Symbol lookup counts on run() having registered that font before the body
// is written.
QByteArray Writer::listText(const QTextBlock &b) const
{
    QTextList *list = b.textList();
    if (!list)
        return {};
    const QTextListFormat::Style s = list->format().style();
    if (isBullet(s))
        return "{\\listtext\\pard\\plain\\f" + num(m_fonts.indexOf(QStringLiteral("Symbol"))) + " \\'b7\\tab}";
    return "{\\listtext\\pard\\plain " + escape(list->itemText(b)) + "\\tab}";
}

// The empty-looking calls matter for their side effect of registering fonts and colours. The
// block's own format is included because writeBlock() applies it to the paragraph mark.
void Writer::collectBlock(const QTextBlock &b)
{
    charProps(b.charFormat());
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            charProps(it.fragment().charFormat());
    if (QTextList *l = b.textList(); l && !m_lists.contains(l))
        m_lists << l;
}

void Writer::collectFrame(QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                for (int r = 0; r < table->rows(); ++r)
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        if (cell.format().hasProperty(QTextFormat::BackgroundBrush))
                            colorIndex(cell.format().background().color());
                    }
            }
            // Iterating over a table visits the blocks of its cells, so this call covers cell text
            // as well as frames nested inside.
            collectFrame(child);
        } else {
            collectBlock(it.currentBlock());
        }
    }
}

// Each fragment sits in its own group, so its formatting ends at the closing brace. The last
// paragraph of a cell ends in \cell instead of \par; a cell of three paragraphs therefore has two
// \par and one \cell.
void Writer::writeBlock(const QTextBlock &b, bool inTable, bool lastInCell)
{
    m_body += paraProps(b, inTable);
    m_body += listText(b);
    m_body += '\n';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        m_body += '{' + charProps(frag.charFormat()) + ' ' + escape(frag.text()) + '}';
    }
    // The paragraph mark carries the block's character format (the height
    // of an empty line).
    m_body += '{' + charProps(b.charFormat()) + (lastInCell ? " \\cell}" : " \\par}") + '\n';
}

void Writer::writeTable(QTextTable *table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const int gaph = qtToTwips(tf.cellPadding());
    const bool borders = tf.border() > 0;
    // Columns without a fixed width share 6.5 inches.
    QList<int> colTwips;
    int fixed = 0, free = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextLength l = c < widths.size() ? widths.at(c) : QTextLength();
        if (l.type() == QTextLength::FixedLength) {
            colTwips << qtToTwips(l.rawValue());
            fixed += colTwips.last();
        } else if (l.type() == QTextLength::PercentageLength) {
            // 9360 twips are the 6.5 inches, so 25 percent gives 2340.
            colTwips << int(9360 * l.rawValue() / 100);
            fixed += colTwips.last();
        } else {
            // Marks a width that can be settled only once the fixed ones are summed up.
            colTwips << -1;
            ++free;
        }
    }
    // With three columns, one of them fixed at 1440 twips, the other two get (9360 - 1440) / 2 =
    // 3960 each. The floor of 360 keeps a column visible when the fixed widths use up the whole
    // line.
    for (int &w : colTwips)
        if (w < 0)
            w = std::max(360, (9360 - fixed) / std::max(1, free));

    for (int r = 0; r < table->rows(); ++r) {
        QByteArray def = "\\trowd\\trgaph" + num(gaph) + "\\trleft0";
        int right = 0;
        for (int c = 0; c < table->columns(); ++c) {
            // For a position inside a merged area, cellAt() returns the merged cell, whose row and
            // column are those of its top left corner. A cell spanning columns 0 and 1 thus gets
            // \clmgf at column 0 and \clmrg at column 1; rows work the same way.
            const QTextTableCell cell = table->cellAt(r, c);
            const int firstCol = cell.column(), firstRow = cell.row();
            if (cell.columnSpan() > 1)
                def += c == firstCol ? "\\clmgf" : "\\clmrg";
            if (cell.rowSpan() > 1)
                def += r == firstRow ? "\\clvmgf" : "\\clvmrg";
            if (borders)
                def += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                       "\\clbrdrr\\brdrs\\brdrw10";
            if (cell.format().hasProperty(QTextFormat::BackgroundBrush))
                def += "\\clcbpat" + num(colorIndex(cell.format().background().color()));
            right += colTwips.at(c);
            // \cellx closes the definition of a cell, so merge, border and shading words must
            // precede it. It holds the right edge, not the width: widths of 1440, 3960 and 3960
            // give 1440, 5400 and 9360.
            def += "\\cellx" + num(right);
        }
        m_body += def + '\n';
        // Each column yields exactly one \cell, even when merged or empty, to match the \cellx
        // count. One too few or too many would shift the content of the row.
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                // A cell merged into another: an empty paragraph.
                m_body += "\\pard\\plain\\intbl{\\cell}\n";
                continue;
            }
            QList<QTextBlock> blocks;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame *nested = it.currentFrame()) {
                    // Tables inside cells are written as their paragraphs.
                    for (QTextBlock b = m_doc.findBlock(nested->firstPosition());
                         b.isValid() && b.position() < nested->lastPosition(); b = b.next())
                        blocks << b;
                } else {
                    blocks << it.currentBlock();
                }
            }
            if (blocks.isEmpty()) {
                m_body += "\\pard\\plain\\intbl{\\cell}\n";
                continue;
            }
            for (int i = 0; i < blocks.size(); ++i)
                writeBlock(blocks.at(i), true, i == blocks.size() - 1);
        }
        // The definition is repeated so that a reader taking it at the end of the row finds the
        // same one as at the start.
        m_body += def + "\\row\n";
    }
}

// Frames other than tables leave no trace of their own; their paragraphs join the surrounding
// text.
void Writer::writeFrame(QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(table);
            else
                writeFrame(child);
        } else {
            writeBlock(it.currentBlock(), false, false);
        }
    }
}

QByteArray Writer::run()
{
    // Must come first, so that the default family gets number 0.
    fontIndex(m_doc.defaultFont().family());
    collectFrame(m_doc.rootFrame());
    bool bullets = false;
    for (QTextList *l : std::as_const(m_lists))
        bullets = bullets || isBullet(l->format().style());
    // Has to happen before writeFrame(), because listText() looks the font up without adding it.
    if (bullets)
        fontIndex(QStringLiteral("Symbol"));
    writeFrame(m_doc.rootFrame());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const bool symbol = m_fonts.at(i) == QLatin1String("Symbol");
        out += "{\\f" + num(i) + (symbol ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset0 ") + escape(m_fonts.at(i))
               + ";}";
    }
    // The lone semicolon is entry 0, the automatic colour, which is why colorIndex() counts from
    // 1.
    out += "}\n{\\colortbl;";
    for (const QColor &c : std::as_const(m_colors))
        out += "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ';';
    out += "}\n";
    if (!m_lists.isEmpty()) {
        out += "{\\*\\listtable\n";
        for (int i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat f = m_lists.at(i)->format();
            const bool bullet = isBullet(f.style());
            out += "{\\list\\listtemplateid" + num(1000 + i) + "\\listsimple";
            // Nine levels, each of the list's own style, indented in steps.
            for (int lv = 0; lv < 9; ++lv) {
                out += "{\\listlevel\\levelnfc" + num(nfcOf(f.style())) + "\\levelnfcn" + num(nfcOf(f.style()))
                       + "\\leveljc0\\levelstartat1\\levelfollow0";
                if (bullet)
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    out += "{\\leveltext\\'02\\'0" + num(lv) + ".;}{\\levelnumbers\\'01;}";
                out += "\\fi-360\\li" + num(360 * (lv + 2)) + "}";
            }
            out += "\\listid" + num(i + 1) + "}\n";
        }
        out += "}\n{\\*\\listoverridetable\n";
        // Paragraphs refer to \ls, which leads to a list only through an override, so each list
        // gets one with the same number.
        for (int i = 0; i < m_lists.size(); ++i)
            out += "{\\listoverride\\listid" + num(i + 1) + "\\listoverridecount0\\ls" + num(i + 1) + "}\n";
        out += "}\n";
    }
    out += m_body;
    out += "}\n";
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace rh::richtext
