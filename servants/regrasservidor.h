#pragma once
// Rules of the servant record that need no window: code lists, the login made
// from a name, the contract limit of a substitute professor, the situation groups.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace rh::servidor {

using Itens = QList<QPair<QString, QVariant>>; // shown text, stored code

Itens estadosCivis();
Itens nacionalidades();
Itens categorias();
Itens cargasHorarias();
Itens grausParentesco();
// The 27 federative units in the order the lists show them.
QStringList estados();

inline constexpr int kPaisBrasil = 56;
inline constexpr int kCidadeExterior = 5638;
inline constexpr int kNacionalidadeEstrangeiro = 4;
inline constexpr int kEstadoCivilSolteiro = 1;
inline constexpr int kEstadoCivilCasado = 2;
inline constexpr int kNivelOcde = 24;

// Situations in which the servant is lent or placed elsewhere ("Cedido" enabled).
bool situacaoCedido(const QString &codigo);
// Situations of leaving (their description goes to MOTIVOSAIDA).
bool situacaoSaida(const QString &codigo);

// First word + "." + last word of the trimmed name, without accents, lower case.
QString loginDoNome(const QString &nome);
// End of validity of a substitute professor's contract: two periods of 364 days.
QDate limiteVigencia(const QDate &admissao);

// The first message whose text is empty (trimmed), or an empty string.
QString primeiraFalta(const QList<QPair<QString, QString>> &mensagemETexto);

} // namespace rh::servidor
