/*
 * Turns values into the fixed-width fields of a remittance record and builds the file's name.
 * There are two routes to the same bytes: functions that take a QVariant and return a QString, and
 * appenders that write straight into the record from UTF-8 text. The text and date appenders
 * handle the common forms themselves and hand the rest to the QVariant functions, while the
 * numeric one repeats the rule in full. A rule changed on one route therefore has to change on the
 * other.
 */
#include "exams/camposremessa.h"

#include <QDateTime>

#include <algorithm>

namespace rh::geap {

namespace {

// Accented letters of the Windows-1252 code page and their base letters.
char32_t semAcento(char32_t c)
{
    // A code point without an entry comes back unchanged; both text routes then blank it unless it
    // is an ASCII letter or digit.
    switch (c) {
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä': return U'A';
    case U'Ç': return U'C';
    case U'È': case U'É': case U'Ê': case U'Ë': return U'E';
    case U'Ì': case U'Í': case U'Î': case U'Ï': return U'I';
    case U'Ñ': return U'N';
    case U'Ò': case U'Ó': case U'Ô': case U'Õ': case U'Ö': return U'O';
    case U'Ù': case U'Ú': case U'Û': case U'Ü': return U'U';
    case U'à': case U'á': case U'â': case U'ã': case U'ä': return U'a';
    case U'ç': return U'c';
    case U'è': case U'é': case U'ê': case U'ë': return U'e';
    case U'ì': case U'í': case U'î': case U'ï': return U'i';
    case U'ñ': return U'n';
    case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': return U'o';
    case U'ù': case U'ú': case U'û': case U'ü': return U'u';
    default: return c;
    }
}

// Explicit ASCII ranges, because Unicode letter tests would let other scripts through. The
// narrowing casts to one byte in both text routes rely on this.
bool alfanumerico(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

QDate dataDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Other types go through their text: "2024-03-05 10:20:00" is cut to "2024-03-05". Text that
    // does not parse yields an invalid date, which data() replaces.
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

} // namespace

QString texto(const QVariant &valor, int largura)
{
    // Composing first makes "e" plus a combining acute one code point, so it fills one column and
    // not two.
    const QString fonte = valor.isNull() ? QString() : valor.toString().normalized(QString::NormalizationForm_C);
    const QList<uint> cps = fonte.toUcs4();
    QString out;
    out.reserve(largura);
    for (int i = 0; i < largura; ++i) {
        char32_t c = i < cps.size() ? char32_t(cps.at(i)) : U' ';
        c = semAcento(c);
        out += alfanumerico(c) ? QChar(char16_t(c)) : QLatin1Char(' ');
    }
    return out;
}

QString numerico(const QVariant &valor, int largura)
{
    QString s = valor.isNull() || !valor.isValid() ? QString() : valor.toString();
    s.remove(QLatin1Char('.'));
    for (QChar c : std::as_const(s)) {
        // One foreign character voids the whole value: "12.50" in width 6 gives "001250", but "-5"
        // gives "000000".
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            s.clear();
            break;
        }
    }
    if (s.size() < largura)
        s.prepend(QString(largura - s.size(), QLatin1Char('0')));
    return s;
}

bool cabe(const QVariant &valor, int largura) { return numerico(valor, largura).size() <= largura; }

QString data(const QVariant &valor)
{
    const QDate d = dataDe(valor);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("18991230");
}

void acrescentaTexto(QByteArray &registro, QByteArrayView utf8, int largura)
{
    const qsizetype base = registro.size();
    registro.resize(base + largura);
    char *out = registro.data() + base;
    // Plain char may be signed, which would make the comparisons with 0x80 and above fail.
    const auto *b = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    qsizetype i = 0;
    int escritos = 0;
    while (escritos < largura && i < n) {
        char32_t c = b[i];
        if (c >= 0x80) {
            // Two-byte forms below U+0300 (Latin letters with their accents precomposed)
            // are already in normal form; combining marks, other scripts and anything else
            // take the full rules.
            if (c < 0xC2 || c > 0xCB || i + 1 >= n || (b[i + 1] & 0xC0) != 0x80) {
                // Drops the columns already written, then redoes the value from its start by the
                // full rules.
                registro.resize(base);
                registro += texto(QString::fromUtf8(utf8), largura).toLatin1();
                return;
            }
            // Joins five bits of the lead byte and six of the next: C3 A9 gives 0xE9, "é", later
            // written as "e".
            c = ((c & 0x1F) << 6) | (b[i + 1] & 0x3F);
            // A combining mark after it would compose with it.
            if (i + 2 < n && (b[i + 2] == 0xCC || b[i + 2] == 0xCD)) {
                registro.resize(base);
                registro += texto(QString::fromUtf8(utf8), largura).toLatin1();
                return;
            }
            i += 2;
            c = semAcento(c);
        } else {
            // Bytes CC and CD lead the combining marks. The look-ahead matters in the last column,
            // where the loop would end before meeting the mark: "s" with a combining cedilla
            // composes to a letter outside the accent table, so it must become a blank.
            if (i + 1 < n && (b[i + 1] == 0xCC || b[i + 1] == 0xCD)) {
                registro.resize(base);
                registro += texto(QString::fromUtf8(utf8), largura).toLatin1();
                return;
            }
            ++i;
        }
        out[escritos++] = alfanumerico(c) ? char(c) : ' ';
    }
    for (; escritos < largura; ++escritos)
        out[escritos] = ' ';
}

bool acrescentaNumerico(QByteArray &registro, QByteArrayView texto, int largura)
{
    // The first pass validates and counts digits, so the record grows once and a bad value leaves
    // no partial field behind.
    qsizetype digitos = 0;
    for (char c : texto) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9') {
            registro.append(largura, '0'); // not a number: empty
            return true;
        }
        ++digitos;
    }
    const qsizetype zeros = digitos < largura ? largura - digitos : 0;
    const qsizetype base = registro.size();
    registro.resize(base + zeros + digitos);
    char *out = registro.data() + base;
    for (qsizetype k = 0; k < zeros; ++k)
        *out++ = '0';
    for (char c : texto)
        if (c != '.')
            *out++ = c;
    return digitos <= largura;
}

void acrescentaData(QByteArray &registro, QByteArrayView texto)
{
    // YYYY-MM-DD, as the first ten characters of a date or a timestamp in ISO form.
    auto d = [&](int i) { return texto[i] - '0'; };
    // The size test comes first and short-circuits, so the fixed positions are never read past the
    // end of a short value.
    bool forma = texto.size() >= 10 && texto[4] == '-' && texto[7] == '-';
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        forma = forma && texto[i] >= '0' && texto[i] <= '9';
    if (forma && (texto.size() == 10 || texto[10] == ' ' || texto[10] == 'T')) {
        const int ano = d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3);
        const int mes = d(5) * 10 + d(6), dia = d(8) * 10 + d(9);
        // A well-formed but impossible date such as 2023-02-30 falls through to data(), which
        // gives 18991230.
        if (QDate(ano, mes, dia).isValid()) {
            registro += texto.first(4);
            registro += texto.sliced(5, 2);
            registro += texto.sliced(8, 2);
            return;
        }
    }
    if (texto.isEmpty()) {
        registro += "18991230";
        return;
    }
    registro += data(QVariant(QString::fromUtf8(texto))).toLatin1();
}

QString sequencia(int numero)
{
    // 7 gives "07" and 123 stays "123", so the name grows by one character from 100 on.
    QString s = QString::number(numero);
    if (s.size() < 2)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString nomeArquivo(const QString &sigla, const QDate &dataServidor, int numero)
{
    return QStringLiteral("GEAPEP_") + sigla + QLatin1Char('_') + dataServidor.toString(QStringLiteral("yyyyMM")) +
           sequencia(numero) + QStringLiteral(".TXT");
}

} // namespace rh::geap
