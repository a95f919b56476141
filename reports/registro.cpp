#include "reports/registro.h"

#include "framework/janelas.h"
#include "reports/trelcadservidores.h"
#include "reports/trelidadeservidor.h"

namespace rh {

void registraJanelasRelatorios()
{
    Janelas &j = Janelas::instancia();
    j.registra(QStringLiteral("TFormRelIdadeServidor"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelIdadeServidor>(pai); });
    j.registra(QStringLiteral("TFormRelCadServidores"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelCadServidores>(pai); });
}

} // namespace rh
