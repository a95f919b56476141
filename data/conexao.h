#pragma once
// A database connection with the transaction state tracked by the program itself
// (Qt cannot tell whether a transaction is open) and the nesting level of the
// editing windows.
#include "platform/pg/pg.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

struct pg_conn;

namespace rh {

class Conexao;

// One row of a COPY ... TO STDOUT, as the server wrote it in its text form: the
// fields' bytes (UTF-8, the form's escapes undone) or null. Valid only during the
// call that receives it.
class LinhaCopia
{
public:
    int campos() const { return int(m_campos.size()); }
    bool nulo(int i) const { return m_campos[size_t(i)].nulo; }
    // Empty for a null.
    QByteArrayView bytes(int i) const
    {
        const Campo &c = m_campos[size_t(i)];
        return QByteArrayView(m_dados.constData() + c.inicio, qsizetype(c.tamanho));
    }
    // The field as text; a null QString when the field is null.
    QString texto(int i) const { return nulo(i) ? QString() : QString::fromUtf8(bytes(i)); }
    // The field as a text QVariant; a null QVariant when the field is null.
    QVariant valor(int i) const { return nulo(i) ? QVariant() : QVariant(QString::fromUtf8(bytes(i))); }

private:
    friend class Conexao;
    // Splits one line of the text form (its line end included or not).
    void le(const char *linha, int tamanho);
    struct Campo
    {
        int inicio;
        int tamanho;
        bool nulo;
    };
    QByteArray m_dados; // the line's fields, escapes undone, side by side
    std::vector<Campo> m_campos;
};

// One statement with its named parameters, for work sent in one flight.
struct Pedido
{
    QString sql;
    QVariantMap params;
};

// Begins a transaction when none is open and commits or rolls back only what it began.
// Taken inside an open transaction it spans its statements with a savepoint instead, so
// a change of several statements is all or nothing inside another window's edit too.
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
    QByteArray m_savepoint; // when taken inside an open transaction
    bool m_iniciou = false;
    bool m_terminou = false;
};

class Conexao
{
public:
    explicit Conexao(QSqlDatabase db = {});
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // Opens the session with libpq itself from a connection string: no Qt handle (db() is
    // not valid) and none of the statements Qt's driver sends when it opens. A lost session
    // is opened again from the same string. False and the library's text when it fails.
    bool conecta(const QByteArray &conninfo, QString *erro);
    // Whether there is a live session (Qt's or our own).
    bool aberta() const;

    // Qt's handle of the session; what this object still holds back (a transaction begun,
    // savepoints) is sent first, so Qt's statements run where ours would.
    QSqlDatabase db() const;
    void setDb(QSqlDatabase db);

    // Runs a statement with named parameters (:name), prepared once per connection and
    // reused. Inside an open transaction it runs under a savepoint, so a refused statement
    // leaves the rest of the transaction intact, as on the institution's former server.
    // Throws DbError.
    pg::Resultado executa(const QString &sql, const QVariantMap &params = {});
    // Runs several statements in one flight to the server (one wait for all of them) and
    // returns their results in order. They are all or nothing: the first refused statement
    // is thrown and none of them is kept (inside a transaction they share one savepoint,
    // outside they share the server's implicit transaction).
    std::vector<pg::Resultado> executaLote(const std::vector<Pedido> &pedidos);
    // Reads the given plain queries now, in one flight, and keeps their results: while
    // they are kept, executa() of the same statement with the same parameter values takes
    // the kept result instead of asking the server. Anything but a plain read forgets
    // them; so does esqueceAntecipados() (see Antecipacao).
    void antecipa(const std::vector<Pedido> &pedidos); // adds to what is kept
    void esqueceAntecipados() { m_antecipados.clear(); }
    // The look-up of a table's columns, when they are not known yet (for antecipa).
    std::optional<Pedido> pedidoDaTabela(const QString &tabela) const;

    // executa() of a data set's statement; when its update target's columns are not known
    // yet, they are read in the same flight.
    pg::Resultado abre(const QString &sql, const QVariantMap &params, const QString &tabela);

    // Runs and returns the first column of the first row (null when there is none).
    QVariant valor(const QString &sql, const QVariantMap &params = {});
    // Runs a statement (or several separated by ';') without parameters and without
    // preparing it.
    void executaDireto(const QString &sql);

    // Savepoints of the transaction guards, innermost last.
    QByteArray abreSavepoint();
    void liberaSavepoint(const QByteArray &nome);
    void voltaSavepoint(const QByteArray &nome);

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
    // Number of waits for the server (flights sent) since creation.
    int idas() const { return m_idas; }

    // Whether the last statement found the session gone (it is replaced on the next one).
    bool sessaoPerdida() const;
    // Replaces a session found gone now, so what is decided next (begin or savepoint)
    // is decided on the live one. Throws DbError when the server cannot be reached.
    void garanteSessao() { conn(); }

    // Incremented each time the session is replaced after a lost connection: a window
    // that began its edit in an older session has lost that transaction.
    int geracao() const { return m_geracao; }
    // Called (once per reconnection) after a lost session was replaced.
    void aoReconectar(std::function<void()> f) { m_aoReconectar.push_back(std::move(f)); }
    // Tries and pauses of a reconnection (tests shorten them).
    void setTentativas(int tentativas, int pausaMs)
    {
        m_tentativas = tentativas;
        m_pausaMs = pausaMs;
    }

    // Object id of a table (0 when it does not exist), cached with its columns.
    unsigned oidDaTabela(const QString &tabela);

    // Streams the rows of a query with `COPY (select) TO STDOUT`: one request, the rows
    // coming as fast as the server writes them, each handed to `linha` as it arrives
    // (nothing is held here). COPY takes no parameters: the :named values are written
    // into the statement as quoted literals, escaped by the library. What this object
    // holds back (a BEGIN, savepoints) goes in the same request; inside a transaction the
    // copy runs under a savepoint, so a refusal leaves the transaction usable. When
    // `linha` throws, the copy is cancelled on the server and the exception goes on.
    // Returns the number of rows. Throws DbError.
    qint64 copia(const QString &select, const QVariantMap &params,
                 const std::function<void(const LinhaCopia &)> &linha);
    // The statement copia() sends for `select` with its values written in (diagnostics,
    // benchmarks).
    QString comLiterais(const QString &select, const QVariantMap &params);

private:
    struct Preparado
    {
        QByteArray nome;
        int parametros = 0;
        QStringList nomes;
    };
    struct Tabela
    {
        unsigned oid = 0;
        QSet<QString> colunas;
    };
    pg_conn *conn();
    // The session's handle as it is now, without replacing a lost one.
    pg_conn *sessaoAtual() const;
    // Drops a session that can no longer be used (it is replaced on the next statement).
    void fechaSessao();
    // preservaTransacao: the lost session held nothing of the transaction yet (its BEGIN
    // was still to be sent), so the transaction goes on in the new session unchanged.
    void reconecta(bool preservaTransacao = false);
    std::vector<pg::Resultado> corre(const std::vector<Pedido> &pedidos);
    std::vector<pg::Resultado> correUmaVez(pg_conn *c, const std::vector<Pedido> &pedidos, bool *perdida);
    void limpaPreparados(pg_conn *c);
    QString chaveAntecipada(const QString &sql, const QVariantMap &params) const;
    void enviaPendentes();
    const Tabela &tabela(const QString &nome);
    void guardaTabela(const QString &nome, pg::Resultado q);

    QSqlDatabase m_db;
    // A session opened by conecta(): its connection string and the handle it owns.
    QByteArray m_conninfo;
    pg_conn *m_proprio = nullptr;
    pg_conn *m_conn = nullptr;
    bool m_emTransacao = false;
    int m_contador = 0;
    int m_idas = 0;
    int m_savepoints = 0;
    int m_geracao = 0;
    int m_tentativas = 3;
    int m_pausaMs = 500;
    std::vector<std::function<void()>> m_aoReconectar;
    QHash<QString, Preparado> m_preparados;
    QHash<QString, Tabela> m_tabelas;
    // Commands held back until the next statement travels (they go in its flight): the
    // BEGIN of a transaction and the savepoints of transaction guards.
    QList<QByteArray> m_pendentes;
    QHash<QString, pg::Resultado> m_antecipados;
};

// Forgets the reads a window asked for ahead once its action is over.
class Antecipacao
{
public:
    Antecipacao(Conexao &c, const std::vector<Pedido> &pedidos) : m_c(c) { m_c.antecipa(pedidos); }
    ~Antecipacao() { m_c.esqueceAntecipados(); }
    Antecipacao(const Antecipacao &) = delete;
    Antecipacao &operator=(const Antecipacao &) = delete;

private:
    Conexao &m_c;
};

} // namespace rh
