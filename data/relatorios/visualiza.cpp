#include "data/relatorios/visualiza.h"

#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <memory>

namespace rh {

namespace {

// The preview opens at 100 % zoom: once its first pages are painted, the
// preview dialog that owns this printer gets its zoom set. Later repaints
// (page setup, printing) keep whatever zoom the user chose.
void zoomCemPorCento(QPrinter *printer)
{
    QTimer::singleShot(0, qApp, [printer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QPrintPreviewDialog *>(w);
            if (!d || d->printer() != printer)
                continue;
            if (auto *p = d->findChild<QPrintPreviewWidget *>()) {
                p->setZoomMode(QPrintPreviewWidget::CustomZoom);
                p->setZoomFactor(1.0);
            }
        }
    });
}

} // namespace

void visualizaRelatorio(const report::RenderedDocument &doc, const QString &titulo, QWidget *pai)
{
    auto primeira = std::make_shared<bool>(true);
    Dialogos::instancia().visualizar(
        titulo,
        [doc, primeira](QPrinter *printer) {
            report::print(doc, *printer);
            if (*primeira) {
                *primeira = false;
                zoomCemPorCento(printer);
            }
        },
        QVariant::fromValue(doc), pai);
}

} // namespace rh
