#include "data/conexao.h"

#include "data/dberro.h"

#include <QDebug>
#include <QSqlError>
#include <QThread>
#include <libpq-fe.h>
#include <atomic>
#include <vector>

namespace rh {

namespace {

// More prepared statements than this and the oldest half is given back to the server.
constexpr int kMaxPreparados = 400;

QString semPrefixo(QString t)
{
    t = t.trimmed();
    for (const char *p : {"ERROR:", "FATAL:", "PANIC:", "ERRO:"}) {
        const QString prefixo = QString::fromLatin1(p);
        if (t.startsWith(prefixo))
            return t.mid(prefixo.size()).trimmed();
    }
    return t;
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
    return {};
}

bool varios(const QString &sql)
{
    // Statements separated by ';' cannot be prepared; a trailing ';' is harmless.
    QString t = sql.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t.chop(1);
    QStringList nomes;
    return pg::posicional(t, &nomes).contains(QLatin1Char(';'));
}

DbError erroDoServidor(pg_conn *c, pg_result *r, const QString &sql)
{
    QString texto, codigo;
    if (r) {
        texto = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    }
    const bool perdida = !c || PQstatus(c) == CONNECTION_BAD;
    if (texto.isEmpty() && c)
        texto = semPrefixo(QString::fromUtf8(PQerrorMessage(c)));
    if (!codigo.isEmpty())
        qWarning().noquote() << "rhdesk: SQLSTATE" << codigo << texto.left(200);
    if (perdida)
        return DbError::conexaoPerdida(texto, sql);
    return DbError(texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto, sql, codigo);
}

} // namespace

TransacaoGuard::TransacaoGuard(Conexao &c) : m_c(&c)
{
    // A transaction that went with a lost session is not one to nest in.
    c.garanteSessao();
    if (!c.emTransacao()) {
        c.begin();
        m_iniciou = true;
    } else {
        m_savepoint = c.abreSavepoint();
    }
}

TransacaoGuard::TransacaoGuard(TransacaoGuard &&o) noexcept
    : m_c(o.m_c), m_savepoint(o.m_savepoint), m_iniciou(o.m_iniciou), m_terminou(o.m_terminou)
{
    o.m_terminou = true;
}

TransacaoGuard::~TransacaoGuard()
{
    if (!m_terminou) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void TransacaoGuard::commit()
{
    if (m_terminou)
        return;
    m_terminou = true;
    if (m_iniciou)
        m_c->commit();
    else if (!m_savepoint.isEmpty())
        m_c->liberaSavepoint(m_savepoint);
}

void TransacaoGuard::rollback()
{
    if (m_terminou)
        return;
    m_terminou = true;
    if (m_iniciou)
        m_c->rollback();
    else if (!m_savepoint.isEmpty())
        m_c->voltaSavepoint(m_savepoint);
}

Conexao::Conexao(QSqlDatabase db) : m_db(db) {}

void Conexao::setDb(QSqlDatabase db)
{
    m_db = db;
    m_conn = nullptr;
    m_emTransacao = false;
    m_savepoints = 0;
    NivelTransacao = 0;
    m_tabelas.clear();
    m_preparados.clear();
}

void Conexao::reconecta()
{
    // The session is gone with whatever transaction it held: start afresh, a few tries
    // with short pauses, so a server restarting comes back and a server down gives one
    // clear message per user action.
    m_emTransacao = false;
    m_savepoints = 0;
    NivelTransacao = 0;
    m_preparados.clear();
    m_conn = nullptr;
    QString detalhe;
    for (int t = 0; t < std::max(1, m_tentativas); ++t) {
        if (t > 0)
            QThread::msleep(static_cast<unsigned long>(m_pausaMs * t));
        m_db.close();
        if (m_db.open() && pg::handle(m_db) && PQstatus(pg::handle(m_db)) == CONNECTION_OK) {
            ++m_geracao;
            m_conn = pg::handle(m_db);
            qWarning().noquote() << "rhdesk: conexão com o banco de dados restabelecida";
            for (const auto &f : m_aoReconectar)
                f();
            return;
        }
        detalhe = m_db.lastError().databaseText();
    }
    throw DbError::conexaoPerdida(detalhe, QString());
}

bool Conexao::sessaoPerdida() const
{
    pg_conn *c = pg::handle(m_db);
    // The driver may already have closed what the server dropped.
    return m_db.isValid() && (!c || PQstatus(c) == CONNECTION_BAD);
}

pg_conn *Conexao::conn()
{
    pg_conn *c = pg::handle(m_db);
    if (!c || PQstatus(c) == CONNECTION_BAD) {
        if (!m_db.isValid())
            throw DbError::conexaoPerdida(QString(), QString());
        reconecta();
        c = pg::handle(m_db);
    }
    if (c != m_conn) {
        // A new session: nothing prepared on it yet.
        m_conn = c;
        m_preparados.clear();
    }
    return c;
}

pg::Resultado Conexao::roda(const QString &sql, const QVariantMap &params)
{
    pg_conn *c = conn();
    auto it = m_preparados.find(sql);
    if (it == m_preparados.end()) {
        if (m_preparados.size() >= kMaxPreparados) {
            QByteArray livra;
            int n = 0;
            for (auto p = m_preparados.begin(); p != m_preparados.end() && n < kMaxPreparados / 2; ++n)
            {
                livra += "DEALLOCATE " + p->nome + ";";
                p = m_preparados.erase(p);
            }
            PQclear(PQexec(c, livra.constData()));
        }
        Preparado p;
        const QString posicional = pg::posicional(sql, &p.nomes);
        p.parametros = int(p.nomes.size());
        // Names are unique in the process: several Conexao objects may share one session.
        static std::atomic<int> sequencia{0};
        p.nome = "rh_" + QByteArray::number(++sequencia);
        ++m_contador;
        PGresult *r = PQprepare(c, p.nome.constData(), posicional.toUtf8().constData(), p.parametros, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            const DbError e = erroDoServidor(c, r, sql);
            PQclear(r);
            throw e;
        }
        PQclear(r);
        it = m_preparados.insert(sql, p);
    }
    const Preparado &p = it.value();
    std::vector<QByteArray> textos(size_t(p.parametros));
    std::vector<const char *> valores(size_t(p.parametros), nullptr);
    for (int i = 0; i < p.parametros; ++i) {
        bool nulo = false;
        textos[size_t(i)] = pg::paraTexto(parametro(params, p.nomes[i]), &nulo);
        valores[size_t(i)] = nulo ? nullptr : textos[size_t(i)].constData();
    }
    ++m_contador;
    PGresult *r = PQexecPrepared(c, p.nome.constData(), p.parametros, valores.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const DbError e = erroDoServidor(c, r, sql);
        PQclear(r);
        throw e;
    }
    return pg::Resultado(r);
}

namespace {
// A plain query: reading it again has no effect the first attempt could have had.
bool somenteLeitura(const QString &sql)
{
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
           !t.contains(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive) &&
           !t.contains(QLatin1String("nextval"), Qt::CaseInsensitive);
}
} // namespace

pg::Resultado Conexao::executa(const QString &sql, const QVariantMap &params)
{
    if (varios(sql)) {
        executaDireto(sql);
        return {};
    }
    conn(); // a lost session is replaced first; its transaction is gone with it
    const bool savepoint = m_emTransacao;
    if (savepoint)
        executaDireto(QStringLiteral("SAVEPOINT rh_sp"));
    try {
        pg::Resultado r = roda(sql, params);
        if (savepoint)
            executaDireto(QStringLiteral("RELEASE SAVEPOINT rh_sp"));
        return r;
    } catch (const DbError &e) {
        if (savepoint && !e.perdida()) {
            try {
                executaDireto(QStringLiteral("ROLLBACK TO SAVEPOINT rh_sp; RELEASE SAVEPOINT rh_sp"));
            } catch (...) {
            }
        }
        // A session found dead by a read outside any transaction: nothing was lost with
        // it, so the read runs once more on a new session and the user sees no error.
        if (e.perdida() && !savepoint && somenteLeitura(sql))
            return roda(sql, params);
        throw;
    }
}

QVariant Conexao::valor(const QString &sql, const QVariantMap &params)
{
    pg::Resultado q = executa(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void Conexao::executaDireto(const QString &sql)
{
    pg_conn *c = conn();
    ++m_contador;
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const DbError e = erroDoServidor(c, r, sql);
        PQclear(r);
        throw e;
    }
    PQclear(r);
}

void Conexao::begin()
{
    if (m_emTransacao)
        return;
    pg_conn *antes = pg::handle(m_db);
    const bool tinhaSessao = antes && PQstatus(antes) == CONNECTION_OK;
    try {
        executaDireto(QStringLiteral("BEGIN"));
    } catch (const DbError &e) {
        // The session was found dead by the BEGIN itself; nothing was open on it:
        // begin on a new one. A failed reconnection is not tried twice.
        if (!e.perdida() || !tinhaSessao)
            throw;
        executaDireto(QStringLiteral("BEGIN"));
    }
    m_emTransacao = true;
    m_savepoints = 0;
}

void Conexao::commit()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    m_savepoints = 0;
    try {
        // A deferred rule checked at COMMIT refuses here; the server has then ended the
        // transaction already.
        executaDireto(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        if (m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}

void Conexao::rollback()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    m_savepoints = 0;
    executaDireto(QStringLiteral("ROLLBACK"));
}

QByteArray Conexao::abreSavepoint()
{
    const QByteArray nome = "rh_g" + QByteArray::number(++m_savepoints);
    executaDireto(QString::fromLatin1("SAVEPOINT " + nome));
    return nome;
}

void Conexao::liberaSavepoint(const QByteArray &nome)
{
    if (!m_emTransacao)
        return;
    --m_savepoints;
    executaDireto(QString::fromLatin1("RELEASE SAVEPOINT " + nome));
}

void Conexao::voltaSavepoint(const QByteArray &nome)
{
    if (!m_emTransacao)
        return;
    --m_savepoints;
    executaDireto(QString::fromLatin1("ROLLBACK TO SAVEPOINT " + nome + "; RELEASE SAVEPOINT " + nome));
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

const Conexao::Tabela &Conexao::tabela(const QString &nome)
{
    const QString chave = nome.toUpper();
    auto it = m_tabelas.constFind(chave);
    if (it != m_tabelas.constEnd())
        return it.value();
    Tabela t;
    pg::Resultado q = executa(QStringLiteral("SELECT c.oid, upper(a.attname) FROM pg_class c "
                                             "JOIN pg_attribute a ON a.attrelid = c.oid "
                                             "WHERE c.oid = to_regclass(lower(:t)) AND a.attnum > 0 "
                                             "AND NOT a.attisdropped"),
                              {{QStringLiteral("t"), nome}});
    while (q.next()) {
        t.oid = q.value(0).toUInt();
        t.colunas.insert(q.value(1).toString());
    }
    return *m_tabelas.insert(chave, t);
}

QSet<QString> Conexao::colunasDaTabela(const QString &nome) { return tabela(nome).colunas; }

unsigned Conexao::oidDaTabela(const QString &nome) { return tabela(nome).oid; }

} // namespace rh
