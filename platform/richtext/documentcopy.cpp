#include "platform/richtext/documentcopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace rh::richtext {

void copyDocument(const QTextDocument &from, QTextDocument &to)
{
    if (&from == &to)
        return;
    to.clear();
    to.setDefaultFont(from.defaultFont());
    to.setIndentWidth(from.indentWidth());
    QTextCursor c(&to);
    c.beginEditBlock();
    c.insertFragment(QTextDocumentFragment(&from));
    // Inserted into an empty block, the first paragraph keeps the target's
    // block formats: give it the source's.
    QTextCursor first(&to);
    first.setBlockFormat(from.begin().blockFormat());
    first.setBlockCharFormat(from.begin().charFormat());
    c.endEditBlock();
}

} // namespace rh::richtext
