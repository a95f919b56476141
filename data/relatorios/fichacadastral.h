#pragma once
// The servant's registration card ("FICHA CADASTRAL", ppRepServidores2),
// printed from the servant register and from the registration-card report
// window: one card per row of TDM::QryServidores, with the servant's
// dependents in order of birth and the area of the schooling row of the
// servant's level; one blank card (the form filled in by hand) when the
// selection holds no servant.
//
// Callers fill QryServidores with their selection from ZENT_VW_SERVIDORES (or
// ZENT_VW_SERVIDORES_COM_PENS), call imprimeFichaCadastral() and close
// QryServidores afterwards.
#include "platform/report/rendered.h"

#include <QString>

class QWidget;

namespace rh {

class TDM;

namespace ficha {
inline constexpr double margemTopoMm = 5.0;     // top and bottom
inline constexpr double margemLateralMm = 6.35; // left and right
// Situations whose sector is printed empty.
inline constexpr const char *situacoesSemLotacao = "I7ERF";
} // namespace ficha

// Lays the cards out over the rows of dm.QryServidores (opened with its
// statement when closed). Throws DbError when the database refuses a read.
report::RenderedDocument renderizaFichaCadastral(TDM &dm);

// Renders the cards of TDM::instancia() and previews them.
void imprimeFichaCadastral(QWidget *pai = nullptr);

// Text rules of the card, shared with whoever shows the same values.
QString unidadeDaFicha(const QVariant &unidade);                           // in capitals, accents included
QString lotacaoDaFicha(const QVariant &situacao, const QVariant &nomeSetor); // empty for I, 7, E, R, F

} // namespace rh
