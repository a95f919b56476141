/*
 * Derives search keys and display forms from a person's name, and formats a CPF. The functions do
 * not call each other and each returns a new string. RetiraAcentos and RetiraVogal share one pair
 * of letter tables.
 */
#include "servants/nomesqacademico.h"

#include <QRegularExpression>
#include <QStringList>

namespace rh {

namespace {
// Paired by position with semAcento(): both hold 14 lower-case letters and then their 14 capitals,
// so a letter added to one needs its counterpart at the same index in the other.
const QString &acentuadas()
{
    static const QString t = QString::fromUtf8("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    return t;
}
const QString &semAcento()
{
    static const QString t = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    return t;
}
} // namespace

QString RetiraAcentos(const QString &texto)
{
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const qsizetype p = acentuadas().indexOf(r[i]);
        if (p >= 0)
            r[i] = semAcento()[p];
    }
    // Particles are matched together with their blanks, so this must run before the blanks go:
    // "ANA DE MELO" becomes "ANAMELO".
    for (const char *particula : {" DA ", " DE ", " DI ", " DO ", " DU ", " E "})
        r.replace(QLatin1String(particula), QString());
    r.remove(QLatin1Char(' '));
    return r;
}

QString RetiraVogal(const QString &texto)
{
    const QString tira = acentuadas() + semAcento();
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (!tira.contains(c))
            r += c;
    }
    return r;
}

QString FormatarNome(const QString &nome)
{
    // Searched as a substring, so "e" also stays lower case because it occurs in "de".
    static const QString particulas = QStringLiteral("da de do das dos em ");
    const QStringList palavras =
        nome.trimmed().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto capital = [](const QString &p) { return p.isEmpty() ? p : p.left(1).toUpper() + p.mid(1); };
    QStringList saida;
    for (qsizetype i = 0; i < palavras.size(); ++i) {
        const QString &p = palavras[i];
        if (i == palavras.size() - 1)
            saida << (p == QLatin1String("ii") ? QStringLiteral("II") : capital(p));
        else
            saida << (particulas.contains(p) ? p : capital(p));
    }
    QString r = saida.join(QLatin1Char(' '));
    // "d'avila" arrives here as "D'avila" and becomes "D'Avila"; a mark at the very end has no
    // letter to raise.
    for (QChar marca : {QLatin1Char('\''), QLatin1Char('(')}) {
        const qsizetype p = r.indexOf(marca);
        if (p >= 0 && p + 1 < r.size())
            r[p + 1] = r[p + 1].toUpper();
    }
    return r;
}

QString mascaraCpf(const QString &cpf)
{
    static const QRegularExpression onze(QStringLiteral("^[0-9]{11}$"));
    const QString c = cpf.trimmed();
    if (!onze.match(c).hasMatch())
        return QString();
    return c.left(3) + QLatin1Char('.') + c.mid(3, 3) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') +
           c.mid(9, 2);
}

QString primeiroNome(const QString &nome)
{
    const QString t = nome.trimmed();
    const qsizetype b = t.indexOf(QLatin1Char(' '));
    return b < 0 ? t : t.left(b);
}

} // namespace rh
