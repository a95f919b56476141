/*
 * Ties window names to functions that open them, so that a caller needs only the name and a
 * parent. Registering builds no window; each is made when its function runs.
 */
#include "exams/registro.h"

#include "exams/cadremessas.h"
#include "exams/cadremessasservidores.h"
#include "exams/envioarquivoremessa.h"
#include "framework/janelas.h"

namespace rh {

namespace {

// Created, then shown modally; destroyed when closed.
template <class W>
void registraModal(const char *classe)
{
    // The lambda captures nothing, because the window type comes from the template. The window
    // lives on the stack, so it is destroyed once the modal run returns and each opening starts
    // afresh.
    Janelas::instancia().registra(QString::fromLatin1(classe), [](QWidget *pai) {
        W janela(pai);
        Janelas::instancia().executa(&janela);
    });
}

} // namespace

void registraJanelasExames()
{
    Janelas &j = Janelas::instancia();
    j.registra(QStringLiteral("TFormCadRemessas"), [](QWidget *pai) { TFormCadRemessas::executar(pai); });
    j.registra(QStringLiteral("TFormCadProcedimentosGrupos"),
               [](QWidget *pai) { TFormCadProcedimentosGrupos::executar(pai); });
    j.registra(QStringLiteral("TFormCadProcedimentos"), [](QWidget *pai) { TFormCadProcedimentos::executar(pai); });
    j.registra(QStringLiteral("TFormCadRemessasProcedimentos"),
               [](QWidget *pai) { TFormCadRemessasProcedimentos::executar(pai); });
    registraModal<TFormCadRemessasServidores>("TFormCadRemessasServidores");
    registraModal<TFormEnvioArquivoRemessa>("TFormEnvioArquivoRemessa");
}

} // namespace rh
