#pragma once
// What a servant is paid for the hours worked in an activity.
//
// The band's percentage P of the reference salary V is the value of one hour
// (HORAMAXTRABALHADA); the band's optional amount M caps that hourly value; the
// amount paid (VALOR) is the hours H times the capped hourly value. Each result is
// computed exactly and rounded once to four places (ties to even); it is then kept
// with two places by the rule of the two-place columns that store it, ties away
// from zero (0.2450 gives 0.25), so what the window shows and sends is what the
// database would have stored from the four-place value.
#include "platform/decimal/decimal.h"

#include <optional>

namespace rh {

struct ResultadoPagamento
{
    Decimal horaMaxima4; // HORAMAXTRABALHADA with four places
    Decimal valor4;      // VALOR with four places
    Decimal horaMaxima() const { return comoColuna(horaMaxima4); }
    Decimal valor() const { return comoColuna(valor4); }

    // Two places, ties away from zero: how a two-place column stores a longer value.
    static Decimal comoColuna(const Decimal &d);
};

class CalculoPagamento
{
public:
    // P: the band's PERCENTUAL (absent counts as 0); V: VENCIMENTO of the reference
    // salary in force; H: QTDEHORAS; M: the band's VALORMINIMO (absent: no cap).
    // Nothing is computed (nullopt) without a reference salary or without hours.
    static std::optional<ResultadoPagamento> calcula(const std::optional<Decimal> &percentual,
                                                     const std::optional<Decimal> &vencimento,
                                                     const std::optional<Decimal> &horas,
                                                     const std::optional<Decimal> &valorMinimo);
};

} // namespace rh
