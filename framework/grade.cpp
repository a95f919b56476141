/*
 * Binds a table view to a DataSet so that both keep the same current row. The data set reaches the
 * view through a proxy that replaces column titles, and each reset of the data set re-applies the
 * hidden columns, the widths and the current row. Row changes travel in both directions, so
 * m_movendo marks a change in progress and stops it from coming back as a new one.
 */
#include "framework/grade.h"

#include "data/dataset.h"
#include "platform/dialogs/dialogos.h"

#include <QHeaderView>

namespace rh {

namespace {

class TitulosProxy : public QIdentityProxyModel
{
public:
    TitulosProxy(DataSet &ds, QObject *parent) : QIdentityProxyModel(parent), m_ds(ds) {}
    QHash<QString, QString> titulos;

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            // The keys in titulos are upper case, so a title is found when campoDaColuna answers
            // the name in upper case too. A field without a title falls through to the source's
            // own header.
            const QString t = titulos.value(m_ds.campoDaColuna(section));
            if (!t.isEmpty())
                return t;
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    DataSet &m_ds;
};

} // namespace

Grade::Grade(DataSet &ds, QWidget *parent) : QTableView(parent), m_ds(&ds)
{
    m_proxy = new TitulosProxy(ds, this);
    m_proxy->setSourceModel(&ds);
    setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setShowGrid(true);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setStretchLastSection(true);
    connect(&ds, &QAbstractItemModel::modelReset, this, [this] {
        aplicaColunas();
        ajustaLarguras();
        sincronizaLinha();
    });
    connect(&ds, &DataSet::linhaAtualMudou, this, [this] { sincronizaLinha(); });
    // Moving to another row would post a pending edit behind the window's back.
    connect(&ds, &DataSet::estadoMudou, this, [this] { setEnabled(!m_ds->editando()); });
    conecta(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &) {
                if (m_movendo || !atual.isValid() || atual.row() == m_ds->recNo())
                    return;
                m_movendo = true;
                try {
                    m_ds->moveTo(atual.row());
                } catch (...) {
                    // The flag is cleared first because sincronizaLinha returns at once while it
                    // is set; the call then puts the selection back on the data set's row.
                    m_movendo = false;
                    sincronizaLinha();
                    throw;
                }
                m_movendo = false;
            });
    aplicaColunas();
}

// The list chooses columns but does not reorder them. An empty list lifts the choice and leaves
// the rule from setOcultar to decide alone.
void Grade::setColunas(const QList<QPair<QString, QString>> &colunas)
{
    auto *p = static_cast<TitulosProxy *>(m_proxy);
    p->titulos.clear();
    m_mostrar.clear();
    for (const auto &c : colunas) {
        m_mostrar << c.first.toUpper();
        if (!c.second.isEmpty())
            p->titulos.insert(c.first.toUpper(), c.second);
    }
    aplicaColunas();
}

void Grade::setOcultar(std::function<bool(const Field &)> regra)
{
    m_ocultar = std::move(regra);
    aplicaColunas();
}

void Grade::aplicaColunas()
{
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        const QString nome = m_ds->campoDaColuna(c);
        bool oculta = !m_mostrar.isEmpty() && !m_mostrar.contains(nome);
        // The rule can hide a listed column but cannot bring back one that m_mostrar leaves out.
        if (!oculta && m_ocultar && m_ds->hasField(nome))
            oculta = m_ocultar(m_ds->field(nome));
        setColumnHidden(c, oculta);
    }
}

void Grade::ajustaLarguras()
{
    // Columns as wide as what they show (sampled rows), never wider than a third of
    // the screen, so a long name does not push the other columns out of sight.
    horizontalHeader()->setResizeContentsPrecision(200);
    resizeColumnsToContents();
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        if (columnWidth(c) > 420)
            setColumnWidth(c, 420);
    }
}

void Grade::sincronizaLinha()
{
    if (m_movendo)
        return;
    const int r = m_ds->recNo();
    m_movendo = true;
    if (r < 0 || r >= m_proxy->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else if (currentIndex().row() != r) {
        // Looks for the first visible column: with 5 columns and 0 and 1 hidden it is 2. If all 5
        // are hidden the loop ends at 5 and the min below brings it back to 4.
        int coluna = 0;
        while (coluna < m_proxy->columnCount() && isColumnHidden(coluna))
            ++coluna;
        setCurrentIndex(m_proxy->index(r, std::min(coluna, std::max(0, m_proxy->columnCount() - 1))));
    }
    m_movendo = false;
}

} // namespace rh
