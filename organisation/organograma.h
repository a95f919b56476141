#pragma once
// TFOrganograma, "Setores do KELVO-VA": the sectors of the organisation chart as a
// tree from their outline numbers, and on a second page the active sectors that do
// not belong to the chart. Read-only; everything is read once, on creation.
#include "data/dataset.h"

#include <QDialog>

class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace rh {

class Grade;

class TFOrganograma : public QDialog
{
    Q_OBJECT
public:
    explicit TFOrganograma(QWidget *parent = nullptr);
    ~TFOrganograma() override;

    DataSet QrySetores;      // chart sectors
    DataSet QryOutrosSetores; // active sectors outside the chart

    QTabWidget *paginas;
    QTreeWidget *arvore;
    Grade *grdOutros;
    QStatusBar *status;

    // Marked nodes (no outline, or no superior sector in the chart) carry this role set.
    static constexpr int PapelMarcado = Qt::UserRole + 1;

    QTreeWidgetItem *raiz() const { return m_raiz; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaArvore();
    void aoSelecionar(QTreeWidgetItem *atual, QTreeWidgetItem *anterior);

    QTreeWidgetItem *m_raiz = nullptr;
};

} // namespace rh
