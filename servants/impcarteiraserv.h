#pragma once
// TFormImpCarteiraServ: the servants' functional ID cards. Lists the servants, lets
// the user select several, registers a new card copy for the selected ones (one set
// statement in one transaction) and prints their cards.
#include "data/dataset.h"

#include <QDialog>
#include <QList>
#include <QSet>

class QComboBox;
class QPushButton;

namespace rh {

class Grade;

class TFormImpCarteiraServ : public QDialog
{
    Q_OBJECT
public:
    explicit TFormImpCarteiraServ(QWidget *parent = nullptr);
    ~TFormImpCarteiraServ() override;

    // Servant list: only what the window shows and the card needs to find its rows.
    DataSet QryServidores;

    QComboBox *cbNome;
    Grade *grdServidores;
    QPushButton *btnAlteraVia;
    QPushButton *btnImprimir;

    // "Altera Via Seleção"
    void BtnAlteraViaClick();
    // "Imprimir Seleção"
    void BtnImprimirClick();
    // "Nome:" moves the list to the chosen servant.
    void NomeChange();

    // Rows of the list selected in the grid, in selection order.
    QList<int> linhasSelecionadas() const;
    // Selects the rows of these servants (CODUSUARIO); the others are deselected.
    void selecionaCodigos(const QList<int> &codigos);
    // Reads the list again, keeping the selection and the current servant.
    void recarrega();

protected:
    void changeEvent(QEvent *e) override;

private:
    QList<int> codigosSelecionados() const;
    void preencheNomes();
    bool m_ocupado = false;
};

} // namespace rh
