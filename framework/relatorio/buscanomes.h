#pragma once
// The name search behind the report windows' name pickers: the servants (or the
// pensioners) whose name begins with a typed text, at most LIMITE of them, by name.
// Case and accents do not count ("joao" finds "JOÃO"); the text is a bound value
// compared as text, so quotes, "%" and "_" are just characters of a name.
#include <QList>
#include <QString>

#include <optional>

namespace rh {

class Conexao;

namespace buscanomes {

enum class Fonte { Servidores, Pensionistas };

inline constexpr int LIMITE = 50;

struct Nome
{
    int nummatric = 0;
    QString nome;
    bool operator==(const Nome &o) const = default;
};

// The statement, with the parameter :PREFIXO and, restricted to a campus, :UNIDADE.
QString sqlBusca(Fonte fonte, bool porUnidade = false);
// Runs the search; an empty text finds nothing. With `unidade`, only the servants of
// that campus (and the pensioners whose instituter serves there). Throws DbError.
QList<Nome> busca(Conexao &c, Fonte fonte, const QString &prefixo, std::optional<int> unidade = std::nullopt);
// The campus the session's searches are restricted to: none for profile "A", its
// own campus for every other profile.
std::optional<int> unidadeDaSessao();
// Whether a text begins with a prefix when case and accents do not count (the rule of
// the search, for rows the program offers itself, such as "TODOS OS SERVIDORES").
bool comecaCom(const QString &texto, const QString &prefixo);
// Whether two names are the same when case and accents do not count.
bool mesmoNome(const QString &a, const QString &b);

} // namespace buscanomes
} // namespace rh
