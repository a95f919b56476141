#pragma once
// What a servant is paid for the hours worked in an activity.
//
// The band's percentage P of the reference salary V is the value of one hour
// (HORAMAXTRABALHADA); the band's optional amount M caps that hourly value; the
// amount paid (VALOR) is the hours H times the capped hourly value. Each result is
// computed exactly, rounded once to four places (ties to even) and then kept with
// two, as the columns store it; the two-place value is rounded here too (ties to
// even), so what the window shows is what the database stores.
#include "platform/decimal/decimal.h"

#include <optional>

namespace rh {

struct ResultadoPagamento
{
    Decimal horaMaxima4; // HORAMAXTRABALHADA with four places
    Decimal valor4;      // VALOR with four places
    Decimal horaMaxima() const { return horaMaxima4.arredondado(2); }
    Decimal valor() const { return valor4.arredondado(2); }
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
