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
        return DbError(t, sql, e.nativeErrorCode());
    }
    // The database's text.
    QString texto() const { return m_texto; }
    QString sql() const { return m_sql; }
    // SQLSTATE when the server gave one.
    QString codigo() const { return m_codigo; }

private:
    QString m_texto;
    QString m_sql;
    QString m_codigo;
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
