#pragma once
#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace rh {

// The one error type of the data layer: a refused statement, carrying the
// database's own text (what messages show after "Erro:").
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &texto, const QString &sql = {}, const QString &codigo = {})
        : std::runtime_error(texto.toStdString()), m_texto(texto), m_sql(sql), m_codigo(codigo)
    {
    }
    static DbError de(const QSqlError &e, const QString &sql = {})
    {
        QString t = e.databaseText().trimmed();
        if (t.isEmpty())
            t = e.text().trimmed();
        // libpq's own prefix ("ERROR:  ") is not part of the server's message.
        for (const char *p : {"ERROR:", "FATAL:"}) {
            if (t.startsWith(QLatin1String(p)))
                t = t.mid(int(qstrlen(p))).trimmed();
        }
        return DbError(t, sql, e.nativeErrorCode());
    }
    // The connection to the server is gone (the server stopped, the session was ended,
    // the network failed): the transaction that was open is lost with it.
    static DbError conexaoPerdida(const QString &detalhe, const QString &sql)
    {
        DbError e(textoConexaoPerdida(), sql, QStringLiteral("08006"));
        e.m_perdida = true;
        e.m_detalhe = detalhe;
        return e;
    }
    static QString textoConexaoPerdida()
    {
        return QStringLiteral("A conexão com o banco de dados foi perdida. O que não foi salvo precisa ser "
                              "salvo de novo.");
    }
    bool perdida() const { return m_perdida; }
    // The database's text.
    QString texto() const { return m_texto; }
    QString sql() const { return m_sql; }
    // SQLSTATE when the server gave one.
    QString codigo() const { return m_codigo; }
    // The rule of the schema that refused the work (empty when none did) and the server's
    // own text, when texto() is the program's sentence for that refusal.
    QString restricao() const { return m_restricao; }
    QString textoServidor() const { return m_textoServidor.isEmpty() ? m_texto : m_textoServidor; }
    void setOrigem(const QString &restricao, const QString &textoServidor)
    {
        m_restricao = restricao;
        m_textoServidor = textoServidor;
    }

private:
    QString m_texto;
    QString m_sql;
    QString m_codigo;
    QString m_restricao;
    QString m_textoServidor;
    QString m_detalhe;
    bool m_perdida = false;
};

// Input refused by the program itself before anything reached the database.
class ErroValidacao : public std::runtime_error
{
public:
    explicit ErroValidacao(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

inline const QString &textoConflito()
{
    static const QString t = QStringLiteral("o registro foi alterado ou excluído por outro usuário");
    return t;
}

} // namespace rh
