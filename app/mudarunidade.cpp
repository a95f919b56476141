/*
 * Modal dialog that lists the campuses from the database and lets the user pick one. The dataset's
 * current row is the selection: the drop-down moves that row, and codUnidade() reads it after the
 * dialog closes. OK, by click or Enter, is the way out, since Escape is swallowed and reject()
 * does nothing.
 */
#include "app/mudarunidade.h"

#include "app/selecionaunidade.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace rh {

TForm_MudarUnidade::TForm_MudarUnidade(int codUnidade, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_conexao()
{
    setObjectName(QStringLiteral("Form_MudarUnidade"));
    setWindowTitle(QStringLiteral("Mudar Unidade de Ensino"));
    setModal(true);

    // The dataset uses m_conexao, which is declared before it and so is destroyed after it; keep
    // that member order.
    m_unidades = std::make_unique<DataSet>(m_conexao.conexao());
    m_unidades->setSql(QStringLiteral("SELECT CODUNIDADE, SIGLA FROM ZENT_UNIDADES ORDER BY CODUNIDADE"));
    m_unidades->open();
    // Must come before ligaComboUnidades(), which takes the drop-down's initial index from the
    // dataset's current row.
    m_unidades->locate(QStringLiteral("CODUNIDADE"), codUnidade);

    auto *grupo = new QGroupBox(QStringLiteral("SELECIONE A UNIDADE DE ENSINO"), this);
    cmbUnidade = new QComboBox(grupo);
    cmbUnidade->installEventFilter(this);
    cmbUnidade->setMinimumWidth(260);
    ligaComboUnidades(cmbUnidade, *m_unidades);
    (new QVBoxLayout(grupo))->addWidget(cmbUnidade);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setAutoDefault(true); // Enter on the focused button
    conecta(btnOK, &QPushButton::clicked, this, [this](auto &&...) { accept(); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(grupo);
    l->addWidget(btnOK, 0, Qt::AlignHCenter);
    l->setSizeConstraint(QLayout::SetFixedSize);
    cmbUnidade->setFocus();
}

TForm_MudarUnidade::~TForm_MudarUnidade()
{
    // The drop-down must let go of the list before the list goes.
    if (cmbUnidade)
        cmbUnidade->setModel(new QStandardItemModel(cmbUnidade));
}

int TForm_MudarUnidade::codUnidade() const
{
    return m_unidades->isEmpty() ? -1 : m_unidades->value(QStringLiteral("CODUNIDADE")).toInt();
}

bool TForm_MudarUnidade::eventFilter(QObject *o, QEvent *e)
{
    // Enter on the drop-down counts as OK; returning true keeps the key from reaching the combo
    // box as well.
    if (o == cmbUnidade && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_MudarUnidade::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

} // namespace rh
