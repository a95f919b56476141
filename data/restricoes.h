#pragma once
// What the server refuses, said in Portuguese: one sentence per rule of the schema
// (primary and unique keys, references, checks, exclusions, unique indexes), a
// sentence per kind of refusal for anything not in the table, and the answer to
// two users changing the same rows at once. Refusals show these texts after
// "Erro:", never the server's own.
#include <QString>
#include <QStringList>

#include <functional>

namespace rh {

class Conexao;
class DbError;

namespace restricoes {

// The sentence of a rule, by its name (any case); empty when the name is not in the table.
// `exclusao`: a reference refused because a row is still referenced (a delete), not
// because the row referred to is missing.
QString texto(const QString &nome, bool exclusao = false);
// Every rule name of the table, lower case.
QStringList nomes();

// The text shown for a refusal the server gave with SQLSTATE `codigo`, naming the rule
// `restricao` (may be empty) and, for a missing value, the column `coluna`. Empty when the
// server's own text is to be shown (an error that is no refusal of a rule).
QString textoDoErro(const QString &codigo, const QString &restricao, const QString &coluna, const QString &sql);

// Another transaction got there first: a serialization failure or a deadlock.
bool concorrencia(const QString &codigo);
const QString &textoConcorrencia();
// A row held by another user's open edit for longer than the lock time-out.
const QString &textoBloqueio();

// Runs `trabalho` in a transaction and commits it. When the transaction is the program's
// own (none was open) and the server ends it for a serialization failure or a deadlock, it
// is rolled back, `antesDeRepetir` puts the windows' rows back as before the attempt, and
// `trabalho` runs once more; a second failure, or one inside another window's transaction
// (where the outer work cannot be repeated), is thrown with textoConcorrencia(). Every
// other error is thrown as it came, after the rollback.
void transacaoRepetivel(Conexao &c, const std::function<void()> &trabalho,
                        const std::function<void()> &antesDeRepetir = {});

} // namespace restricoes
} // namespace rh
