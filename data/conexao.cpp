#include "data/conexao.h"

#include "data/dberro.h"
#include "data/restricoes.h"

#include <QDebug>
#include <QSqlError>
#include <QThread>
#include <libpq-fe.h>
#include <atomic>
#include <cctype>
#include <cstring>
#include <exception>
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

// A transaction whose BEGIN is still held back has nothing on the server yet.
bool soBeginPendente(const QList<QByteArray> &pendentes)
{
    return !pendentes.isEmpty() && pendentes.first() == "BEGIN";
}

DbError erroDoServidor(pg_conn *c, pg_result *r, const QString &sql)
{
    QString texto, codigo, restricao, coluna;
    if (r) {
        texto = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        restricao = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME));
        coluna = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_COLUMN_NAME));
    }
    const bool perdida = !c || PQstatus(c) == CONNECTION_BAD;
    if (texto.isEmpty() && c)
        texto = semPrefixo(QString::fromUtf8(PQerrorMessage(c)));
    if (!codigo.isEmpty())
        qWarning().noquote() << "rhdesk: SQLSTATE" << codigo << texto.left(200);
    if (perdida)
        return DbError::conexaoPerdida(texto, sql);
    // The server's access rule refused the work (the consultation profile's refusal is
    // already in Portuguese).
    if (codigo == QLatin1String("42501") && !texto.startsWith(QLatin1String("O perfil"))) {
        const bool campus = texto.contains(QLatin1String("row-level security"));
        DbError e(campus ? QStringLiteral("Sem permissão: o registro é de uma pessoa de outro campus, que o seu "
                                          "perfil não pode gravar.")
                         : QStringLiteral("Sem permissão no banco de dados para esta operação."),
                  sql, codigo);
        e.setOrigem(restricao, texto);
        return e;
    }
    // A rule of the schema refused the work: its sentence, not the server's text.
    const QString frase = restricoes::textoDoErro(codigo, restricao, coluna, sql);
    if (!frase.isEmpty()) {
        DbError e(frase, sql, codigo);
        e.setOrigem(restricao, texto);
        return e;
    }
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

Conexao::~Conexao()
{
    if (m_proprio)
        PQfinish(m_proprio);
}

bool Conexao::conecta(const QByteArray &conninfo, QString *erro)
{
    pg_conn *c = PQconnectdb(conninfo.constData());
    if (!c || PQstatus(c) != CONNECTION_OK) {
        if (erro)
            *erro = c ? semPrefixo(QString::fromUtf8(PQerrorMessage(c))) : QStringLiteral("sem memória");
        if (c)
            PQfinish(c);
        return false;
    }
    setDb({});
    m_conninfo = conninfo;
    m_proprio = c;
    return true;
}

bool Conexao::aberta() const
{
    pg_conn *c = sessaoAtual();
    return c && PQstatus(c) == CONNECTION_OK;
}

pg_conn *Conexao::sessaoAtual() const { return m_conninfo.isEmpty() ? pg::handle(m_db) : m_proprio; }

void Conexao::fechaSessao()
{
    if (m_conninfo.isEmpty()) {
        m_db.close();
    } else if (m_proprio) {
        PQfinish(m_proprio);
        m_proprio = nullptr;
    }
}

void Conexao::setDb(QSqlDatabase db)
{
    if (m_proprio)
        PQfinish(m_proprio);
    m_proprio = nullptr;
    m_conninfo.clear();
    m_db = db;
    m_conn = nullptr;
    m_emTransacao = false;
    m_savepoints = 0;
    NivelTransacao = 0;
    m_tabelas.clear();
    m_preparados.clear();
}

void Conexao::reconecta(bool preservaTransacao)
{
    // The session is gone with whatever transaction it held: start afresh, a few tries
    // with short pauses, so a server restarting comes back and a server down gives one
    // clear message per user action.
    if (!preservaTransacao) {
        m_emTransacao = false;
        m_savepoints = 0;
        NivelTransacao = 0;
        m_pendentes.clear();
    }
    m_preparados.clear();
    m_antecipados.clear();
    m_conn = nullptr;
    QString detalhe;
    for (int t = 0; t < std::max(1, m_tentativas); ++t) {
        if (t > 0)
            QThread::msleep(static_cast<unsigned long>(m_pausaMs * t));
        bool aberta = false;
        if (!m_conninfo.isEmpty()) {
            fechaSessao();
            m_proprio = PQconnectdb(m_conninfo.constData());
            aberta = m_proprio && PQstatus(m_proprio) == CONNECTION_OK;
            if (!aberta && m_proprio)
                detalhe = semPrefixo(QString::fromUtf8(PQerrorMessage(m_proprio)));
        } else {
            m_db.close();
            aberta = m_db.open() && pg::handle(m_db) && PQstatus(pg::handle(m_db)) == CONNECTION_OK;
            if (!aberta)
                detalhe = m_db.lastError().databaseText();
        }
        if (aberta) {
            if (!preservaTransacao)
                ++m_geracao;
            m_conn = sessaoAtual();
            qWarning().noquote() << "rhdesk: conexão com o banco de dados restabelecida";
            for (const auto &f : m_aoReconectar)
                f();
            return;
        }
    }
    throw DbError::conexaoPerdida(detalhe, QString());
}

bool Conexao::sessaoPerdida() const
{
    pg_conn *c = sessaoAtual();
    // The driver may already have closed what the server dropped.
    return (m_db.isValid() || !m_conninfo.isEmpty()) && (!c || PQstatus(c) == CONNECTION_BAD);
}

pg_conn *Conexao::conn()
{
    pg_conn *c = sessaoAtual();
    if (!c || PQstatus(c) == CONNECTION_BAD) {
        if (!m_db.isValid() && m_conninfo.isEmpty())
            throw DbError::conexaoPerdida(QString(), QString());
        reconecta();
        c = sessaoAtual();
    }
    if (c != m_conn) {
        // A new session: nothing prepared on it yet.
        m_conn = c;
        m_preparados.clear();
        m_antecipados.clear();
    }
    return c;
}

QSqlDatabase Conexao::db() const
{
    // Qt's statements on this session must find the transaction the program began.
    if (!m_pendentes.isEmpty() && !sessaoPerdida()) {
        try {
            const_cast<Conexao *>(this)->enviaPendentes();
        } catch (const DbError &) {
            // Qt's own statement meets the same trouble and reports it.
        }
    }
    return m_db;
}

void Conexao::limpaPreparados(pg_conn *c)
{
    if (m_preparados.size() < kMaxPreparados)
        return;
    QByteArray livra;
    int n = 0;
    for (auto p = m_preparados.begin(); p != m_preparados.end() && n < kMaxPreparados / 2; ++n) {
        livra += "DEALLOCATE " + p->nome + ";";
        p = m_preparados.erase(p);
    }
    ++m_idas;
    PQclear(PQexec(c, livra.constData()));
}

namespace {

enum class Envio { Simples, Prepara, Executa };

struct Enviado
{
    Envio tipo;
    int pedido = -1;        // index of the statement (Prepara, Executa)
    QByteArray comando;     // Simples
};

// Reads one command's results in pipeline mode: its result, then the NULL that ends it.
PGresult *resultadoDoComando(pg_conn *c)
{
    PGresult *r = PQgetResult(c);
    if (!r)
        return nullptr;
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_PIPELINE_SYNC) {
        // A command ends with a NULL; anything more (never expected) is dropped.
        while (PGresult *x = PQgetResult(c))
            PQclear(x);
    }
    return r;
}

} // namespace

std::vector<pg::Resultado> Conexao::correUmaVez(pg_conn *c, const std::vector<Pedido> &pedidos, bool *perdida)
{
    *perdida = false;
    limpaPreparados(c);
    const bool savepoint = m_emTransacao;
    std::vector<Enviado> enviados;
    std::vector<Preparado> novos(pedidos.size());
    QHash<QString, QByteArray> nesteLote; // statements prepared in this very flight
    std::vector<pg::Resultado> saida(pedidos.size());
    bool falhouEnvio = false;

    if (PQenterPipelineMode(c) != 1)
        throw erroDoServidor(c, nullptr, pedidos.empty() ? QString() : pedidos.front().sql);
    auto simples = [&](const QByteArray &cmd) {
        ++m_contador;
        if (PQsendQueryParams(c, cmd.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
            falhouEnvio = true;
        enviados.push_back({Envio::Simples, -1, cmd});
    };
    for (const QByteArray &p : std::as_const(m_pendentes))
        simples(p);
    if (savepoint)
        simples("SAVEPOINT rh_sp");
    for (size_t i = 0; i < pedidos.size() && !falhouEnvio; ++i) {
        const Pedido &ped = pedidos[i];
        Preparado p;
        auto it = m_preparados.constFind(ped.sql);
        if (it != m_preparados.constEnd()) {
            p = it.value();
        } else {
            const QString posicional = pg::posicional(ped.sql, &p.nomes);
            p.parametros = int(p.nomes.size());
            auto ja = nesteLote.constFind(ped.sql);
            if (ja != nesteLote.constEnd()) {
                p.nome = ja.value();
            } else {
                // Names are unique in the process: several Conexao objects may share one session.
                static std::atomic<int> sequencia{0};
                p.nome = "rh_" + QByteArray::number(++sequencia);
                nesteLote.insert(ped.sql, p.nome);
                novos[i] = p;
                if (PQsendPrepare(c, p.nome.constData(), posicional.toUtf8().constData(), p.parametros, nullptr) != 1)
                    falhouEnvio = true;
                enviados.push_back({Envio::Prepara, int(i), {}});
            }
        }
        std::vector<QByteArray> textos(size_t(p.parametros));
        std::vector<const char *> valores(size_t(p.parametros), nullptr);
        for (int k = 0; k < p.parametros; ++k) {
            bool nulo = false;
            textos[size_t(k)] = pg::paraTexto(parametro(ped.params, p.nomes[k]), &nulo);
            valores[size_t(k)] = nulo ? nullptr : textos[size_t(k)].constData();
        }
        ++m_contador;
        if (PQsendQueryPrepared(c, p.nome.constData(), p.parametros, valores.data(), nullptr, nullptr, 0) != 1)
            falhouEnvio = true;
        enviados.push_back({Envio::Executa, int(i), {}});
    }
    if (savepoint && !falhouEnvio)
        simples("RELEASE SAVEPOINT rh_sp");
    if (PQpipelineSync(c) != 1)
        falhouEnvio = true;
    ++m_idas;

    // Results, in the order sent. The first refusal is the one reported; the server
    // skips everything after it up to the sync.
    std::optional<DbError> erro;
    bool savepointFeito = false;
    for (const Enviado &e : enviados) {
        PGresult *r = resultadoDoComando(c);
        if (!r || PQstatus(c) == CONNECTION_BAD) {
            if (r && !erro)
                erro = erroDoServidor(c, r, e.pedido >= 0 ? pedidos[size_t(e.pedido)].sql : QString());
            if (r)
                PQclear(r);
            break;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR) {
            if (!erro)
                erro = erroDoServidor(c, r, e.pedido >= 0 ? pedidos[size_t(e.pedido)].sql
                                                           : QString::fromLatin1(e.comando));
            PQclear(r);
            continue;
        }
        if (st == PGRES_PIPELINE_ABORTED) {
            PQclear(r);
            continue;
        }
        switch (e.tipo) {
        case Envio::Simples:
            if (e.comando == "SAVEPOINT rh_sp")
                savepointFeito = true;
            PQclear(r);
            break;
        case Envio::Prepara:
            m_preparados.insert(pedidos[size_t(e.pedido)].sql, novos[size_t(e.pedido)]);
            PQclear(r);
            break;
        case Envio::Executa:
            saida[size_t(e.pedido)] = pg::Resultado(r);
            break;
        }
    }
    if (PQstatus(c) != CONNECTION_BAD) {
        // Up to the sync, whatever was not read yet (two NULLs in a row: nothing more comes).
        int vazios = 0;
        while (vazios < 2) {
            PGresult *r = PQgetResult(c);
            if (!r) {
                if (PQstatus(c) == CONNECTION_BAD)
                    break;
                ++vazios;
                continue;
            }
            vazios = 0;
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
        if (PQstatus(c) != CONNECTION_BAD && PQexitPipelineMode(c) != 1) {
            // A session left half-way through a flight is of no further use.
            const QString texto = semPrefixo(QString::fromUtf8(PQerrorMessage(c)));
            fechaSessao();
            *perdida = true;
            throw DbError::conexaoPerdida(texto, QString());
        }
    }
    if (PQstatus(c) == CONNECTION_BAD) {
        *perdida = true;
        throw erro && erro->perdida() ? *erro : DbError::conexaoPerdida(semPrefixo(QString::fromUtf8(PQerrorMessage(c))),
                                                                        pedidos.empty() ? QString() : pedidos.front().sql);
    }
    m_pendentes.clear();
    if (!erro && falhouEnvio)
        erro = erroDoServidor(c, nullptr, pedidos.empty() ? QString() : pedidos.front().sql);
    if (erro) {
        // The statements' savepoint takes back what they did; the transaction goes on.
        if (savepointFeito && PQtransactionStatus(c) == PQTRANS_INERROR) {
            ++m_idas;
            PQclear(PQexec(c, "ROLLBACK TO SAVEPOINT rh_sp; RELEASE SAVEPOINT rh_sp"));
        }
        throw *erro;
    }
    return saida;
}

std::vector<pg::Resultado> Conexao::corre(const std::vector<Pedido> &pedidos)
{
    pg_conn *c = conn();
    // A transaction whose BEGIN has not travelled yet has nothing on the server: when
    // its first flight finds the session gone, nothing was lost and the same flight goes
    // once more on a new session.
    const bool semNadaNoServidor = soBeginPendente(m_pendentes);
    bool perdida = false;
    try {
        return correUmaVez(c, pedidos, &perdida);
    } catch (const DbError &) {
        if (!perdida || !semNadaNoServidor)
            throw;
    }
    reconecta(true);
    return correUmaVez(conn(), pedidos, &perdida);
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

QString Conexao::chaveAntecipada(const QString &sql, const QVariantMap &params) const
{
    QStringList nomes;
    auto it = m_preparados.constFind(sql);
    if (it != m_preparados.constEnd())
        nomes = it->nomes;
    else
        pg::posicional(sql, &nomes);
    QString chave = sql;
    for (const QString &n : std::as_const(nomes)) {
        bool nulo = false;
        const QByteArray t = pg::paraTexto(parametro(params, n), &nulo);
        chave += QChar(0x1f);
        chave += nulo ? QStringLiteral("\x1e") : QString::fromUtf8(t);
    }
    return chave;
}

void Conexao::antecipa(const std::vector<Pedido> &pedidos)
{
    std::vector<Pedido> leituras;
    for (const Pedido &p : pedidos) {
        if (somenteLeitura(p.sql) && !varios(p.sql))
            leituras.push_back(p);
    }
    if (leituras.empty())
        return;
    std::vector<pg::Resultado> r;
    try {
        r = corre(leituras);
    } catch (const DbError &) {
        // Read ahead is only a help: each statement, run in its turn, reports its own trouble.
        return;
    }
    for (size_t i = 0; i < leituras.size(); ++i)
        m_antecipados.insert(chaveAntecipada(leituras[i].sql, leituras[i].params), r[i]);
}

std::vector<pg::Resultado> Conexao::executaLote(const std::vector<Pedido> &pedidos)
{
    bool leituras = true;
    for (const Pedido &p : pedidos)
        leituras = leituras && somenteLeitura(p.sql) && !varios(p.sql);
    if (!leituras)
        m_antecipados.clear();
    if (pedidos.empty())
        return {};
    conn();
    const bool emTransacao = m_emTransacao;
    try {
        return corre(pedidos);
    } catch (const DbError &e) {
        // As executa(): reads outside a transaction run once more on a new session.
        if (e.perdida() && !emTransacao && leituras)
            return corre(pedidos);
        throw;
    }
}

pg::Resultado Conexao::executa(const QString &sql, const QVariantMap &params)
{
    // A statement prepared before is a single one: only new texts are looked at.
    if (!m_preparados.contains(sql) && varios(sql)) {
        executaDireto(sql);
        return {};
    }
    const bool leitura = somenteLeitura(sql);
    if (!m_antecipados.isEmpty()) {
        if (leitura) {
            auto it = m_antecipados.find(chaveAntecipada(sql, params));
            if (it != m_antecipados.end()) {
                pg::Resultado r = it.value();
                m_antecipados.erase(it);
                return r;
            }
        } else {
            m_antecipados.clear();
        }
    }
    conn(); // a lost session is replaced first; its transaction is gone with it
    const bool emTransacao = m_emTransacao;
    try {
        return corre({{sql, params}}).front();
    } catch (const DbError &e) {
        // A session found dead by a read outside any transaction: nothing was lost with
        // it, so the read runs once more on a new session and the user sees no error.
        if (e.perdida() && !emTransacao && leitura)
            return corre({{sql, params}}).front();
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
    m_antecipados.clear();
    QByteArray texto;
    for (const QByteArray &p : std::as_const(m_pendentes))
        texto += p + ";";
    texto += sql.toUtf8();
    m_contador += 1 + int(m_pendentes.size());
    m_pendentes.clear();
    ++m_idas;
    PGresult *r = PQexec(c, texto.constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const DbError e = erroDoServidor(c, r, sql);
        PQclear(r);
        throw e;
    }
    PQclear(r);
}

void Conexao::enviaPendentes()
{
    if (m_pendentes.isEmpty())
        return;
    pg_conn *c = conn();
    if (m_pendentes.isEmpty())
        return; // the session was replaced, and what was held back with it
    const QByteArray texto = m_pendentes.join(';');
    m_contador += int(m_pendentes.size());
    m_pendentes.clear();
    ++m_idas;
    PGresult *r = PQexec(c, texto.constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const DbError e = erroDoServidor(c, r, QString::fromLatin1(texto));
        PQclear(r);
        throw e;
    }
    PQclear(r);
}

void Conexao::begin()
{
    if (m_emTransacao)
        return;
    // The BEGIN travels with the transaction's first statement (one wait less). A session
    // already known gone is replaced now, so the transaction starts in a live one.
    conn();
    m_pendentes = {QByteArrayLiteral("BEGIN")};
    m_emTransacao = true;
    m_savepoints = 0;
}

void Conexao::commit()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    m_savepoints = 0;
    if (soBeginPendente(m_pendentes)) {
        m_pendentes.clear(); // nothing of it reached the server
        return;
    }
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
    const bool nadaNoServidor = soBeginPendente(m_pendentes);
    m_pendentes.clear();
    if (nadaNoServidor)
        return;
    executaDireto(QStringLiteral("ROLLBACK"));
}

QByteArray Conexao::abreSavepoint()
{
    // Held back like BEGIN: it travels with the next statement.
    const QByteArray nome = "rh_g" + QByteArray::number(++m_savepoints);
    m_pendentes << "SAVEPOINT " + nome;
    return nome;
}

void Conexao::liberaSavepoint(const QByteArray &nome)
{
    if (!m_emTransacao)
        return;
    --m_savepoints;
    if (!m_pendentes.isEmpty() && m_pendentes.last() == "SAVEPOINT " + nome) {
        m_pendentes.removeLast(); // nothing ran under it
        return;
    }
    m_pendentes << "RELEASE SAVEPOINT " + nome;
}

void Conexao::voltaSavepoint(const QByteArray &nome)
{
    if (!m_emTransacao)
        return;
    --m_savepoints;
    const qsizetype i = m_pendentes.indexOf("SAVEPOINT " + nome);
    if (i >= 0) {
        m_pendentes.resize(i); // nothing ran under it: it never has to exist
        return;
    }
    m_pendentes << "ROLLBACK TO SAVEPOINT " + nome << "RELEASE SAVEPOINT " + nome;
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

namespace {
const QString &sqlDaTabela()
{
    static const QString sql = QStringLiteral("SELECT c.oid, upper(a.attname) FROM pg_class c "
                                              "JOIN pg_attribute a ON a.attrelid = c.oid "
                                              "WHERE c.oid = to_regclass(lower(:t)) AND a.attnum > 0 "
                                              "AND NOT a.attisdropped "
                                              // Columns the role may not read are not the program's.
                                              "AND has_column_privilege(c.oid, a.attnum, 'SELECT')");
    return sql;
}
} // namespace

std::optional<Pedido> Conexao::pedidoDaTabela(const QString &nome) const
{
    if (nome.isEmpty() || m_tabelas.contains(nome.toUpper()))
        return std::nullopt;
    return Pedido{sqlDaTabela(), {{QStringLiteral("t"), nome}}};
}

const Conexao::Tabela &Conexao::tabela(const QString &nome)
{
    const QString chave = nome.toUpper();
    auto it = m_tabelas.constFind(chave);
    if (it != m_tabelas.constEnd())
        return it.value();
    guardaTabela(nome, executa(sqlDaTabela(), {{QStringLiteral("t"), nome}}));
    return m_tabelas[chave];
}

void Conexao::guardaTabela(const QString &nome, pg::Resultado q)
{
    Tabela t;
    while (q.next()) {
        t.oid = q.value(0).toUInt();
        t.colunas.insert(q.value(1).toString());
    }
    m_tabelas.insert(nome.toUpper(), t);
}

pg::Resultado Conexao::abre(const QString &sql, const QVariantMap &params, const QString &tabela)
{
    std::optional<Pedido> t = pedidoDaTabela(tabela);
    if (t && m_antecipados.contains(chaveAntecipada(t->sql, t->params))) {
        // Both read ahead: the table's columns are kept now, while they are at hand.
        pg::Resultado r = executa(sql, params);
        guardaTabela(tabela, executa(t->sql, t->params));
        return r;
    }
    if (!t || m_antecipados.contains(chaveAntecipada(sql, params)) || !somenteLeitura(sql) || varios(sql))
        return executa(sql, params);
    std::vector<pg::Resultado> r = executaLote({{sql, params}, *t});
    guardaTabela(tabela, r[1]);
    return r[0];
}

QSet<QString> Conexao::colunasDaTabela(const QString &nome) { return tabela(nome).colunas; }

unsigned Conexao::oidDaTabela(const QString &nome) { return tabela(nome).oid; }

// ---------------------------------------------------------------------------------------------
// COPY ... TO STDOUT

void LinhaCopia::le(const char *linha, int tamanho)
{
    if (tamanho > 0 && linha[tamanho - 1] == '\n')
        --tamanho;
    m_campos.clear();
    m_dados.resize(tamanho);
    char *out = m_dados.data();
    if (!std::memchr(linha, '\\', size_t(tamanho))) {
        // No escape in the line (the common case): the fields are its pieces between tabs.
        std::memcpy(out, linha, size_t(tamanho));
        int inicio = 0;
        for (;;) {
            const void *tab = std::memchr(linha + inicio, '\t', size_t(tamanho - inicio));
            const int fim = tab ? int(static_cast<const char *>(tab) - linha) : tamanho;
            m_campos.push_back({inicio, fim - inicio, false});
            if (!tab)
                return;
            inicio = fim + 1;
        }
    }
    int o = 0;
    int inicio = 0;
    auto fecha = [&] {
        m_campos.push_back({inicio, o - inicio, false});
        inicio = o;
    };
    for (int i = 0; i < tamanho; ++i) {
        const char c = linha[i];
        if (c == '\t') {
            fecha();
            continue;
        }
        if (c != '\\' || i + 1 >= tamanho) {
            out[o++] = c;
            continue;
        }
        const char d = linha[++i];
        switch (d) {
        case 'N':
            // Only a field that is exactly \N is a null.
            if (o == inicio && (i + 1 >= tamanho || linha[i + 1] == '\t')) {
                m_campos.push_back({inicio, 0, true});
                if (i + 1 >= tamanho)
                    return; // the last field: nothing follows to close
                ++i;        // its tab
                continue;
            }
            out[o++] = 'N';
            break;
        case 'b': out[o++] = '\b'; break;
        case 'f': out[o++] = '\f'; break;
        case 'n': out[o++] = '\n'; break;
        case 'r': out[o++] = '\r'; break;
        case 't': out[o++] = '\t'; break;
        case 'v': out[o++] = '\v'; break;
        case 'x':
        case 'X': {
            int v = 0, k = 0;
            while (k < 2 && i + 1 < tamanho && std::isxdigit(static_cast<unsigned char>(linha[i + 1]))) {
                const char h = linha[++i];
                v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++k;
            }
            if (k == 0)
                out[o++] = d;
            else
                out[o++] = char(v);
            break;
        }
        default:
            if (d >= '0' && d <= '7') {
                int v = d - '0', k = 1;
                while (k < 3 && i + 1 < tamanho && linha[i + 1] >= '0' && linha[i + 1] <= '7') {
                    v = v * 8 + (linha[++i] - '0');
                    ++k;
                }
                out[o++] = char(v);
            } else {
                out[o++] = d; // \\ and any other character stand for themselves
            }
        }
    }
    fecha();
}

QString Conexao::comLiterais(const QString &select, const QVariantMap &params)
{
    pg_conn *c = conn();
    QStringList nomes;
    const QString posicionalSql = pg::posicional(select, &nomes);
    std::vector<QString> literais(size_t(nomes.size()));
    for (qsizetype k = 0; k < nomes.size(); ++k) {
        bool nulo = false;
        const QByteArray t = pg::paraTexto(parametro(params, nomes.at(k)), &nulo);
        if (nulo) {
            literais[size_t(k)] = QStringLiteral("NULL");
            continue;
        }
        char *e = PQescapeLiteral(c, t.constData(), size_t(t.size()));
        if (!e)
            throw erroDoServidor(c, nullptr, select);
        literais[size_t(k)] = QString::fromUtf8(e);
        PQfreemem(e);
    }
    // The $n that posicional() wrote, outside quoted text and comments (the same reading
    // it made), become the literals.
    QString out;
    const QString &s = posicionalSql;
    const qsizetype n = s.size();
    out.reserve(n + 16);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (s.at(j) == ch) {
                    if (j + 1 < n && s.at(j + 1) == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += s.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (ch == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            out += s.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (ch == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += s.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (ch == QLatin1Char('$') && i + 1 < n && s.at(i + 1).isDigit()) {
            qsizetype j = i + 1;
            int numero = 0;
            while (j < n && s.at(j).isDigit())
                numero = numero * 10 + s.at(j++).digitValue();
            if (numero >= 1 && numero <= int(literais.size())) {
                // Spaced, so a literal never runs into the text beside it.
                out += QLatin1Char(' ') + literais[size_t(numero - 1)] + QLatin1Char(' ');
                i = j - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

qint64 Conexao::copia(const QString &select, const QVariantMap &params,
                      const std::function<void(const LinhaCopia &)> &linha)
{
    pg_conn *c = conn();
    QString consulta = comLiterais(select, params).trimmed();
    while (consulta.endsWith(QLatin1Char(';')))
        consulta.chop(1);
    const bool savepoint = m_emTransacao;
    QByteArray texto;
    int comandos = 0;
    for (const QByteArray &p : std::as_const(m_pendentes)) {
        texto += p + ';';
        ++comandos;
    }
    if (savepoint) {
        texto += "SAVEPOINT rh_cp;";
        ++comandos;
    }
    texto += "COPY (" + consulta.toUtf8() + ") TO STDOUT";
    ++comandos;
    if (savepoint) {
        texto += ";RELEASE SAVEPOINT rh_cp";
        ++comandos;
    }
    m_contador += comandos;
    ++m_idas;
    m_pendentes.clear();

    if (PQsendQuery(c, texto.constData()) != 1) {
        const DbError e = erroDoServidor(c, nullptr, select);
        if (PQstatus(c) == CONNECTION_BAD)
            fechaSessao();
        throw e;
    }

    // The results of the request, in order: what was held back, the savepoint, the copy
    // with its rows, the release. The first refusal is the one reported; the server skips
    // the rest of the request after it.
    std::optional<DbError> erro;
    std::exception_ptr doLeitor;
    bool savepointFeito = false;
    bool cancelado = false;
    qint64 linhas = 0;
    LinhaCopia atual;
    while (PGresult *r = PQgetResult(c)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COPY_OUT) {
            PQclear(r);
            for (;;) {
                char *buf = nullptr;
                const int n = PQgetCopyData(c, &buf, 0);
                if (n < 0)
                    break; // -1: the copy is over (its result follows); -2: failure, reported below
                if (!doLeitor) {
                    try {
                        atual.le(buf, n);
                        ++linhas;
                        linha(atual);
                    } catch (...) {
                        doLeitor = std::current_exception();
                    }
                    if (doLeitor && !cancelado) {
                        // The server stops sending; what is already on its way is read and dropped.
                        cancelado = true;
                        if (PGcancel *k = PQgetCancel(c)) {
                            char motivo[256];
                            PQcancel(k, motivo, int(sizeof motivo));
                            PQfreeCancel(k);
                        }
                    }
                }
                PQfreemem(buf);
            }
            continue;
        }
        if (st == PGRES_FATAL_ERROR) {
            if (!erro)
                erro = erroDoServidor(c, r, select);
        } else if (st == PGRES_COMMAND_OK && savepoint && !savepointFeito &&
                   QByteArray(PQcmdStatus(r)) == "SAVEPOINT") {
            savepointFeito = true;
        }
        PQclear(r);
        if (PQstatus(c) == CONNECTION_BAD)
            break;
    }
    if (PQstatus(c) == CONNECTION_BAD) {
        const QString detalhe = semPrefixo(QString::fromUtf8(PQerrorMessage(c)));
        fechaSessao();
        if (doLeitor)
            std::rethrow_exception(doLeitor);
        throw DbError::conexaoPerdida(detalhe, select);
    }
    if (erro || doLeitor) {
        // The copy's savepoint takes back the failure; the transaction goes on.
        if (savepointFeito && PQtransactionStatus(c) == PQTRANS_INERROR) {
            ++m_idas;
            PQclear(PQexec(c, "ROLLBACK TO SAVEPOINT rh_cp; RELEASE SAVEPOINT rh_cp"));
        }
        if (doLeitor)
            std::rethrow_exception(doLeitor);
        throw *erro;
    }
    return linhas;
}

} // namespace rh
