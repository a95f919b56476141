#include "reports/registro.h"

#include "framework/janelas.h"
#include "reports/trelcadservidores.h"
#include "reports/trelfichacadastral.h"
#include "reports/trelidadeservidor.h"

namespace rh {

void registraJanelasRelatorios()
{
    Janelas &j = Janelas::instancia();
    j.registra(QStringLiteral("TFormRelIdadeServidor"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelIdadeServidor>(pai); });
    j.registra(QStringLiteral("TFormRelCadServidores"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelCadServidores>(pai); });
    // The record-sheet window is an ordinary window: a new one each time.
    j.registra(QStringLiteral("TFormRelFichaCadastral"), [](QWidget *pai) {
        auto *w = new TFormRelFichaCadastral(pai);
        w->setAttribute(Qt::WA_DeleteOnClose);
        Janelas::instancia().mostra(w);
    });
}

} // namespace rh
