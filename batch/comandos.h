#pragma once
// Subcommands of rhdesk-batch. Each receives its own arguments (after its name)
// and returns the exit status: 0 done, 1 refused or failed (message on standard
// error), 2 wrong usage.
#include <QStringList>

namespace rhbatch {

struct Comando
{
    const char *nome;
    const char *uso;     // arguments, for the usage text
    const char *resumo;  // one line
    int (*executa)(const QStringList &args);
};

int remessa(const QStringList &args);
int ponto(const QStringList &args);


} // namespace rhbatch
