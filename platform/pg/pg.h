#pragma once
// Direct libpq access for the main PostgreSQL connection.
//
// Qt's driver turns a `timestamp` into a local QDateTime (a local midnight that does
// not exist on a daylight-saving start day comes back invalid), sends numerics through
// double unless asked, and costs PREPARE + EXECUTE + DEALLOCATE and a catalog look-up
// per statement, and five statements of its own when it opens. The program's sessions
// are opened by libpq itself (a session Qt opened, as tests and the batch program use,
// is served the same way through its PGconn): statements prepared once per connection,
// values converted by their type, errors with the server's own text and SQLSTATE.
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct pg_conn;
struct pg_result;

namespace rh::pg {

struct Coluna
{
    QString nome;
    QMetaType tipo;
    unsigned oidTipo = 0;
    unsigned oidTabela = 0; // source table when the column is a plain table column
    int tamanho = -1;       // characters of varchar(n)/char(n); -1 unknown
    int escala = -1;        // decimal places of numeric(p,s); -1 unknown
};

// One finished statement's rows, walked like a QSqlQuery (next() before the first row).
class Resultado
{
public:
    Resultado() = default;
    explicit Resultado(pg_result *r);

    bool next();
    bool first();
    bool seek(int linha);
    int at() const { return m_linha; }
    bool isValid() const { return m_linha >= 0 && m_linha < m_linhas; }
    bool isActive() const { return bool(m_res); }
    int size() const { return m_linhas; }
    int numRowsAffected() const { return m_afetadas; }

    int colunas() const { return int(m_cols.size()); }
    const Coluna &coluna(int c) const { return m_cols[c]; }
    int indice(const QString &nome) const; // case-insensitive; -1 when absent
    QVariant value(int c) const;
    QVariant value(const QString &nome) const;
    QVariant valor(int linha, int c) const;
    // Field names and types as a QSqlRecord (for code that inspects columns).
    QSqlRecord record() const;

private:
    std::shared_ptr<pg_result> m_res;
    QVector<Coluna> m_cols;
    int m_linhas = 0;
    int m_afetadas = 0;
    int m_linha = -1;
};

// The PGconn behind a QPSQL connection (null when the driver is another one).
pg_conn *handle(const QSqlDatabase &db);

// A value of a server column type from its text form.
QVariant converte(const char *texto, int tamanho, unsigned oidTipo);
// A parameter value as the server's text form; null for NULL.
QByteArray paraTexto(const QVariant &v, bool *nulo);

// A statement with :named placeholders rewritten as $1..$n (quoted text, comments and
// ::casts left alone); `nomes` gets the placeholder names in order of their numbers.
QString posicional(const QString &sql, QStringList *nomes);

} // namespace rh::pg
