#pragma once
// Filling placeholders such as "<nome do servidor>" in a rich-text document.
// The replacement happens in the document model: the value is inserted as
// plain text in the character format of the placeholder's first character,
// so a value holding "&", "<", "{" or "\" prints as written and a bold
// placeholder gives a bold value. A placeholder is found only whole inside
// one paragraph (one broken across two lines stays as typed) and only in
// the exact wording and case given. Values are never searched again, so a
// value that looks like a placeholder stays as it is.
#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

namespace rh::richtext {

using Placeholders = QList<QPair<QString, QString>>; // placeholder, value

// Replaces every occurrence; returns how many were replaced.
int replacePlaceholders(QTextDocument &doc, const Placeholders &values);

} // namespace rh::richtext
