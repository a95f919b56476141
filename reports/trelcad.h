#pragma once
// "Relatório dos Cadastros": the list of one of four simple registers.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace rh {

class TFormRelCad : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelCad(QWidget *parent = nullptr);

    // "Cargos", "Escolaridades", "Especializações", "Formações"; none chosen on opening.
    QComboBox *cbTabela;
    QPushButton *btnImprimir;
    QPushButton *btnFechar;

    void BtnImprimirClick();
};

} // namespace rh
