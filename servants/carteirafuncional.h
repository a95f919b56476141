#pragma once
// The functional ID card: its bar-code and copy texts and the report that prints one
// card per servant (Code 39 of the card number, without check digit or text line).
#include "platform/report/report.h"

#include <QString>
#include <QVariant>

namespace rh {

// "2", the registration number in seven digits and the copy number in two:
// 1234 and copy 1 give "2000123401".
QString codigoBarrasCarteira(const QVariant &matricula, const QVariant &via);
// "1ª VIA" for copy 1.
QString descricaoVia(const QVariant &via);

namespace carteira {
inline constexpr double kLarguraPapelMm = 182.0;
inline constexpr double kAlturaPapelMm = 257.0;
inline constexpr double kMargemSuperiorMm = 0.5;
inline constexpr double kAlturaCartaoMm = 59.7;      // detail band: one card
inline constexpr double kBarraEstreitaMm = 0.254;    // narrow bar; wide bars three times as wide
inline constexpr double kAlturaCodigoMm = 11.989;
} // namespace carteira

// The card report over rows with the columns of the print list (NOME, NUMMATRIC,
// DTADMISSAO, DTNASC, IDENTIDADE, CPF, TITELEITOR, DESCRCARGO, NOMESITUACAO) and the
// computed CODBARRA and DESCRVIA.
report::Report relatorioCarteira();

} // namespace rh
