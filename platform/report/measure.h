#pragma once
// Text measurement at the reference resolution (see units.h).
#include "platform/report/units.h"

#include <QList>
#include <QStringList>

#include <memory>

class QTextDocument;

namespace rh::report {

// The QFont of a style (see toQFont), built once per style and thread.
const QFont &cachedFont(const Font &f);
double lineHeightMm(const Font &f);
double textWidthMm(const QString &text, const Font &f);
// The width the text shaper gives, always shaping the whole text (textWidthMm
// sums characters and pairs for Latin-1 texts; this is what it must equal).
double shapedWidthMm(const QString &text, const Font &f);
// Lines of `text` wrapped at word boundaries to `widthMm` (explicit line
// breaks kept; a word longer than the width is broken inside).
QStringList wrapText(const QString &text, const Font &f, double widthMm);

// A document laid out at the reference resolution to `widthMm`.
std::shared_ptr<QTextDocument> newDocument(const Font &defaultFont, double widthMm);
void relayout(QTextDocument &doc, double widthMm);
double documentHeightMm(QTextDocument &doc);
// Top and bottom (mm) of every line of the document, top to bottom.
QList<QPair<double, double>> documentLines(QTextDocument &doc);
// Text of the lines whose top lies in [fromMm, toMm).
QString documentText(QTextDocument &doc, double fromMm, double toMm);

} // namespace rh::report
