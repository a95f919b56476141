#pragma once
// Campus shown or chosen at login. The drop-down and the read-only field are
// bound to the login's campus list: choosing moves the list's current row.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rh {

class DataSet;

class TForm_SelecionaUnidade : public QDialog
{
    Q_OBJECT
public:
    // `escolhe`: the drop-down is shown (profile "A"); otherwise the read-only field.
    TForm_SelecionaUnidade(const QString &nomeUsuario, DataSet &unidades, const QString &tituloGrupo, bool escolhe,
                           QWidget *parent = nullptr);

    QLineEdit *edtNome = nullptr;
    QGroupBox *grpUnidade = nullptr;
    QComboBox *cmbUnidade = nullptr;
    QLineEdit *edtUnidade = nullptr;
    QPushButton *btnOK = nullptr;

public Q_SLOTS:
    void reject() override {} // no close box and no cancel: only "OK" closes it

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostraAtual();
    DataSet &m_unidades;
};

// Binds a campus drop-down to a list with CODUNIDADE and SIGLA: shows the short
// names, starts at the list's current row and moves the list when a row is chosen.
void ligaComboUnidades(QComboBox *combo, DataSet &unidades);

} // namespace rh
