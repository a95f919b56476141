/*
 * Restricts what entry boxes accept and checks amounts before a save. FiltroTeclas drops unwanted
 * keys before the box sees them, ValorNaoNegativo validates the whole text of a box, and
 * valoresNaoNegativos looks at the values already in the record set.
 */
#include "activities/teclas.h"

#include "data/dataset.h"
#include "data/util.h"
#include "platform/decimal/decimal.h"
#include "platform/dialogs/dialogos.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace rh {

// The filter is a child of the box, so it is destroyed with it.
void FiltroTeclas::instala(QWidget *w, QChar separador)
{
    w->installEventFilter(new FiltroTeclas(QStringLiteral("0123456789") + separador, w));
}

bool FiltroTeclas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Arrows and similar keys carry no text, and Ctrl or Alt combinations are shortcuts; both
        // pass untouched.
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

void ValorNaoNegativo::instala(QLineEdit *w)
{
    // The Brazilian form without a sign: "5.000,00", "2,5".
    static const QRegularExpression forma(QStringLiteral("[\\d.]*,?\\d*"));
    // An empty box and ",5" match; "-5" and "1,2,3" do not.
    w->setValidator(new QRegularExpressionValidator(forma, w));
}

bool valoresNaoNegativos(const DataSet &ds, const QList<QPair<QString, QWidget *>> &campos)
{
    for (const auto &[campo, w] : campos) {
        // Null counts as not negative, and so does zero.
        if (ds.isNull(campo))
            continue;
        const auto d = Decimal::deVariant(ds.value(campo));
        if (d && d->negativo()) {
            const Field &f = ds.field(campo);
            Dialogos::instancia().aviso(QStringLiteral("O campo ") + maiusculasAZ(f.title.isEmpty() ? f.name : f.title) +
                                        QStringLiteral(" não pode ser negativo!"));
            // The box is optional: a field listed without one is still refused, only without the
            // focus.
            if (w)
                w->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace rh
