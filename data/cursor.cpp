#include "data/cursor.h"

#include "data/dberro.h"

#include <QSet>

namespace rh {

namespace {

// Cursor names in use: the lowest free number is taken, so the same few statement
// texts come back and their prepared forms are reused.
QSet<int> &numerosEmUso()
{
    static QSet<int> s;
    return s;
}

int reservaNumero()
{
    int n = 1;
    while (numerosEmUso().contains(n))
        ++n;
    numerosEmUso().insert(n);
    return n;
}

} // namespace

CursorLinhas::CursorLinhas(Conexao &c, const QString &sql, const QVariantMap &params, int lote, bool rolavel)
    : m_c(c), m_lote(std::max(1, lote)), m_rolavel(rolavel)
{
    m_numero = reservaNumero();
    m_nome = QStringLiteral("rh_linhas_%1").arg(m_numero);
    m_fetch = QStringLiteral("FETCH %1 FROM %2").arg(m_lote).arg(m_nome);
    m_guardando = rolavel;
    try {
        m_guarda.emplace(c);
        m_geracao = c.geracao();
        // The query's parameters travel bound with the DECLARE, as with any other statement.
        const QString declare = QStringLiteral("DECLARE %1 %2 CURSOR FOR ")
                                    .arg(m_nome, rolavel ? QStringLiteral("SCROLL") : QStringLiteral("NO SCROLL")) +
                                sql;
        const std::vector<pg::Resultado> r = c.executaLote({{declare, params}, {m_fetch, {}}});
        m_aberto = true;
        recebe(r[1]);
        m_vazio = m_dados.size() == 0;
    } catch (...) {
        m_guarda.reset();
        numerosEmUso().remove(m_numero);
        throw;
    }
}

CursorLinhas::~CursorLinhas()
{
    // Not closed: an error or a refusal stopped the reading. Rolling the guard back
    // drops the cursor with its transaction or savepoint.
    try {
        // A session found gone took the transaction with it: it is replaced first, so
        // nothing is sent to roll back what no longer exists.
        if (m_c.sessaoPerdida())
            m_c.garanteSessao();
    } catch (...) {
    }
    try {
        m_guarda.reset();
    } catch (...) {
    }
    numerosEmUso().remove(m_numero);
}

namespace {

// What a scroll cursor keeps of its first pass: about 16 MB of a wide list's rows as
// the server sent them (10,000 rows of the servant view's 52 columns fit).
constexpr qint64 kCelulasGuardadas = 600000;

// A batch read by the rows handed out, a field at a time.
class LoteBruto : public report::RawRows
{
public:
    explicit LoteBruto(pg::Resultado r) : m_r(std::move(r)) {}
    QVariant value(int row, int column) const override { return m_r.valor(row, column); }

private:
    pg::Resultado m_r;
};

} // namespace

void CursorLinhas::recebe(const pg::Resultado &r)
{
    if (!m_indice) {
        QStringList nomes;
        for (int i = 0; i < r.colunas(); ++i) {
            m_colunas << r.coluna(i);
            nomes << r.coluna(i).nome.toUpper();
        }
        m_indice = std::make_shared<report::FieldIndex>(nomes);
    }
    usa(r);
    ++m_lotes;
    if (m_guardando) {
        m_guardados.push_back(r);
        m_celulasGuardadas += qint64(r.size()) * r.colunas();
        if (m_celulasGuardadas > kCelulasGuardadas) {
            // A long list: the second pass reads from the server again.
            m_guardando = false;
            m_guardados.clear();
        }
    }
}

void CursorLinhas::usa(const pg::Resultado &r)
{
    m_dados = r;
    m_bruto = std::make_shared<LoteBruto>(r);
    m_pos = 0;
    m_ultimo = r.size() < m_lote;
}

void CursorLinhas::verificaAberto() const
{
    if (!m_aberto)
        throw DbError(QStringLiteral("o cursor %1 já foi fechado").arg(m_nome));
    // A session replaced since the cursor was declared took the cursor with it.
    if (m_c.sessaoPerdida() || m_c.geracao() != m_geracao)
        throw DbError::conexaoPerdida(QString(), m_fetch);
}

void CursorLinhas::leLote()
{
    verificaAberto();
    if (m_proximoGuardado >= 0 && m_proximoGuardado < int(m_guardados.size())) {
        usa(m_guardados[size_t(m_proximoGuardado++)]);
        return;
    }
    recebe(m_c.executa(m_fetch));
    m_soPrimeiro = false;
}

bool CursorLinhas::fetch(report::Row &row)
{
    for (;;) {
        if (m_pos < m_dados.size()) {
            row = report::Row(m_indice, m_bruto, m_pos);
            ++m_pos;
            ++m_lidas;
            return true;
        }
        if (m_ultimo)
            return false;
        leLote();
    }
}

void CursorLinhas::volta()
{
    if (!m_rolavel)
        throw DbError(QStringLiteral("o cursor %1 não volta ao início").arg(m_nome));
    m_lidas = 0;
    if (m_soPrimeiro) {
        // The first batch is still held: the server's position is right after it.
        m_pos = 0;
        return;
    }
    verificaAberto();
    if (m_guardando && m_ultimo && !m_guardados.empty()) {
        // Every batch of the first pass is kept: read them again, in order.
        usa(m_guardados.front());
        m_proximoGuardado = 1;
        return;
    }
    // Rewound half-way, or too long to keep: the server reads it again.
    m_guardando = false;
    m_guardados.clear();
    m_proximoGuardado = -1;
    const std::vector<pg::Resultado> r =
        m_c.executaLote({{QStringLiteral("MOVE ABSOLUTE 0 IN ") + m_nome, {}}, {m_fetch, {}}});
    recebe(r[1]);
    m_soPrimeiro = true;
}

void CursorLinhas::fecha()
{
    if (!m_aberto)
        return;
    if (m_guarda->iniciou()) {
        // Its own transaction: the commit closes the cursor too.
        m_guarda->commit();
    } else if (m_c.emTransacao() && m_c.geracao() == m_geracao) {
        // A savepoint of an open edit: the cursor would outlive its release.
        m_c.executaDireto(QStringLiteral("CLOSE ") + m_nome);
        m_guarda->commit();
    }
    m_aberto = false;
    m_dados = {};
    m_bruto.reset();
    m_guardados.clear();
    m_proximoGuardado = -1;
}

} // namespace rh
