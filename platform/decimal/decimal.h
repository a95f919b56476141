#pragma once
// Decimal: an exact decimal number for money, percentages and every numeric column.
//
// Held as an integer mantissa and a scale (number of decimal places); read from the
// server's text, written back as text, never through binary floating point. Rounding
// is half-to-even, as the department's computations require.
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace rh {

__extension__ typedef __int128 DecimalInt;

class Decimal
{
public:
    Decimal() = default;
    static Decimal deInteiro(long long n) { return Decimal(n, 0); }

    // Server or program text: optional sign, digits, optional '.' and digits ("-1234.5600").
    static std::optional<Decimal> deTexto(QStringView s);
    // Brazilian text as users type it: "5.000,00", "5000,5", "-0,15"; a single '.' followed
    // by one or two digits and no ',' is read as a decimal point ("12.5"), any other '.'
    // groups thousands. Blanks around are ignored.
    static std::optional<Decimal> deTextoBr(QStringView s);
    // A value of a numeric column or a parameter: Decimal, integer types, text in the
    // server form. Doubles are converted through their shortest exact-looking text.
    static std::optional<Decimal> deVariant(const QVariant &v);

    // Server form, keeping the scale: "5000.00", "-0.1500".
    QString texto() const;
    // Brazilian form with thousands groups; casas < 0 keeps the scale.
    QString textoBr(int casas = -1) const;

    int escala() const { return m_escala; }
    bool zero() const { return m_mantissa == 0; }
    bool negativo() const { return m_mantissa < 0; }

    // Rounds (half to even) or extends to exactly `casas` decimal places.
    Decimal arredondado(int casas) const;
    // Quotient rounded half to even at `casas` places. Throws std::domain_error on zero.
    Decimal dividido(const Decimal &d, int casas) const;

    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal operator-() const { return Decimal(-m_mantissa, m_escala); }
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }

    int compara(const Decimal &o) const;
    bool operator==(const Decimal &o) const { return compara(o) == 0; }
    bool operator!=(const Decimal &o) const { return compara(o) != 0; }
    bool operator<(const Decimal &o) const { return compara(o) < 0; }
    bool operator<=(const Decimal &o) const { return compara(o) <= 0; }
    bool operator>(const Decimal &o) const { return compara(o) > 0; }
    bool operator>=(const Decimal &o) const { return compara(o) >= 0; }

    // Lossy, for drawing charts or sorting only; never for money.
    double aproximado() const;

private:
    using Int = DecimalInt;
    Decimal(Int m, int e) : m_mantissa(m), m_escala(e) {}
    static Int potencia(int e);
    Decimal naEscala(int e) const; // only widening

    Int m_mantissa = 0;
    int m_escala = 0;
};

// Thrown when a value does not fit the 38 significant digits the type keeps.
class DecimalEstouro : public std::overflow_error
{
public:
    DecimalEstouro() : std::overflow_error("valor decimal fora do intervalo") {}
};

} // namespace rh

Q_DECLARE_METATYPE(rh::Decimal)
