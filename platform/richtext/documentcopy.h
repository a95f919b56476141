#pragma once
// Copies the whole rich text of one document into another (formats, lists,
// tables and the default font), replacing what the target held. Used to hand
// a text between windows without the system clipboard.
class QTextDocument;

namespace rh::richtext {

void copyDocument(const QTextDocument &from, QTextDocument &to);

} // namespace rh::richtext
