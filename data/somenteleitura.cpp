/*
 * Switches input widgets between editable and read-only without greying them out. The state lives
 * in dynamic properties on the widgets: text and spin boxes use their own read-only flag, while
 * drop-downs, check boxes and radio buttons get an event filter that consults the property. The
 * panel function marks what it changed, so that switching back restores just that.
 */
#include "data/somenteleitura.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace rh {

namespace {

const char *const kLeitura = "rhSomenteLeitura";
const char *const kBotaoDesligado = "rhDesligadoPorLeitura";
const char *const kDoPainel = "rhLeituraDoPainel";
const char *const kFiltro = "rhFiltroDeLeitura";

// Swallows what would change a drop-down, check box or radio button.
class BloqueiaEntrada : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The filter stays installed for good; this test on each event turns it on and off.
        if (!o->property(kLeitura).toBool())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int k = static_cast<QKeyEvent *>(e)->key();
            // Return, Enter and Escape pass along with Tab so that the surrounding window can
            // still react to them.
            return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter &&
                   k != Qt::Key_Escape;
        }
        default:
            return false;
        }
    }
};

void bloqueio(QWidget *w)
{
    // One filter per widget is enough. The widget is its parent and deletes it.
    if (w->property(kFiltro).toBool())
        return;
    w->setProperty(kFiltro, true);
    w->installEventFilter(new BloqueiaEntrada(w));
}

bool ehBotaoDeAcao(QWidget *w)
{
    return qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w);
}

} // namespace

void defineSomenteLeitura(QWidget *w, bool sim)
{
    if (!w)
        return;
    w->setProperty(kLeitura, sim);
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setReadOnly(sim);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setReadOnly(sim);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setReadOnly(sim);
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        s->setReadOnly(sim);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        bloqueio(c);
        // The inner line edit of an editable drop-down receives its own key events, which the
        // filter on the drop-down does not see.
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(sim);
        if (sim)
            c->hidePopup();
    } else if (qobject_cast<QAbstractButton *>(w) && !ehBotaoDeAcao(w)) {
        bloqueio(w);
    }
}

bool somenteLeitura(const QWidget *w) { return w && w->property(kLeitura).toBool(); }

void defineSomenteLeituraPainel(QWidget *painel, bool sim)
{
    if (!painel)
        return;
    // Children of a disabled panel count as disabled themselves, and the isEnabled() test below
    // would then skip every button.
    painel->setEnabled(true);
    for (QWidget *w : painel->findChildren<QWidget *>()) {
        if (ehBotaoDeAcao(w)) {
            // Only buttons found enabled are marked, so one that was already disabled for another
            // reason stays disabled afterwards.
            if (sim && w->isEnabled()) {
                w->setProperty(kBotaoDesligado, true);
                w->setEnabled(false);
            } else if (!sim && w->property(kBotaoDesligado).toBool()) {
                w->setProperty(kBotaoDesligado, false);
                w->setEnabled(true);
            }
            continue;
        }
        // The line edit inside a drop-down follows its drop-down.
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // Only what the panel made read-only is given back: a box the binder keeps
        // read-only (a read-only field, or not editing) stays so.
        if (sim && !somenteLeitura(w)) {
            w->setProperty(kDoPainel, true);
            defineSomenteLeitura(w, true);
        } else if (!sim && w->property(kDoPainel).toBool()) {
            w->setProperty(kDoPainel, false);
            defineSomenteLeitura(w, false);
        }
    }
}

} // namespace rh
