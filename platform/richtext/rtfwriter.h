#pragma once
// Writes a QTextDocument as RTF that word processors open with its formatting:
// fonts, sizes, bold/italic/underline/strike, colours, super/subscript,
// alignment, indents, spacing, tab stops, bullets and numbering (a \listtable,
// with \listtext for readers without lists), tables (cell widths, merged
// cells, shading, borders) and page breaks. Characters of Windows-1252 are
// written as \'hh, all others as \uN with a "?" for readers without Unicode.
#include <QByteArray>

class QTextDocument;

namespace rh::richtext {

QByteArray writeRtf(const QTextDocument &doc);

} // namespace rh::richtext
