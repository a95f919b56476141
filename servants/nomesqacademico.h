#pragma once
// The name encodings the academic system expects in its person and user rows: the
// search key without accents or particles, its consonant skeleton, and the display
// form of a name ("Maria da Silva e Souza").
#include <QString>

namespace rh {

// Plain letters for the accented ones, the particles " DA ", " DE ", " DI ", " DO ",
// " DU " and " E " (in capitals) taken out, then every blank removed.
QString RetiraAcentos(const QString &texto);
// Every accented letter, vowel and "c" (both cases) removed.
QString RetiraVogal(const QString &texto);
// Capitalised words with the Portuguese particles kept in lower case; a final "ii"
// becomes "II", and the letter after the first "'" and after the first "(" is a capital.
QString FormatarNome(const QString &nome);
// "123.456.789-01" from the eleven digits of a CPF; a null string for anything else.
QString mascaraCpf(const QString &cpf);
// The first word of a name (the whole name when it has no blank).
QString primeiroNome(const QString &nome);

} // namespace rh
