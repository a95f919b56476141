#pragma once
// The read-only queries of the organisation: who works in a sector
// (TFrmConsultaLotacoes), who heads which sector with a printed list
// (TFrmConsultaChefias), and the printed list of servants holding a function
// (TFormResponsaveis). Each keeps its own campus and sector lists.
#include "data/dataset.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rh {

class Grade;

class TFrmConsultaLotacoes : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConsultaLotacoes(QWidget *parent = nullptr);
    ~TFrmConsultaLotacoes() override;

    DataSet QryUnidades, QrySetores, QryResultado;
    QComboBox *cbUnidade, *cbSetor;
    Grade *grdResultado;

    void UnidadeChange();
    void SetorChange();
};

class TFrmConsultaChefias : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConsultaChefias(QWidget *parent = nullptr);
    ~TFrmConsultaChefias() override;

    DataSet QryUnidades, QryResultado;
    QComboBox *cbOrdem, *cbEscopo, *cbHistorico, *cbUnidade;
    QGroupBox *gbBusca;
    QLineEdit *edBusca;
    QPushButton *btnBusca, *btnPesquisar, *btnImprimir;
    Grade *grdResultado;

    void OrdemChange();
    void EscopoChange();
    void HistoricoChange();
    void BtnBuscaClick();
    void BtnPesquisarClick();
    void BtnImprimirClick();
    // Opens the campus list when needed and shows "TODAS AS UNIDADES" (or the only campus).
    void preparaExibicao();
    int codigoBusca() const { return m_codigo; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void esvazia();
    int m_codigo = 0;
};

class TFormResponsaveis : public QDialog
{
    Q_OBJECT
public:
    explicit TFormResponsaveis(QWidget *parent = nullptr);
    ~TFormResponsaveis() override;

    DataSet QryUnidades, QryResponsaveis;
    QGroupBox *gbOrdem;
    QRadioButton *rbCargo, *rbServidor, *rbHierarquia;
    QComboBox *cbUnidade;
    QPushButton *btnImprimir, *btnSair;

    void BtnImprimirClick();
    void preparaExibicao();

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace rh
