#pragma once
// Putting a file in place of another, as each system allows it. Linux renames
// over a running program; Windows refuses to replace a program that is running
// (or open), so a new module waits beside it under another name until a start
// finds the current one free.
#include <QString>

namespace modl {

struct Substituicao
{
    enum class Estado {
        Feita, // `origem` is now `destino`
        EmUso, // `destino` is running or open: nothing changed, try again later
        Falhou // nothing changed: erro
    };
    Estado estado = Estado::Falhou;
    QString erro;
};

// Renames `origem` over `destino` (same folder) in one step.
Substituicao substituirArquivo(const QString &origem, const QString &destino);

// For the tests on a system that replaces running programs: when set, a
// `destino` for which it returns true is refused as in use, as Windows does.
using TesteEmUso = bool (*)(const QString &destino);
void definirTesteEmUso(TesteEmUso teste);

} // namespace modl
