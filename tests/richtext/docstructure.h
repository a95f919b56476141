/*
 * Walks a document paragraph by paragraph and writes one "P" line for each, followed by an
 * indented line for every run of equally formatted text. structure() drives the walk: it builds
 * the paragraph line from alignment, list, table cell and spacing, and asks runDescription() for
 * the format of each piece of text. Lengths are rounded and equivalent formats get one name, so
 * small differences of representation vanish. The document is only read and nothing is kept
 * between calls. Both sides of a comparison need the same StructureOptions, or their lines differ
 * for that reason alone.
 */
#pragma once
// The structure of a QTextDocument as lines of text, so two documents can be
// compared on what a reader sees (paragraphs, runs and their formatting,
// lists and tables) rather than on bytes.
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace rhtest {

// Switching fonts off drops the family name only; size, weight and colours still count. Switching
// spacing off leaves alignment and list levels in.
struct StructureOptions
{
    bool fonts = true;          // family names
    bool spacing = true;        // indents, spacing, tab stops
    bool emptyEdges = true;     // empty paragraphs before a table / at the end count
};

// Rounds to whole units, so 35.4 and 35 both read "35" and the noise of unit conversion does not
// show. Values on either side of a half, such as 35.4 and 35.6, still differ.
inline QString fmtLen(double v)
{
    return QString::number(std::lround(v));
}

// Gives one name to every horizontal alignment. Vertical flags are masked off, and whatever is not
// centred, justified or right, no flag included, counts as left.
inline QString alignName(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    if ((a & (Qt::AlignRight | Qt::AlignTrailing)) && !(a & Qt::AlignLeft))
        return QStringLiteral("right");
    return QStringLiteral("left");
}

inline QString runDescription(const QTextDocument &doc, const QTextCharFormat &f, const StructureOptions &o)
{
    // Attributes the run does not set are filled from the document's default font, so a run that
    // states the default size and one that leaves it out describe alike.
    const QFont font = f.font().resolve(doc.defaultFont());
    QStringList p;
    if (o.fonts)
        p << font.families().value(0, font.family());
    p << QString::number(font.pointSizeF());
    if (font.bold())
        p << QStringLiteral("bold");
    if (font.italic())
        p << QStringLiteral("italic");
    if (font.underline())
        p << QStringLiteral("underline");
    if (font.strikeOut())
        p << QStringLiteral("strike");
    // Black text is left out, which makes an explicit black equal to no colour at all. A bold red
    // run reads like "Arial,12,bold,fg=#ff0000".
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
        && f.foreground().color() != Qt::black)
        p << QStringLiteral("fg=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p << QStringLiteral("bg=") + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p << QStringLiteral("super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p << QStringLiteral("sub");
    return p.join(u',');
}

// The three bullet shapes share one name, so a disc equals a square. A style without a name here
// falls back to its number and so stays distinguishable.
inline QString listStyleName(int s)
{
    switch (s) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return QStringLiteral("bullet");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("upper-roman");
    default: return QString::number(s);
    }
}

inline QStringList structure(const QTextDocument &doc, const StructureOptions &o = {})
{
    QStringList out;
    int tableNo = 0;
    // Blocks inside table cells come in document order along with the others, so no separate walk
    // through the tables is needed.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QStringList head{QStringLiteral("P")};
        QTextCursor c(b);
        if (QTextTable *t = c.currentTable()) {
            // A cell paragraph starts like "P | cell 0,1 of 2x3 span 1x1": row and column from 0,
            // then the size of the table.
            const QTextTableCell cell = t->cellAt(c);
            head << QStringLiteral("cell %1,%2 of %3x%4 span %5x%6")
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(t->rows())
                        .arg(t->columns())
                        .arg(cell.rowSpan())
                        .arg(cell.columnSpan());
            if (cell.format().hasProperty(QTextFormat::BackgroundBrush))
                head << QStringLiteral("shade=") + cell.format().background().color().name();
            if (t->firstPosition() == b.position())
                ++tableNo;
        }
        const QTextBlockFormat f = b.blockFormat();
        head << alignName(f.alignment());
        // A list paragraph is described by its style and level, and its own margins are not
        // listed. Elsewhere an indent that rounds to 0 is left out, as if it were not set.
        if (QTextList *l = b.textList())
            head << QStringLiteral("list %1 level %2").arg(listStyleName(l->format().style())).arg(l->format().indent());
        else if (o.spacing && (std::lround(f.leftMargin()) || std::lround(f.textIndent())))
            head << QStringLiteral("indent %1/%2").arg(fmtLen(f.leftMargin()), fmtLen(f.textIndent()));
        if (o.spacing) {
            if (std::lround(f.rightMargin()))
                head << QStringLiteral("right %1").arg(fmtLen(f.rightMargin()));
            if (std::lround(f.topMargin()) || std::lround(f.bottomMargin()))
                head << QStringLiteral("space %1/%2").arg(fmtLen(f.topMargin()), fmtLen(f.bottomMargin()));
            QStringList tabs;
            // Written as position:type, so a left tab at 50 gives "50:0".
            for (const QTextOption::Tab &t : f.tabPositions())
                tabs << fmtLen(t.position) + QLatin1Char(':') + QString::number(int(t.type));
            if (!tabs.isEmpty())
                head << QStringLiteral("tabs ") + tabs.join(u' ');
        }
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            head << QStringLiteral("page-break");
        out << head.join(QStringLiteral(" | "));
        // Runs: adjacent fragments with the same description are one run.
        QString lastDesc, runText;
        // Writes the collected run, if there is any, and starts a new one. A paragraph without
        // text therefore yields its "P" line alone.
        auto flush = [&] {
            if (!runText.isEmpty())
                out << QStringLiteral("  \"%1\" %2").arg(runText, lastDesc);
            runText.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QString d = runDescription(doc, fr.charFormat(), o);
            // The flush has to come before lastDesc changes, because it prints the old text with
            // the old description. Bold "ab", bold "c" and plain "d" give two lines, "abc" and
            // "d".
            if (d != lastDesc)
                flush();
            lastDesc = d;
            runText += fr.text();
        }
        // The last run has no following change of format to push it out.
        flush();
    }
    return out;
}

} // namespace rhtest
