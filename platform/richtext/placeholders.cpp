/*
 * Fills placeholders paragraph by paragraph: a scan of the block's text collects the matches,
 * which are then replaced from right to left. The whole run is one edit block, so a single undo
 * takes it back.
 */
#include "platform/richtext/placeholders.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace rh::richtext {

int replacePlaceholders(QTextDocument &doc, const Placeholders &values)
{
    struct Match
    {
        int pos, length;
        const QString *value;
    };
    int replaced = 0;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Leftmost match first; at one position the longest placeholder wins.
        QList<Match> matches;
        for (int i = 0; i < text.size();) {
            const Match *best = nullptr;
            Match m{};
            for (const auto &[key, value] : values) {
                // With keys "<a" and "<a b>", the text "<a b>" matches both at offset 0; sizes 2
                // and 5 are compared and the second is kept, whichever comes first in the list.
                if (!key.isEmpty() && QStringView(text).mid(i).startsWith(key) && (!best || key.size() > m.length)) {
                    m = Match{i, int(key.size()), &value};
                    best = &m;
                }
            }
            if (best) {
                matches << m;
                i += m.length;
            } else {
                ++i;
            }
        }
        // From the right, so earlier positions stay valid.
        const int base = block.position();
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            QTextCursor first(&doc);
            // charFormat() describes the character before the cursor, hence the + 1 to read the
            // placeholder's first character. It must be read before the text is removed.
            first.setPosition(base + it->pos + 1);
            const QTextCharFormat format = first.charFormat();
            cursor.setPosition(base + it->pos);
            cursor.setPosition(base + it->pos + it->length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            if (!it->value->isEmpty())
                cursor.insertText(*it->value, format);
            ++replaced;
        }
    }
    cursor.endEditBlock();
    return replaced;
}

} // namespace rh::richtext
