/*
 * Fills the shared Janelas instance with pairs of a text key and a function that opens the
 * matching activity window under a given parent. Registering builds no window; that waits until
 * the stored function is called. Registration windows open through their own executar, report
 * windows through TMasterRelatorio::executaJanela.
 */
#include "activities/registro.h"

#include "activities/cadastrosatividades.h"
#include "activities/cadatividadesepgtoativ.h"
#include "activities/cadportariasedecretos.h"
#include "activities/relatividades.h"
#include "framework/janelas.h"

namespace rh {

void registraJanelasAtividades()
{
    Janelas &j = Janelas::instancia();
    // The key is a plain string that the compiler does not compare with the class, so renaming a
    // class leaves its key unchanged.
    j.registra(QStringLiteral("TFormCadAtividadesMaster"), [](QWidget *pai) { TFormCadAtividadesMaster::executar(pai); });
    j.registra(QStringLiteral("TFormCadAtividadesPercentuais"),
               [](QWidget *pai) { TFormCadAtividadesPercentuais::executar(pai); });
    j.registra(QStringLiteral("TFormCadMaiorVencimento"), [](QWidget *pai) { TFormCadMaiorVencimento::executar(pai); });
    j.registra(QStringLiteral("TFormCadAtividadesEPgtoAtiv"),
               [](QWidget *pai) { TFormCadAtividadesEPgtoAtiv::executar(pai); });
    j.registra(QStringLiteral("TFormCadPortariasEDecretos"),
               [](QWidget *pai) { TFormCadPortariasEDecretos::executar(pai); });
    j.registra(QStringLiteral("TFormRelAtivDesenv"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelAtivDesenv>(pai); });
    j.registra(QStringLiteral("TFormRelProcessosAtividades"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelProcessosAtividades>(pai); });
    j.registra(QStringLiteral("TFormRelDeclaraAtiv"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelDeclaraAtiv>(pai); });
}

} // namespace rh
