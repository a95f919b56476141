/*
 * Ties the class name of each organisation window to a factory held by Janelas, so that a window
 * can be opened by its name. Two templates cover the two lifetimes, modal and ordinary.
 */
#include "organisation/registro.h"

#include "framework/janelas.h"
#include "organisation/alteralotacaocompleta.h"
#include "organisation/cadlotacoes.h"
#include "organisation/chefiassetor.h"
#include "organisation/consultas.h"
#include "organisation/organograma.h"

namespace rh {

namespace {

// Created, then shown modally; destroyed when closed.
template <class W>
void registraModal(const char *classe)
{
    Janelas::instancia().registra(QString::fromLatin1(classe), [](QWidget *pai) {
        // Lives on the stack, so executa must not return before the window is closed.
        W janela(pai);
        Janelas::instancia().executa(&janela);
    });
}

// An ordinary window: a new one each time, destroyed when closed.
template <class W>
void registraComum(const char *classe)
{
    Janelas::instancia().registra(QString::fromLatin1(classe), [](QWidget *pai) {
        auto *w = new W(pai);
        // No pointer to the window is kept here; Qt deletes it on closing.
        w->setAttribute(Qt::WA_DeleteOnClose);
        Janelas::instancia().mostra(w);
    });
}

} // namespace

void registraJanelasOrganizacao()
{
    // The string is the lookup key: renaming a class must not change it unnoticed.
    registraComum<TForm_CadLotacoes>("TForm_CadLotacoes");
    registraModal<TForm_ChefiasSetor>("TForm_ChefiasSetor");
    registraComum<TFrmAlteraLotacaoCompleta>("TFrmAlteraLotacaoCompleta");
    registraModal<TFOrganograma>("TFOrganograma");
    registraComum<TFrmConsultaLotacoes>("TFrmConsultaLotacoes");
    registraComum<TFrmConsultaChefias>("TFrmConsultaChefias");
    registraComum<TFormResponsaveis>("TFormResponsaveis");
}

} // namespace rh
