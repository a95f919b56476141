#pragma once
// A database connection with the transaction state tracked by the program itself
// (Qt cannot tell whether a transaction is open) and the nesting level of the
// editing windows.
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

namespace rh {

class Conexao;

// Begins a transaction only when none is open; commits or rolls back only what it began.
class TransacaoGuard
{
public:
    explicit TransacaoGuard(Conexao &c);
    TransacaoGuard(TransacaoGuard &&o) noexcept;
    TransacaoGuard(const TransacaoGuard &) = delete;
    TransacaoGuard &operator=(const TransacaoGuard &) = delete;
    ~TransacaoGuard();
    bool iniciou() const { return m_iniciou; }
    void commit();
    void rollback();

private:
    Conexao *m_c;
    bool m_iniciou = false;
    bool m_terminou = false;
};

class Conexao
{
public:
    explicit Conexao(QSqlDatabase db = {});
    QSqlDatabase db() const { return m_db; }
    void setDb(QSqlDatabase db);

    // Prepares and runs a statement with named parameters (:name). Inside an open
    // transaction it runs under a savepoint, so a refused statement leaves the rest
    // of the transaction intact, as on the institution's former server. Throws DbError.
    QSqlQuery executa(const QString &sql, const QVariantMap &params = {});
    // Runs and returns the first column of the first row (null when there is none).
    QVariant valor(const QString &sql, const QVariantMap &params = {});
    // Runs a statement without parameters and without preparing it.
    void executaDireto(const QString &sql);

    bool emTransacao() const { return m_emTransacao; }
    void begin();
    void commit();
    void rollback();

    // IniciaTransacao: begins a transaction unless one is open; does not touch the level.
    TransacaoGuard IniciaTransacao() { return TransacaoGuard(*this); }

    // Transaction level of the editing windows.
    int NivelTransacao = 0;
    // Entering an edit: begins a transaction at level 0 and raises the level.
    void entraEdicao();
    // Leaving an edit: at level 1 commits (or rolls back) and lowers the level, never below 0.
    void saiEdicao(bool confirma);

    // Columns of a table (upper case), cached.
    QSet<QString> colunasDaTabela(const QString &tabela);
    // Number of statements sent since creation (diagnostics and tests).
    int contador() const { return m_contador; }

private:
    QSqlDatabase m_db;
    bool m_emTransacao = false;
    int m_contador = 0;
    QHash<QString, QSet<QString>> m_colunas;
};

} // namespace rh
