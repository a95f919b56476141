#include "data/conexao.h"

#include "data/dberro.h"

#include <QSqlError>
#include <QDateTime>
#include <QSqlRecord>

namespace rh {

namespace {

// Names of the :placeholders of a statement, skipping quoted text and ::casts.
QStringList marcadores(const QString &sql)
{
    QStringList nomes;
    QChar aspas;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        if (j > i + 1 && !sql.at(i + 1).isDigit()) {
            const QString nome = sql.mid(i + 1, j - i - 1);
            if (!nomes.contains(nome, Qt::CaseInsensitive))
                nomes << nome;
        }
        i = j - 1;
    }
    return nomes;
}

QVariant parametro(const QVariantMap &params, const QString &nome)
{
    auto it = params.constFind(nome);
    if (it != params.constEnd())
        return it.value();
    for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
        if (p.key().compare(nome, Qt::CaseInsensitive) == 0)
            return p.value();
    }
    return QVariant(QMetaType(QMetaType::QString));
}

// Date-times travel as plain text: the columns hold no time zone, and the driver
// would otherwise send the workstation's offset along.
QVariant paraEnvio(const QVariant &v)
{
    if (v.isNull())
        return v;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v;
    }
}

} // namespace

TransacaoGuard::TransacaoGuard(Conexao &c) : m_c(&c)
{
    if (!c.emTransacao()) {
        c.begin();
        m_iniciou = true;
    }
}

TransacaoGuard::TransacaoGuard(TransacaoGuard &&o) noexcept
    : m_c(o.m_c), m_iniciou(o.m_iniciou), m_terminou(o.m_terminou)
{
    o.m_terminou = true;
}

TransacaoGuard::~TransacaoGuard()
{
    if (m_iniciou && !m_terminou && m_c->emTransacao()) {
        try {
            m_c->rollback();
        } catch (...) {
        }
    }
}

void TransacaoGuard::commit()
{
    if (m_iniciou && !m_terminou)
        m_c->commit();
    m_terminou = true;
}

void TransacaoGuard::rollback()
{
    if (m_iniciou && !m_terminou)
        m_c->rollback();
    m_terminou = true;
}

Conexao::Conexao(QSqlDatabase db) : m_db(db) {}

void Conexao::setDb(QSqlDatabase db)
{
    m_db = db;
    m_emTransacao = false;
    NivelTransacao = 0;
    m_colunas.clear();
}

QSqlQuery Conexao::executa(const QString &sql, const QVariantMap &params)
{
    const bool savepoint = m_emTransacao;
    if (savepoint)
        executaDireto(QStringLiteral("SAVEPOINT rh_sp"));
    // Never forward-only: the driver then streams rows in single-row mode, which the
    // next statement on this shared connection would silently cut short.
    QSqlQuery q(m_db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ++m_contador;
    bool ok;
    const QStringList nomes = marcadores(sql);
    if (nomes.isEmpty()) {
        ok = q.exec(sql);
    } else {
        // Placeholders without a value are bound as NULL.
        ok = q.prepare(sql);
        if (ok) {
            for (const QString &nome : nomes)
                q.bindValue(QLatin1Char(':') + nome, paraEnvio(parametro(params, nome)));
            ok = q.exec();
        }
    }
    if (!ok) {
        const DbError erro = DbError::de(q.lastError(), sql);
        if (savepoint) {
            try {
                executaDireto(QStringLiteral("ROLLBACK TO SAVEPOINT rh_sp"));
                executaDireto(QStringLiteral("RELEASE SAVEPOINT rh_sp"));
            } catch (...) {
            }
        }
        q = QSqlQuery(); // freed only now that the transaction is usable again
        throw erro;
    }
    if (savepoint)
        executaDireto(QStringLiteral("RELEASE SAVEPOINT rh_sp"));
    return q;
}

QVariant Conexao::valor(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = executa(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void Conexao::executaDireto(const QString &sql)
{
    QSqlQuery q(m_db);
    ++m_contador;
    if (!q.exec(sql))
        throw DbError::de(q.lastError(), sql);
}

void Conexao::begin()
{
    if (m_emTransacao)
        return;
    if (!m_db.transaction())
        throw DbError::de(m_db.lastError(), QStringLiteral("BEGIN"));
    ++m_contador;
    m_emTransacao = true;
}

void Conexao::commit()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    ++m_contador;
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        throw DbError::de(e, QStringLiteral("COMMIT"));
    }
}

void Conexao::rollback()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    ++m_contador;
    if (!m_db.rollback())
        throw DbError::de(m_db.lastError(), QStringLiteral("ROLLBACK"));
}

void Conexao::entraEdicao()
{
    if (NivelTransacao == 0)
        begin();
    ++NivelTransacao;
}

void Conexao::saiEdicao(bool confirma)
{
    if (NivelTransacao == 1) {
        NivelTransacao = 0;
        if (confirma)
            commit();
        else
            rollback();
        return;
    }
    if (NivelTransacao > 0)
        --NivelTransacao;
}

QSet<QString> Conexao::colunasDaTabela(const QString &tabela)
{
    const QString chave = tabela.toUpper();
    auto it = m_colunas.constFind(chave);
    if (it != m_colunas.constEnd())
        return it.value();
    QSet<QString> cols;
    QSqlQuery q = executa(QStringLiteral("SELECT upper(column_name) FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND table_name = lower(:t)"),
                          {{QStringLiteral("t"), tabela}});
    while (q.next())
        cols.insert(q.value(0).toString());
    m_colunas.insert(chave, cols);
    return cols;
}

} // namespace rh
