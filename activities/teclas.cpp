/*
 * Limits typing in a widget to a fixed set of characters. instala attaches a filter owned by that
 * widget, and the filter swallows a key press if its text holds a character outside the set.
 */
#include "activities/teclas.h"

#include <QKeyEvent>
#include <QWidget>

namespace rh {

void FiltroTeclas::instala(QWidget *w, QChar separador)
{
    w->installEventFilter(new FiltroTeclas(QStringLiteral("0123456789") + separador, w));
}

bool FiltroTeclas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Ctrl and Alt combinations pass unchecked, so shortcuts keep working.
        if (!t.isEmpty() && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            for (const QChar c : t) {
                if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                    c == QChar(0x7f))
                    continue;
                if (!m_permitidos.contains(c))
                    return true; // swallowed
            }
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace rh
