/*
 * Shows sectors on two pages: a tree of those marked PERTENCE = 'SIM' and a grid of the active
 * ones marked 'NAO'. The constructor sets both queries, builds the widgets, connects the selection
 * handler and only then loads the data. organograma::montaArvore works out nodes and parent
 * indexes from the rows; the member of the same name turns them into tree items and picks the
 * starting one. From then on each change of current item opens the path to the new item and closes
 * the part of the old path it does not share.
 */
#include "organisation/organograma.h"

#include "data/relatorios/moldura.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "organisation/arvoreorganograma.h"
#include "organisation/comum.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace rh {

using namespace organizacao;

TFOrganograma::TFOrganograma(QWidget *parent)
    : QDialog(parent), QrySetores(TDM::instancia().conexao()), QryOutrosSetores(TDM::instancia().conexao())
{
    setObjectName(s("TFOrganograma"));
    setWindowTitle(s("Setores do KELVO-VA"));
    // Unlike the second query, this one does not filter on SITUACAO itself. montaArvore reads just
    // NIVEL and DESCRICAO2 from it.
    QrySetores.setSql(s("select CODSETOR, IDENTSETOR, DESCRICAO2, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO,PERTENCE, "
                        "NIVEL,RAMAL,SALA,EMAIL from ZENT_VW_SETORES where PERTENCE = 'SIM' order by NIVEL"));
    QryOutrosSetores.setSql(s("select CODSETOR, IDENTSETOR, DESCRICAO, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO,PERTENCE, "
                              "NIVEL,RAMAL,SALA,EMAIL from ZENT_SETORES where SITUACAO = 'ATIVO' and PERTENCE = 'NAO' "
                              "order by DESCRICAO"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *faixa = new QLabel(this);
    faixa->setObjectName(s("imgFaixa"));
    faixa->setAutoFillBackground(true);
    QPalette pf = faixa->palette();
    pf.setColor(QPalette::Window, Qt::white);
    faixa->setPalette(pf);
    faixa->setPixmap(QPixmap::fromImage(logoInstituicao().scaledToHeight(56, Qt::SmoothTransformation)));
    faixa->setContentsMargins(8, 4, 8, 4);
    v->addWidget(faixa);

    paginas = new QTabWidget(this);
    auto *p1 = new QWidget(paginas);
    auto *v1 = new QVBoxLayout(p1);
    v1->addWidget(new QLabel(s("Setores pertencentes ao organograma"), p1));
    arvore = new QTreeWidget(p1);
    arvore->setObjectName(s("tvOrganograma"));
    arvore->setHeaderHidden(true);
    arvore->setColumnCount(1);
    arvore->setIndentation(25);
    arvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arvore->setSelectionBehavior(QAbstractItemView::SelectRows);
    arvore->setAllColumnsShowFocus(true);
    // Opening and closing follows the current item in aoSelecionar; a double click must not toggle
    // a branch on its own.
    arvore->setExpandsOnDoubleClick(false);
    // Item views receive mouse events on their viewport, so a filter on the tree itself would not
    // see the clicks.
    arvore->viewport()->installEventFilter(this);
    v1->addWidget(arvore);
    paginas->addTab(p1, s("Setores com &Organograma"));

    auto *p2 = new QWidget(paginas);
    auto *v2 = new QVBoxLayout(p2);
    v2->addWidget(new QLabel(s("Setores não pertencentes ao organograma"), p2));
    grdOutros = new Grade(QryOutrosSetores, p2);
    grdOutros->setObjectName(s("grdOutros"));
    grdOutros->setColunas({{s("IDENTSETOR"), s("Ident. Setor")},
                           {s("DESCRICAO"), s("Descrição")},
                           {s("RAMAL"), s("Ramal")},
                           {s("SALA"), s("Sala")},
                           {s("EMAIL"), s("Email")}});
    v2->addWidget(grdOutros);
    paginas->addTab(p2, s("&Setores Sem Organograma"));
    v->addWidget(paginas, 1);
    status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    v->addWidget(status);

    // Connected before montaArvore runs, because the setCurrentItem at its end relies on this
    // handler to open the starting branch.
    connect(arvore, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *a, QTreeWidgetItem *b) { protege([&] { aoSelecionar(a, b); }); });

    montaArvore();
    QryOutrosSetores.open();
    resize(760, 600);
}

TFOrganograma::~TFOrganograma()
{
    // An exception leaving a destructor would end the program, so a failure to close the data sets
    // is swallowed here.
    try {
        QrySetores.close();
        QryOutrosSetores.close();
    } catch (...) {
    }
}

void TFOrganograma::montaArvore()
{
    arvore->clear();
    // Repainting and sorting stay off while the items are added; otherwise the tree would reorder
    // itself during the insertions.
    arvore->setUpdatesEnabled(false);
    arvore->setSortingEnabled(false);
    m_raiz = new QTreeWidgetItem(arvore, {Settings::value(chave::INSTITUICAO_NOME).toUpper()});
    QrySetores.open();
    QList<organograma::Setor> setores;
    setores.reserve(QrySetores.recordCount());
    for (int r = 0; r < QrySetores.recordCount(); ++r)
        setores.append({QrySetores.value(r, s("NIVEL")).toString(), QrySetores.value(r, s("DESCRICAO2")).toString()});
    const QList<organograma::No> nos = organograma::montaArvore(setores);
    QList<QTreeWidgetItem *> itens;
    itens.reserve(nos.size());
    for (const organograma::No &no : nos) {
        // itens runs parallel to nos, so a node's parent index is also the index of its item. This
        // needs parents to come before their children in the list: a node with pai = 1 reads
        // itens[1], which must exist by then. A negative index hangs the node under the root.
        QTreeWidgetItem *pai = no.pai < 0 ? m_raiz : itens[no.pai];
        auto *item = new QTreeWidgetItem(pai, {no.texto});
        // The node stays in the tree but shows in red italics, with the reason as its tooltip; the
        // role lets other code recognise it without looking at the colours.
        if (no.marcado) {
            item->setData(0, PapelMarcado, true);
            item->setToolTip(0, no.motivo);
            item->setForeground(0, QColor(160, 0, 0));
            QFont f = item->font(0);
            f.setItalic(true);
            item->setFont(0, f);
        }
        itens << item;
    }
    // Children in the order of their texts: 1.10. before 1.2.
    arvore->setSortingEnabled(true);
    arvore->sortByColumn(0, Qt::AscendingOrder);
    arvore->setUpdatesEnabled(true);

    // The starting node is the first item, in the sorted order, whose text up to the first space
    // is exactly "0."; "10. X" does not match. The root is skipped because its text is the
    // institution's name, not an outline. If nothing matches, the root is selected.
    QTreeWidgetItem *topo = nullptr;
    for (QTreeWidgetItemIterator it(arvore); *it; ++it) {
        if (*it != m_raiz && (*it)->text(0).section(QLatin1Char(' '), 0, 0) == QLatin1String("0.")) {
            topo = *it;
            break;
        }
    }
    m_raiz->setExpanded(true);
    arvore->setCurrentItem(topo ? topo : m_raiz);
}

// Going from 1.2.3 to 1.4, the new path is 1.4, 1 and the root; 1.2.3 and 1.2 are collapsed, while
// 1 and the root stay open. Either pointer may be null: its loop then does nothing, and without a
// new item the whole old path closes.
void TFOrganograma::aoSelecionar(QTreeWidgetItem *atual, QTreeWidgetItem *anterior)
{
    QSet<QTreeWidgetItem *> caminho;
    for (QTreeWidgetItem *i = atual; i; i = i->parent())
        caminho.insert(i);
    // The branch open before closes, up to where it meets the new one.
    for (QTreeWidgetItem *i = anterior; i; i = i->parent()) {
        if (!caminho.contains(i))
            i->setExpanded(false);
    }
    for (QTreeWidgetItem *i = atual; i; i = i->parent())
        i->setExpanded(true);
}

bool TFOrganograma::eventFilter(QObject *o, QEvent *e)
{
    if (o == arvore->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // A right press selects the item under the pointer and is consumed; on empty space the
        // selection stays as it was. Other buttons go on to the normal handling.
        if (m->button() == Qt::RightButton) {
            if (QTreeWidgetItem *i = arvore->itemAt(m->position().toPoint()))
                arvore->setCurrentItem(i);
            return true;
        }
    }
    if (o == arvore->viewport() && e->type() == QEvent::MouseButtonDblClick)
        return true; // a double click does nothing
    return QDialog::eventFilter(o, e);
}

} // namespace rh
