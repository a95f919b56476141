/*
 * Each builder fills an empty QTextDocument through one QTextCursor: paragrafo starts a paragraph
 * with its first run, and further insertText calls add runs to it. Paragraph settings beyond
 * alignment, such as margins, tabs, lists and page breaks, are applied to the cursor's block once
 * its text is in. The table is built once and shared, and its names serve as keys, so a test finds
 * a builder by name and derives file names from it. Formats are spelled out in full for each run,
 * so nothing rests on the document's default font.
 */
#pragma once
// The table of documents the RTF tests write and read back: one per kind of
// formatting. The same builders produced the word-processor fixtures (our
// file, opened and saved again by the word processor).
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <vector>

namespace rhtest {

struct DocumentoTeste
{
    // Used as test row tag, lookup key and, with spaces and slashes turned into underscores, as
    // file name. It must therefore be unique in the table, also after that replacement, and plain
    // Latin-1.
    const char *nome;
    // Expects a new document: the first paragraph goes into the block that an empty document
    // already has.
    std::function<void(QTextDocument &)> monta;
};

// Sets weight, italic and underline even when they are off, so a run never takes them over from
// the text before it. The size is a double because one document uses 10.5 points.
inline QTextCharFormat fonte(const QString &family, double pt, bool bold = false, bool italic = false,
                             bool underline = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(pt);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    return f;
}

inline QTextCharFormat base()
{
    return fonte(QStringLiteral("Liberation Sans"), 12);
}

// Leaves the cursor at the end of the new paragraph, so the caller can go on with insertText,
// blockFormat or createList on that same block. Pass primeiro as true for the first paragraph
// only: a new document already holds one empty block, and inserting another would leave a blank
// paragraph on top.
inline void paragrafo(QTextCursor &c, const QString &text, const QTextCharFormat &f = base(),
                      Qt::Alignment a = Qt::AlignLeft, bool primeiro = false)
{
    if (!primeiro)
        c.insertBlock();
    // A new paragraph does not inherit the list of the one before.
    if (QTextList *l = c.currentList())
        l->remove(c.block());
    // insertBlock copies the block format of the paragraph before. Setting a fresh one drops its
    // margins, tabs, indent and page break, so each paragraph starts from alignment alone.
    QTextBlockFormat b;
    b.setAlignment(a);
    c.setBlockFormat(b);
    // An empty paragraph has no run to carry a font, so the block's own character format is the
    // only place where its size is kept.
    c.setBlockCharFormat(f);
    c.insertText(text, f);
}

// The vector is a function-local static: built on the first call, the same one for every source
// file that includes this header, and never changed. Pointers to its elements stay valid until the
// program ends.
inline const std::vector<DocumentoTeste> &documentosTeste()
{
    static const std::vector<DocumentoTeste> docs = {
        {"plain text",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("Declaramos para os devidos fins."), base(), Qt::AlignLeft, true);
         }},
        {"fonts and sizes",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("Serif 14 "), fonte(QStringLiteral("Liberation Serif"), 14), Qt::AlignLeft,
                       true);
             c.insertText(QStringLiteral("Sans 9 "), fonte(QStringLiteral("DejaVu Sans"), 9));
             // RTF counts font sizes in half points, so 10.5 becomes 21 and can come back exactly.
             c.insertText(QStringLiteral("Mono 10,5"), fonte(QStringLiteral("Liberation Mono"), 10.5));
         }},
        {"bold italic underline strike",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("normal "), base(), Qt::AlignLeft, true);
             c.insertText(QStringLiteral("negrito "), fonte(QStringLiteral("Liberation Sans"), 12, true));
             c.insertText(QStringLiteral("itálico "), fonte(QStringLiteral("Liberation Sans"), 12, false, true));
             c.insertText(QStringLiteral("sublinhado "),
                          fonte(QStringLiteral("Liberation Sans"), 12, false, false, true));
             // fonte has no strike-out argument, so this format is made from base and changed.
             QTextCharFormat s = base();
             s.setFontStrikeOut(true);
             c.insertText(QStringLiteral("riscado "), s);
             c.insertText(QStringLiteral("tudo junto"), fonte(QStringLiteral("Liberation Sans"), 12, true, true, true));
         }},
        {"colours and super/subscript",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             // Each format differs from base in one property, so a mismatch points to that
             // property.
             QTextCharFormat red = base();
             red.setForeground(QColor(200, 0, 0));
             QTextCharFormat mark = base();
             mark.setBackground(QColor(255, 255, 0));
             QTextCharFormat sup = base();
             sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             QTextCharFormat sub = base();
             sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
             paragrafo(c, QStringLiteral("vermelho"), red, Qt::AlignLeft, true);
             c.insertText(QStringLiteral(" marcado"), mark);
             // The plain runs around the small digits carry the base format in full, which ends
             // the superscript or subscript before them.
             c.insertText(QStringLiteral(" m"), base());
             c.insertText(QStringLiteral("2"), sup);
             c.insertText(QStringLiteral(" H"), base());
             c.insertText(QStringLiteral("2"), sub);
             c.insertText(QStringLiteral("O"), base());
         }},
        {"alignment",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("à esquerda"), base(), Qt::AlignLeft, true);
             paragrafo(c, QStringLiteral("centralizado"), base(), Qt::AlignHCenter);
             paragrafo(c, QStringLiteral("à direita"), base(), Qt::AlignRight);
             paragrafo(c, QStringLiteral("justificado justificado justificado"), base(), Qt::AlignJustify);
         }},
        {"indents, spacing and tabs",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("recuo de 1 polegada, primeira linha -0,25"), base(), Qt::AlignLeft, true);
             // Changing a copy of the current format keeps the alignment paragrafo has set. At 96
             // units to the inch, 96 is one inch, -24 pulls the first line back by a quarter inch,
             // as the text says, and 48 is half an inch.
             QTextBlockFormat b = c.blockFormat();
             b.setLeftMargin(96);
             b.setTextIndent(-24);
             b.setRightMargin(48);
             b.setTopMargin(12);
             b.setBottomMargin(6);
             c.setBlockFormat(b);
             paragrafo(c, QStringLiteral("Nome\tMatrícula\tValor"));
             QTextBlockFormat t = c.blockFormat();
             // Tab positions use the same units: 144, 288 and 432 are 1.5, 3 and 4.5 inches, each
             // stop with another alignment.
             t.setTabPositions({QTextOption::Tab(144, QTextOption::LeftTab), QTextOption::Tab(288, QTextOption::CenterTab),
                                QTextOption::Tab(432, QTextOption::RightTab)});
             c.setBlockFormat(t);
         }},
        {"bullets",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("Documentos:"), base(), Qt::AlignLeft, true);
             paragrafo(c, QStringLiteral("identidade"));
             QTextListFormat lf;
             lf.setStyle(QTextListFormat::ListDisc);
             lf.setIndent(1);
             // createList puts the current block, "identidade", into the new list as its first
             // item.
             QTextList *l = c.createList(lf);
             paragrafo(c, QStringLiteral("CPF"));
             // paragrafo takes every new block out of the list it inherited, so each further item
             // has to be added by hand.
             l->add(c.block());
             paragrafo(c, QStringLiteral("comprovante de residência"));
             QTextListFormat l2f;
             l2f.setStyle(QTextListFormat::ListDisc);
             l2f.setIndent(2);
             // The second level is a list object of its own with indent 2, not a deeper item of
             // the first list.
             c.createList(l2f);
             // Plain text after a list: the document also shows that the list ends where it
             // should.
             paragrafo(c, QStringLiteral("fim"));
         }},
        {"numbering",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("primeiro"), base(), Qt::AlignLeft, true);
             // No indent is set here or for the roman list, so both stay on Qt's default first
             // level; the letters between them are on level 2.
             QTextListFormat dec;
             dec.setStyle(QTextListFormat::ListDecimal);
             QTextList *l = c.createList(dec);
             paragrafo(c, QStringLiteral("segundo"));
             l->add(c.block());
             paragrafo(c, QStringLiteral("alínea a"));
             QTextListFormat alpha;
             alpha.setStyle(QTextListFormat::ListLowerAlpha);
             alpha.setIndent(2);
             c.createList(alpha);
             paragrafo(c, QStringLiteral("romano I"));
             QTextListFormat roman;
             roman.setStyle(QTextListFormat::ListUpperRoman);
             // A new list on the first level rather than a third item of the decimal one, so its
             // count starts again at I.
             c.createList(roman);
         }},
        {"table",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("Antes da tabela"), base(), Qt::AlignLeft, true);
             c.insertBlock();
             QTextTableFormat tf;
             tf.setBorder(1);
             // With 1440 twips to the inch and 96 units to the inch, one unit is 15 twips. The
             // padding is then 108 twips and the columns 3000, 1500 and 2250, whole numbers that
             // RTF can hold without rounding.
             tf.setCellPadding(7.2);
             tf.setCellSpacing(0);
             tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                           QTextLength(QTextLength::FixedLength, 100),
                                           QTextLength(QTextLength::FixedLength, 150)});
             QTextTable *t = c.insertTable(3, 3, tf);
             const QStringList cells{QStringLiteral("Nome"), QStringLiteral("Matrícula"), QStringLiteral("Cargo"),
                                     QStringLiteral("ANA LIMA"), QStringLiteral("91001"), QStringLiteral("PROFESSOR"),
                                     QStringLiteral("mesclada"), QString(), QStringLiteral("fim")};
             // The texts are in row order: index 5 gives row 1, column 2, "PROFESSOR". Indexes
             // below 3 are the header row and are bold.
             for (int i = 0; i < cells.size(); ++i) {
                 QTextCursor cc = t->cellAt(i / 3, i % 3).firstCursorPosition();
                 cc.insertText(cells.at(i), i < 3 ? fonte(QStringLiteral("Liberation Sans"), 12, true) : base());
             }
             QTextTableCell shaded = t->cellAt(1, 2);
             // Shading belongs to the cell's format, not to its text. Starting from the present
             // format keeps whatever else the cell already has.
             QTextCharFormat sf = shaded.format();
             sf.setBackground(QColor(0xcc, 0xcc, 0xcc));
             shaded.setFormat(sf);
             // Joins columns 0 and 1 of the last row. It comes after the filling loop, because
             // afterwards cellAt(2, 1) would return the merged cell and the index arithmetic would
             // address one cell twice.
             t->mergeCells(2, 0, 1, 2);
             // The position just past the table's last one is the paragraph after it; without this
             // move the closing text could land inside a cell.
             c.setPosition(t->lastPosition() + 1);
             c.insertText(QStringLiteral("Depois da tabela"), base());
         }},
        {"accents and unicode",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             paragrafo(c, QStringLiteral("Declaração: ação, coração, Ç, ñ, ü, € 10,00, “aspas” — travessão"), base(),
                       Qt::AlignLeft, true);
             paragrafo(c, QString::fromUtf8("Ωμέγα, Привет, 日本語, 😀 e ≠"),
                       fonte(QStringLiteral("DejaVu Sans"), 12));
         }},
        {"special characters",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             // Braces and backslash are RTF syntax and come back as text only if they are escaped.
             // The angle brackets and ampersands mean nothing to RTF and must pass unchanged.
             paragrafo(c, QStringLiteral("{chaves} \\barra\\ <tag> & P&D 100%"), base(), Qt::AlignLeft, true);
             // U+2028 breaks the line inside the same paragraph; a newline given to insertText
             // would start a new block instead.
             paragrafo(c, QStringLiteral("antes") + QChar(QChar::LineSeparator) + QStringLiteral("depois\tcom") +
                              QChar(0x00A0) + QStringLiteral("espaço"));
         }},
        {"empty paragraphs and page break",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             // With no text, only the 14 points in the block's character format tell this
             // paragraph from a default one.
             paragrafo(c, QString(), fonte(QStringLiteral("Liberation Sans"), 14), Qt::AlignLeft, true);
             paragrafo(c, QStringLiteral("título"), fonte(QStringLiteral("Liberation Sans"), 14, true),
                       Qt::AlignHCenter);
             paragrafo(c, QString(), fonte(QStringLiteral("Liberation Sans"), 14));
             paragrafo(c, QStringLiteral("nova página"));
             QTextBlockFormat b = c.blockFormat();
             // The break belongs to the paragraph that opens the new page. The empty one after it
             // gets a fresh format from paragrafo, so the break must not repeat there.
             b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
             c.setBlockFormat(b);
             paragrafo(c, QString());
         }},
    };
    return docs;
}

} // namespace rhtest
