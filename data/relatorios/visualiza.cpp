#include "data/relatorios/visualiza.h"

#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"

#include <QPrinter>

namespace rh {

void visualizaRelatorio(const report::RenderedDocument &doc, const QString &titulo, QWidget *pai)
{
    // The preview dialog opens it at 100 %, from the top of page 1.
    Dialogos::instancia().visualizar(
        titulo, [doc](QPrinter *printer) { report::print(doc, *printer); }, QVariant::fromValue(doc), pai);
}

} // namespace rh
