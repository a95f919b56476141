/*
 * Feeds a grid from a cursor on the server. open() declares it, counts its rows and stores page 0;
 * data() and value() then divide the row by the page size and ask pagina(), which answers from the
 * cache or moves the cursor and fetches. guarda() keeps the cache and its order of use in step.
 * The generation noted at opening ties the cursor to its session: in a later session no page is
 * fetched and no CLOSE is sent.
 */
#include "exams/linhaspaginadas.h"

#include "data/conexao.h"
#include "data/dataset.h"
#include "data/dberro.h"
#include "platform/dialogs/dialogos.h"

#include <QTimer>

#include <atomic>

namespace rh {

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

LinhasPaginadas::LinhasPaginadas(Conexao &c, QObject *parent) : QAbstractTableModel(parent), m_c(c)
{
    // Cursor names must differ within a session, and several lists may share a connection, so each
    // object takes the next number.
    static std::atomic<int> sequencia{0};
    m_nome = S("rh_paginas_%1").arg(++sequencia);
}

LinhasPaginadas::~LinhasPaginadas()
{
    // close() may throw when the server refuses the CLOSE, and an exception must not leave a
    // destructor.
    try {
        close();
    } catch (...) {
    }
}

void LinhasPaginadas::setColunas(const QList<QPair<QString, QString>> &colunas)
{
    beginResetModel();
    m_colunas = colunas;
    m_indices.clear();
    // Any held page will do, since they all come from the same query. With none held, open() works
    // the indices out from the first page.
    if (!m_paginas.isEmpty())
        conheceColunas(m_paginas.begin().value());
    endResetModel();
}

void LinhasPaginadas::conheceColunas(const pg::Resultado &r)
{
    m_indices.clear();
    for (const auto &c : std::as_const(m_colunas))
        m_indices << r.indice(c.first);
}

void LinhasPaginadas::open()
{
    beginResetModel();
    try {
        // Reopening reuses the cursor's name, so the old cursor has to be closed before the
        // DECLARE. The flag falls first: if the CLOSE throws, the list is left closed and empty.
        if (m_aberto) {
            m_aberto = false;
            m_paginas.clear();
            m_recentes.clear();
            if (!m_c.sessaoPerdida() && m_c.geracao() == m_geracao)
                m_c.executaDireto(S("CLOSE ") + m_nome);
        }
        m_total = 0;
        m_lidas = 0;
        m_falhou = false;
        // Held across transactions, the result stays on the server until closed; the
        // number of rows and the first page come in the same flight.
        const std::vector<pg::Resultado> r =
            m_c.executaLote({{S("DECLARE %1 SCROLL CURSOR WITH HOLD FOR ").arg(m_nome) + m_sql, m_params},
                             {S("MOVE FORWARD ALL IN ") + m_nome, {}},
                             {S("MOVE ABSOLUTE 0 IN ") + m_nome, {}},
                             {S("FETCH FORWARD %1 FROM %2").arg(m_tamanho).arg(m_nome), {}}});
        m_aberto = true;
        m_geracao = m_c.geracao();
        // MOVE FORWARD ALL reports how many rows it passed, which is the total. The move back to 0
        // puts the cursor before the first row, so that the fetch starts at row 1.
        m_total = r[1].numRowsAffected();
        ++m_lidas;
        conheceColunas(r[3]);
        guarda(0, r[3]);
    } catch (...) {
        // The reset is ended on failure too; otherwise the attached views would stay waiting in
        // the middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
}

void LinhasPaginadas::close()
{
    if (!m_aberto && m_paginas.isEmpty())
        return;
    beginResetModel();
    // The model is emptied before the CLOSE goes out, so an error there leaves nothing on show.
    const bool aberto = m_aberto;
    m_aberto = false;
    m_total = 0;
    m_paginas.clear();
    m_recentes.clear();
    endResetModel();
    // A session replaced since took the cursor with it.
    if (aberto && !m_c.sessaoPerdida() && m_c.geracao() == m_geracao)
        m_c.executaDireto(S("CLOSE ") + m_nome);
}

void LinhasPaginadas::guarda(int numero, const pg::Resultado &r) const
{
    // The page just stored goes to the end of the list and the limit is at least 1, so it is never
    // the one dropped. With a limit of 4 and pages 0 to 3 used in that order, storing page 4 drops
    // page 0.
    m_paginas.insert(numero, r);
    m_recentes.removeAll(numero);
    m_recentes << numero;
    while (m_recentes.size() > m_maxPaginas)
        m_paginas.remove(m_recentes.takeFirst());
}

const pg::Resultado &LinhasPaginadas::pagina(int numero) const
{
    // The reference returned points into the cache: use it before asking for another page, which
    // may drop or move it.
    auto it = m_paginas.constFind(numero);
    if (it != m_paginas.constEnd()) {
        if (m_recentes.last() != numero) {
            m_recentes.removeAll(numero);
            m_recentes << numero;
        }
        return it.value();
    }
    if (m_c.sessaoPerdida() || m_c.geracao() != m_geracao)
        throw DbError::conexaoPerdida(QString(), m_nome);
    // Page 2 of 500 rows moves to 1000 and fetches the rows counted 1000 to 1499 from zero. The
    // product is taken in 64 bits so that it cannot overflow an int.
    const std::vector<pg::Resultado> r =
        m_c.executaLote({{S("MOVE ABSOLUTE %1 IN %2").arg(qint64(numero) * m_tamanho).arg(m_nome), {}},
                         {S("FETCH FORWARD %1 FROM %2").arg(m_tamanho).arg(m_nome), {}}});
    ++m_lidas;
    guarda(numero, r[1]);
    return m_paginas[numero];
}

QVariant LinhasPaginadas::value(int linha, const QString &campo)
{
    if (!m_aberto || linha < 0 || linha >= m_total)
        return {};
    const pg::Resultado &p = pagina(linha / m_tamanho);
    const int c = p.indice(campo);
    return c < 0 ? QVariant() : p.valor(linha % m_tamanho, c);
}

int LinhasPaginadas::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_total; }

int LinhasPaginadas::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant LinhasPaginadas::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_aberto || m_falhou || !index.isValid() || index.row() >= m_total ||
        index.column() >= m_indices.size())
        return {};
    const int c = m_indices.at(index.column());
    if (c < 0)
        return {};
    try {
        const pg::Resultado &p = pagina(index.row() / m_tamanho);
        const int linha = index.row() % m_tamanho;
        if (linha >= p.size())
            return {};
        Field f;
        f.type = QMetaType::Type(p.coluna(c).tipo.id());
        return DataSet::formata(f, p.valor(linha, c));
    } catch (const DbError &e) {
        // Painting cannot show a box: the grid stays blank and the reason is shown once,
        // after the paint.
        m_falhou = true;
        const QString texto = e.texto();
        // The text is captured by value and the model not at all, so the message can still be
        // shown after the model is gone.
        QTimer::singleShot(0, [texto] { Dialogos::instancia().erro(S("Não foi possível ler a lista:\n") + texto); });
        return {};
    }
}

QVariant LinhasPaginadas::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_colunas.size() ? QVariant(m_colunas.at(section).second) : QVariant();
}

} // namespace rh
