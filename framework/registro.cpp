/*
 * Fills the shared Janelas registry with one launcher per register window, so that opening a
 * window by its class name runs the matching static executar.
 */
#include "framework/registro.h"

#include "framework/janelas.h"
#include "framework/registers/cadastros.h"

namespace rh {

void registraJanelasFramework()
{
    Janelas &j = Janelas::instancia();
    // The string is the key a caller must use, so renaming a class does not change it. The lambda
    // captures nothing and drops the int that executar returns.
    j.registra(QStringLiteral("TFormCadEscolaridades"), [](QWidget *pai) { TFormCadEscolaridades::executar(pai); });
    j.registra(QStringLiteral("TFormCadFormacoes"), [](QWidget *pai) { TFormCadFormacoes::executar(pai); });
    j.registra(QStringLiteral("TFormCadCargos"), [](QWidget *pai) { TFormCadCargos::executar(pai); });
    j.registra(QStringLiteral("TFormCadLicencas"), [](QWidget *pai) { TFormCadLicencas::executar(pai); });
    j.registra(QStringLiteral("TFormCadEspecializacoes"),
               [](QWidget *pai) { TFormCadEspecializacoes::executar(pai); });
    j.registra(QStringLiteral("TFormCadPlanosSaude"), [](QWidget *pai) { TFormCadPlanosSaude::executar(pai); });
    j.registra(QStringLiteral("TFormCadInstituicoesEnsino"),
               [](QWidget *pai) { TFormCadInstituicoesEnsino::executar(pai); });
    // The process-type register is opened only by the servant register.
}

} // namespace rh
