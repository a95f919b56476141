/*
 * Fills the window registry with one entry per report window: a class name and a function that
 * builds and shows that window for a given parent. Nothing is created at registration; a window
 * comes into being when its function is called. Some windows go through the shared runner of
 * TMasterRelatorio, the others through registraComum, which creates the window and hands it to
 * Janelas to be shown.
 */
#include "reports/registro.h"

#include "framework/janelas.h"
#include "reports/trelcad.h"
#include "reports/trelcadservidores.h"
#include "reports/treldeclaracao.h"
#include "reports/trelfichacadastral.h"
#include "reports/trelfichacadastralpension.h"
#include "reports/trelfichafinanceira.h"
#include "reports/trelidadeservidor.h"
#include "reports/trelrecadastramento.h"
#include "reports/trelrecadastramentopension.h"
#include "reports/tetiquetas.h"
#include "reports/tlistaponto.h"
// schooling, workload, education and dependents
#include "reports/trelcargahoraria.h"
#include "reports/treldepend.h"
#include "reports/trelescolaridade.h"
#include "reports/trelformacao.h"
#include "reports/trellotacoes.h"
#include "reports/trelprocessos.h"

namespace rh {

namespace {

// An ordinary window: a new one each time its menu entry is chosen.
template <class W>
void registraComum(const char *classe)
{
    // The name arrives as a plain pointer, so it is converted at run time; QStringLiteral accepts
    // literals alone. The function captures nothing and can be kept for as long as the registry
    // lives.
    Janelas::instancia().registra(QString::fromLatin1(classe), [](QWidget *pai) {
        auto *w = new W(pai);
        // Without this, a closed window would stay in memory until its parent is destroyed, and
        // each new choice would add another.
        w->setAttribute(Qt::WA_DeleteOnClose);
        Janelas::instancia().mostra(w);
    });
}

} // namespace

void registraJanelasRelatorios()
{
    // In each entry the text and the template argument name the same class, but the compiler does
    // not compare them: when a class is renamed or an entry is copied, both must be changed.
    Janelas &j = Janelas::instancia();
    j.registra(QStringLiteral("TFormRelFichaFinanceira"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelFichaFinanceira>(pai); });
    j.registra(QStringLiteral("TFormRelIdadeServidor"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelIdadeServidor>(pai); });
    j.registra(QStringLiteral("TFormRelCadServidores"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelCadServidores>(pai); });
    registraComum<TFormRelFichaCadastral>("TFormRelFichaCadastral");
    registraComum<TFormRelFichaCadastralPension>("TFormRelFichaCadastralPension");
    registraComum<TFormRelCad>("TFormRelCad");
    j.registra(QStringLiteral("TFormRelDeclaracao"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelDeclaracao>(pai); });
    j.registra(QStringLiteral("TFormRelRecadastramento"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelRecadastramento>(pai); });
    registraComum<TFormRelRecadastramentoPension>("TFormRelRecadastramentoPension");
    j.registra(QStringLiteral("TFormEtqNomeServidores"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormEtqNomeServidores>(pai); });
    j.registra(QStringLiteral("TFormEtiquetaPasta"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormEtiquetaPasta>(pai); });
    j.registra(QStringLiteral("TFormEtqMalaDireta"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormEtqMalaDireta>(pai); });
    j.registra(QStringLiteral("TFrmRelEtqPendular"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFrmRelEtqPendular>(pai); });
    j.registra(QStringLiteral("TFormRelEscolaridade"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelEscolaridade>(pai); });
    j.registra(QStringLiteral("TFormRelCargaHoraria"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelCargaHoraria>(pai); });
    // The doubled "Rel" belongs to the class name, so the key repeats it.
    j.registra(QStringLiteral("TFormRelRelFormacao"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelRelFormacao>(pai); });
    j.registra(QStringLiteral("TFormRelDepend"),
               [](QWidget *pai) { TMasterRelatorio::executaJanela<TFormRelDepend>(pai); });
    registraComum<TFormListaPonto>("TFormListaPonto");
    registraComum<TFormRelLotacoes>("TFormRelLotacoes");
    registraComum<TFormRelProcessos>("TFormRelProcessos");
}

} // namespace rh
