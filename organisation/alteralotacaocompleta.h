#pragma once
// TFrmAlteraLotacaoCompleta, "ALTERA LOTAÇÕES": moves the servants selected in an
// origin sector to a destination sector at once. The whole move is one transaction
// of a few set-based statements; each servant is moved once, from the current
// assignment, whatever row of the servant was selected.
#include "data/dataset.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace rh {

class Grade;

class TFrmAlteraLotacaoCompleta : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAlteraLotacaoCompleta(QWidget *parent = nullptr);
    ~TFrmAlteraLotacaoCompleta() override;

    // Lists of this window: the shared campus and sector lists stay as other windows use them.
    DataSet QryUnidadesOrigem, QrySetoresOrigem, QryOrigem;
    DataSet QryUnidadesDestino, QrySetoresDestino, QryDestino;

    QComboBox *cbUnidadeOrigem, *cbSetorOrigem, *cbUnidadeDestino, *cbSetorDestino;
    Grade *grdOrigem, *grdDestino;
    QDateEdit *dtTransferencia, *dtPortaria;
    QLineEdit *edPortaria;
    QPushButton *btnGravar, *btnFechar;

    void UnidadeOrigemChange();
    void SetorOrigemChange();
    void UnidadeDestinoChange();
    void SetorDestinoChange();
    void BtnGravarClick();
    void BtnFecharClick();

    // CODLOTACAO of the rows selected in the origin grid, in selection order.
    QList<int> selecionadas() const;

private:
    void abrePessoas(DataSet &ds, const QVariant &codSetor);
};

} // namespace rh
