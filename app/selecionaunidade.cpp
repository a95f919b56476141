/*
 * Shows the user's name and campus for confirmation at login, and holds the drop-down binding
 * shared with the campus change dialog. The dataset's current row is the single record of the
 * choice: the drop-down moves it, and the read-only field follows it through linhaAtualMudou.
 */
#include "app/selecionaunidade.h"

#include "data/dataset.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

// Binds the drop-down to the dataset itself, without copying rows. The dataset must outlive the
// binding, or the combo must be given another model first.
void ligaComboUnidades(QComboBox *combo, DataSet &unidades)
{
    combo->setModel(&unidades);
    combo->setModelColumn(unidades.colunaDe(QStringLiteral("SIGLA")));
    combo->setMaxVisibleItems(10);
    // The index is set before the signal is connected, so attaching the model cannot move the
    // dataset's row.
    combo->setCurrentIndex(unidades.recNo());
    conecta(combo, &QComboBox::currentIndexChanged, combo, [&unidades](int linha) {
        // The index is -1 when nothing is selected, such as after the model is emptied; the row
        // then stays put.
        if (linha >= 0)
            unidades.moveTo(linha);
    });
}

// Keeps a reference to the caller's dataset, which must outlive the dialog. `escolhe` decides
// between the drop-down and a read-only field.
TForm_SelecionaUnidade::TForm_SelecionaUnidade(const QString &nomeUsuario, DataSet &unidades,
                                               const QString &tituloGrupo, bool escolhe, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_unidades(unidades)
{
    setObjectName(QStringLiteral("Form_SelecionaUnidade"));
    setWindowTitle(QStringLiteral("AUTENTICAÇÃO"));
    setModal(true);

    auto *grpNome = new QGroupBox(QStringLiteral("VOCÊ É:"), this);
    edtNome = new QLineEdit(nomeUsuario, grpNome);
    edtNome->setReadOnly(true);
    edtNome->setMinimumWidth(300);
    (new QVBoxLayout(grpNome))->addWidget(edtNome);

    grpUnidade = new QGroupBox(tituloGrupo, this);
    cmbUnidade = new QComboBox(grpUnidade);
    cmbUnidade->installEventFilter(this);
    edtUnidade = new QLineEdit(grpUnidade);
    edtUnidade->setReadOnly(true);
    auto *lu = new QVBoxLayout(grpUnidade);
    lu->addWidget(cmbUnidade);
    lu->addWidget(edtUnidade);
    ligaComboUnidades(cmbUnidade, unidades);
    cmbUnidade->setVisible(escolhe);
    edtUnidade->setVisible(!escolhe);
    mostraAtual();
    conecta(&unidades, &DataSet::linhaAtualMudou, this, [this](auto &&...) { mostraAtual(); });

    auto *rodape = new QLabel(QStringLiteral("Se os dados não conferem, procure o RH."), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setAutoDefault(true); // Enter on the focused button
    conecta(btnOK, &QPushButton::clicked, this, [this](auto &&...) { accept(); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(grpNome);
    l->addWidget(grpUnidade);
    l->addWidget(rodape);
    l->addWidget(btnOK, 0, Qt::AlignHCenter);
    // Computed after one of the two campus controls is hidden, so that control takes up no room.
    setFixedSize(sizeHint());
    (escolhe ? static_cast<QWidget *>(cmbUnidade) : btnOK)->setFocus();
}

// An empty dataset has no current row to read, so the field is cleared.
void TForm_SelecionaUnidade::mostraAtual()
{
    edtUnidade->setText(m_unidades.isEmpty() ? QString() : m_unidades.asString(QStringLiteral("SIGLA")));
}

bool TForm_SelecionaUnidade::eventFilter(QObject *o, QEvent *e)
{
    // Enter on the drop-down presses OK, and the key goes no further.
    if (o == cmbUnidade && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_SelecionaUnidade::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

} // namespace rh
