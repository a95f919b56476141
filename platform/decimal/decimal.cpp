/*
 * Implements exact decimal arithmetic on a 128-bit integer mantissa and a scale, the value being
 * mantissa / 10^scale. Text is parsed straight into that pair and printed from it. Sums and
 * comparisons first widen both operands to the larger scale, products add the scales, and
 * reductions of scale go through divideParidade. Arithmetic that passes the 38-digit limit throws
 * DecimalEstouro, whereas the parsers answer unusable text with nullopt.
 */
#include "platform/decimal/decimal.h"

#include <algorithm>

namespace rh {

namespace {

using Int = DecimalInt;
// Most decimal places deTexto accepts.
constexpr int kMaxEscala = 30;
// 10^38 fits an unsigned 128-bit value; keep magnitudes below it.
const Int kLimite = [] {
    // The loop reaches 10^37; the last step gives 10^38 - 1, which is 38 nines.
    Int v = 1;
    for (int i = 0; i < 37; ++i)
        v *= 10;
    return v * 10 - 1;
}();

Int abs128(Int v) { return v < 0 ? -v : v; }

void verifica(Int v)
{
    if (abs128(v) > kLimite)
        throw DecimalEstouro();
}

Int somaSegura(Int a, Int b)
{
    const Int r = a + b; // both below 10^38, so no wrap in 127 bits
    verifica(r);
    return r;
}

Int multiplicaSegura(Int a, Int b)
{
    // Zero is handled first because the next test divides by b.
    if (a == 0 || b == 0)
        return 0;
    // Tested by division before multiplying, since an overflowing signed product is undefined.
    // With b = 1000, a may have at most 35 digits.
    if (abs128(a) > kLimite / abs128(b))
        throw DecimalEstouro();
    return a * b;
}

// Divides rounding half to even.
Int divideParidade(Int n, Int d)
{
    // Moves the sign to the numerator, so that the remainder can be compared with a positive d.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Int q = n / d;
    Int r = n % d;
    if (r == 0)
        return q;
    // Division truncates towards zero, so rounding up means one step away from zero. 25/10 gives q
    // = 2 and a tie, and stays 2 because it is even; 35/10 goes from 3 to 4, and -35/10 from -3 to
    // -4.
    const Int r2 = abs128(r) * 2;
    const int sinal = n < 0 ? -1 : 1;
    if (r2 > d || (r2 == d && (q % 2 != 0)))
        q += sinal;
    return q;
}

// QVariant holding a Decimal converts to text (the server form) and, for code that
// only counts or compares, to numbers.
const bool conversoresRegistrados = [] {
    // Runs during static initialisation; the constant exists just to trigger the registration. The
    // integer conversions round half to even first, so 2.5 becomes 2.
    QMetaType::registerConverter<Decimal, QString>(&Decimal::texto);
    QMetaType::registerConverter<Decimal, double>(&Decimal::aproximado);
    QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return d.arredondado(0).texto().toLongLong(); });
    QMetaType::registerConverter<Decimal, int>([](const Decimal &d) { return d.arredondado(0).texto().toInt(); });
    return true;
}();

} // namespace

// Expects e >= 0. The largest power that fits is 10^37; e = 38 throws.
Decimal::Int Decimal::potencia(int e)
{
    Int v = 1;
    for (int i = 0; i < e; ++i)
        v = multiplicaSegura(v, 10);
    return v;
}

// "-1234.5600" becomes mantissa -12345600 with scale 4: trailing zeros count, so the scale
// survives a round trip. "5." and ".5" are accepted, a sign or a point without digits is not.
std::optional<Decimal> Decimal::deTexto(QStringView s)
{
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        neg = s[0] == QLatin1Char('-');
        ++i;
    }
    Int m = 0;
    int escala = 0;
    bool ponto = false, digitos = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            if (ponto)
                return std::nullopt;
            ponto = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digitos = true;
        if (ponto) {
            if (++escala > kMaxEscala)
                return std::nullopt;
        }
        m = m * 10 + (c.unicode() - '0');
        if (m > kLimite)
            return std::nullopt;
    }
    if (!digitos)
        return std::nullopt;
    return Decimal(neg ? -m : m, escala);
}

std::optional<Decimal> Decimal::deTextoBr(QStringView s)
{
    QString t = s.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    // With a comma present, dots can only group thousands: "1.234,5" is rewritten as "1234.5" and
    // handed to deTexto.
    if (virgula >= 0) {
        if (t.indexOf(QLatin1Char(','), virgula + 1) >= 0)
            return std::nullopt;
        // Dots before the comma group thousands: each group after the first has 3 digits.
        const QString inteira = t.left(virgula);
        const QStringList grupos = inteira.split(QLatin1Char('.'));
        for (int g = 1; g < grupos.size(); ++g) {
            if (grupos[g].size() != 3)
                return std::nullopt;
        }
        if (t.indexOf(QLatin1Char('.'), virgula) >= 0)
            return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return deTexto(t);
    }
    const QStringList grupos = t.split(QLatin1Char('.'));
    // One dot is ambiguous, and the digits after it decide: "1.234" has three and means 1234,
    // while "12.5" and "1.2345" are decimals. With several dots, each later group needs three
    // digits, so "1.23.456" is refused.
    if (grupos.size() == 2 && grupos[1].size() != 3)
        return deTexto(t); // "12.5": a decimal point typed the other way
    for (int g = 1; g < grupos.size(); ++g) {
        if (grupos[g].size() != 3)
            return std::nullopt;
    }
    t.remove(QLatin1Char('.'));
    return deTexto(t);
}

std::optional<Decimal> Decimal::deVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    // The exact type is checked as well, so that other convertible types take the branches below.
    if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return deInteiro(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return deInteiro(static_cast<long long>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the binary tail: 0.1 + 0.2 is read as 0.3.
        return deTexto(QString::number(v.toDouble(), 'g', 15));
    default:
        return deTexto(v.toString());
    }
}

QString Decimal::texto() const
{
    const bool neg = m_mantissa < 0;
    Int a = abs128(m_mantissa);
    QString dig;
    // A do-while, so that zero still yields one digit.
    do {
        dig.prepend(QChar(char16_t(u'0' + int(a % 10))));
        a /= 10;
    } while (a > 0);
    // Pads until a digit stands before the point: mantissa -15 at scale 4 goes "15", "00015",
    // "0.0015", "-0.0015".
    while (dig.size() <= m_escala)
        dig.prepend(QLatin1Char('0'));
    if (m_escala > 0)
        dig.insert(dig.size() - m_escala, QLatin1Char('.'));
    if (neg)
        dig.prepend(QLatin1Char('-'));
    return dig;
}

QString Decimal::textoBr(int casas) const
{
    const Decimal d = casas < 0 ? *this : arredondado(casas);
    QString t = d.texto();
    const bool neg = t.startsWith(QLatin1Char('-'));
    if (neg)
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString inteira = ponto >= 0 ? t.left(ponto) : t;
    const QString fracao = ponto >= 0 ? t.mid(ponto + 1) : QString();
    // Works from the right so that earlier insertions do not shift later positions: "1234567"
    // becomes "1234.567", then "1.234.567".
    for (qsizetype p = inteira.size() - 3; p > 0; p -= 3)
        inteira.insert(p, QLatin1Char('.'));
    QString r = inteira;
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    if (neg && !d.zero())
        r.prepend(QLatin1Char('-'));
    return r;
}

Decimal Decimal::naEscala(int e) const
{
    // A smaller scale returns the value unchanged; dropping digits is left to arredondado.
    if (e <= m_escala)
        return *this;
    return Decimal(multiplicaSegura(m_mantissa, potencia(e - m_escala)), e);
}

Decimal Decimal::arredondado(int casas) const
{
    if (casas >= m_escala)
        return naEscala(casas);
    // 1.25 at one place is 125/10, a tie that stays at 1.2; 1.35 becomes 1.4.
    return Decimal(divideParidade(m_mantissa, potencia(m_escala - casas)), casas);
}

Decimal Decimal::dividido(const Decimal &d, int casas) const
{
    if (d.zero())
        throw std::domain_error("divisão por zero");
    // (a/10^ea) / (b/10^eb) = a*10^(casas+eb-ea) / b at scale `casas`.
    const int exp = casas + d.m_escala - m_escala;
    Int n = m_mantissa, den = d.m_mantissa;
    if (exp >= 0)
        n = multiplicaSegura(n, potencia(exp));
    else
        den = multiplicaSegura(den, potencia(-exp));
    return Decimal(divideParidade(n, den), casas);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int e = std::max(m_escala, o.m_escala);
    return Decimal(somaSegura(naEscala(e).m_mantissa, o.naEscala(e).m_mantissa), e);
}

Decimal Decimal::operator-(const Decimal &o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal &o) const
{
    // Exact, without rounding: 1.50 * 0.10 is 0.1500. Callers round when they need fewer places.
    return Decimal(multiplicaSegura(m_mantissa, o.m_mantissa), m_escala + o.m_escala);
}

int Decimal::compara(const Decimal &o) const
{
    // Compares values, not forms: 1.5 equals 1.50. Widening a very large mantissa can throw
    // DecimalEstouro, even from ==.
    const int e = std::max(m_escala, o.m_escala);
    const Int a = naEscala(e).m_mantissa, b = o.naEscala(e).m_mantissa;
    return a < b ? -1 : (a > b ? 1 : 0);
}

double Decimal::aproximado() const { return texto().toDouble(); }

} // namespace rh
