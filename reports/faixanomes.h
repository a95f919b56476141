#pragma once
// Bounds of a range of names typed by the user ("Nome Inicial" to "Nome Final"),
// compared byte by byte (COLLATE "C"). The lower bound is the initial text
// itself, so a whole name typed there is in the range, and so is every name
// that begins with it. The upper bound is the final text followed by a
// character that sorts after every character a name may hold, so the final
// name and every name that begins with it are in the range; a blank final name
// still selects nothing.
#include <QString>

namespace rh::faixa {

inline QString limiteInicial(const QString &inicial) { return inicial; }

inline QString limiteFinal(const QString &final_)
{
    if (final_.isEmpty())
        return QStringLiteral("%");
    return final_ + QChar(QChar::highSurrogate(0x10FFFF)) + QChar(QChar::lowSurrogate(0x10FFFF));
}

} // namespace rh::faixa
