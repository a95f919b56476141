#include "activities/calculopagamento.h"

namespace rh {

Decimal ResultadoPagamento::comoColuna(const Decimal &d)
{
    const Decimal par = d.arredondado(2); // ties to even
    const Decimal resto = d - par;
    const Decimal meio = Decimal::deTexto(u"0.005").value();
    // A tie that went towards zero goes one cent further out instead.
    if (!d.negativo() && resto == meio)
        return par + Decimal::deTexto(u"0.01").value();
    if (d.negativo() && resto == -meio)
        return par - Decimal::deTexto(u"0.01").value();
    return par;
}

std::optional<ResultadoPagamento> CalculoPagamento::calcula(const std::optional<Decimal> &percentual,
                                                           const std::optional<Decimal> &vencimento,
                                                           const std::optional<Decimal> &horas,
                                                           const std::optional<Decimal> &valorMinimo)
{
    if (!vencimento || !horas)
        return std::nullopt;
    const Decimal p = percentual.value_or(Decimal::deInteiro(0));
    // P × V is exact; dividing by 100 only moves the point, so eight places keep it exact
    // and the single rounding happens at four places.
    const Decimal exata = (p * *vencimento).dividido(Decimal::deInteiro(100), p.escala() + vencimento->escala() + 2);
    ResultadoPagamento r;
    r.horaMaxima4 = exata.arredondado(4);
    Decimal porHora = r.horaMaxima4;
    if (valorMinimo && *valorMinimo < porHora)
        porHora = *valorMinimo;
    r.valor4 = (*horas * porHora).arredondado(4);
    return r;
}

} // namespace rh
