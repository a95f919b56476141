/*
 * Turns database values into the fixed-width pieces of a remittance line and builds its file name.
 * Text and number fields share no state and fill short values to the width, but texto cuts long
 * ones while numerico leaves them long, so cabe has to be asked before a number is written.
 */
#include "exams/camposremessa.h"

#include <QDateTime>

namespace rh::geap {

namespace {

// Accented letters of the Windows-1252 code page and their base letters.
char32_t semAcento(char32_t c)
{
    // Each letter maps to exactly one letter, so replacing accents never shifts a column.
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
    // Only the first ten characters count, so "2024-03-05 10:20" gives 5 March 2024; unreadable
    // text gives an invalid date, which data() replaces with its filler.
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

} // namespace

QString texto(const QVariant &valor, int largura)
{
    // Composing first makes a letter plus combining accent one position; otherwise the accent
    // would take a column of its own as a blank.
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
    // "12.50" with width 6 becomes "1250", then "001250"; null, "-5" or "1,5" end as "000000".
    s.remove(QLatin1Char('.'));
    for (QChar c : std::as_const(s)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            s.clear();
            // Clearing invalidates the loop's iterators, so the loop must stop here.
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

QString sequencia(int numero)
{
    QString s = QString::number(numero);
    if (s.size() < 2)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString nomeArquivo(const QString &sigla, const QDate &dataServidor, int numero)
{
    // For sigla "AB", a date in March 2024 and number 7, the result is "GEAPEP_AB_20240307.TXT";
    // the day is not used.
    return QStringLiteral("GEAPEP_") + sigla + QLatin1Char('_') + dataServidor.toString(QStringLiteral("yyyyMM")) +
           sequencia(numero) + QStringLiteral(".TXT");
}

} // namespace rh::geap
