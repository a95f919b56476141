/*
 * Gives Janelas one function for each window name. A window is built inside its function, when
 * that is called with the parent widget, and not at registration. The windows created here with
 * new are deleted when they close.
 */
#include "servants/registro.h"

#include "framework/janelas.h"
#include "servants/cadpensionistas.h"
#include "servants/cadservidores.h"
#include "servants/impcarteiraserv.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace rh {

void registraJanelasServidores()
{
    Janelas &j = Janelas::instancia();
    j.registra(QStringLiteral("TForm_CadServidores"), [](QWidget *pai) {
        // The only document window of the main window; shown on its own when there is no frame.
        QMdiArea *mdi = pai ? pai->findChild<QMdiArea *>() : nullptr;
        // No parent is given when there is an MDI area, because addSubWindow() wraps the window
        // and takes it over.
        auto *w = new TForm_CadServidores(mdi ? nullptr : pai);
        if (mdi) {
            QMdiSubWindow *sub = mdi->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setFixedSize(sub->sizeHint());
            // Centred in the area; an area 800 wide with a window of 900 would give -50, which
            // qMax raises to 0.
            sub->move(qMax(0, (mdi->width() - sub->width()) / 2), qMax(0, (mdi->height() - sub->height()) / 2));
            sub->show();
        } else {
            w->setAttribute(Qt::WA_DeleteOnClose);
            Janelas::instancia().mostra(w);
        }
    });
    j.registra(QStringLiteral("TFormCadPensionistas"), [](QWidget *pai) { TFormCadPensionistas::executar(pai); });
    j.registra(QStringLiteral("TFormImpCarteiraServ"),
               [](QWidget *pai) {
                   auto *w = new TFormImpCarteiraServ(pai);
                   w->setAttribute(Qt::WA_DeleteOnClose);
                   Janelas::instancia().mostra(w);
               });
}

} // namespace rh
