#pragma once
// Reads RTF into a QTextDocument: fonts, sizes, bold/italic/underline/strike,
// colours, super/subscript, alignment, indents, spacing, tab stops, bullets
// and numbering (\listtable and the older \pn), tables (with merged cells and
// cell shading), page breaks, Unicode (\uN with \ucN) and code-page escapes
// (\'hh). Everything else (pictures, headers, footnotes, styles, fields'
// instructions, unknown destinations) is skipped; pictures are reported (see
// RtfReadResult::pictures).
//
// Hostile input is read in one linear pass with bounded work and memory: groups
// nested deeper than the limit are skipped, \bin data is skipped without being
// held, numbers are clamped, unknown control words are ignored, a truncated file
// is read as far as it goes, and reading stops (keeping what was read) at the
// limits of size below. A table is built in time proportional to its cells.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace rh::richtext {

struct RtfLimits
{
    int maxDepth = 256;      // groups nested deeper are skipped
    int maxColumns = 63;     // cells of a table row beyond this join the last one
    int maxListLevels = 9;
    // Size of the document read. Each paragraph or table cell costs the document some
    // 150 bytes, so these keep a file of bare paragraph marks, or a huge table, from
    // taking the machine's memory; ordinary documents stay far below them.
    qsizetype maxParagraphs = 1000000; // paragraphs, table cells included
    qsizetype maxCells = 500000;      // table cells
    qsizetype maxCharacters = 32 * 1024 * 1024;
};

struct RtfReadResult
{
    // Limited: the file passes a limit of RtfLimits; the document holds its beginning.
    enum class Status { Ok, Truncated, Limited, NotRtf };
    Status status = Status::Ok;
    // For the user: why the file was not read, or what was left out.
    QString message;
    QStringList warnings;
    // The file holds pictures (or embedded objects), which the document does not keep.
    bool pictures = false;

    // The document holds what could be read (possibly all of it).
    bool usable() const { return status != Status::NotRtf; }
};

// True when the bytes begin (after blanks or a byte-order mark) with "{\rtf".
bool looksLikeRtf(const QByteArray &data);

// Replaces the content of `doc` with the document read from `rtf`. With
// NotRtf the document is left as it was.
RtfReadResult readRtf(const QByteArray &rtf, QTextDocument &doc, const RtfLimits &limits = {});

// Conversions between RTF twips and the lengths of QTextFormat (1/96 inch).
inline constexpr double twipsToQt(double twips) { return twips / 15.0; }
inline constexpr int qtToTwips(double len) { return int(len * 15.0 + (len >= 0 ? 0.5 : -0.5)); }

} // namespace rh::richtext
