#pragma once
// "Lançamento de Servidores nas Remessas": servants chosen for a batch by sex,
// age and campus; procedures given to every servant of a batch at once; and a
// consultation of what the batches hold.
#include "data/dataset.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QWidget;

namespace rh {

class Grade;

class TFormCadRemessasServidores : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCadRemessasServidores(QWidget *parent = nullptr);
    ~TFormCadRemessasServidores() override;

    DataSet QryRemessas;       // launch batch list
    DataSet QryRemessasCons;   // consultation batch list
    DataSet QryPesquisa;       // searched servants
    DataSet QryServRemessa;    // servants of the current batch
    DataSet QryProcServidor;   // procedures of the selected servant
    DataSet QryGrupos;         // procedure groups with " <Todos>"
    DataSet QryProcedimentos;  // procedures to select
    DataSet QryConsulta;       // consultation result

    QTabWidget *paginas;
    QWidget *tabServidores;
    QWidget *tabProcedimentos;
    QWidget *tabConsulta;

    // Tab "LANÇAMENTO DE SERVIDORES"
    QComboBox *cbAnoServ;
    QComboBox *cbRemessaServ;
    QGroupBox *grpPesquisa;
    QComboBox *cbSexo;
    QLineEdit *edIdadeMin;
    QLineEdit *edIdadeMax;
    QComboBox *cbUnidade;
    QPushButton *btnPesquisar;
    QPushButton *btnMarcaTudoServ;
    QPushButton *btnSelecionarServ;
    QPushButton *btnExcluirServ;
    Grade *grdPesquisa;
    Grade *grdServRemessa;
    QCheckBox *chkOrdenarServ;

    // Tab "LANÇAMENTO DE PROCEDIMENTOS"
    QComboBox *cbAnoProc;
    QComboBox *cbRemessaProc;
    Grade *grdServRemessaProc;
    QCheckBox *chkOrdenarProc;
    Grade *grdProcServidor;
    QPushButton *btnExcluirProcedimento;
    QComboBox *cbGrupo;
    Grade *grdProcedimentos;
    QTableView *grdSelecionados;
    QStandardItemModel *Selecionados; // in-memory selection of procedures, never stored
    QPushButton *btnMarcaTudoProc;
    QPushButton *btnSelecionarProc;
    QPushButton *btnDesmarcar;
    QPushButton *btnExcluirTodos;
    QPushButton *btnAcrescentar;

    // Tab "CONSULTA"
    QComboBox *cbAnoCons;
    QComboBox *cbRemessaCons;
    QComboBox *cbServidorCons;
    QComboBox *cbUnidadeCons;
    QPushButton *btnPesquisarCons;
    Grade *grdConsulta;

    // Handlers
    void aplicaAnoLancamento(QComboBox *origem);
    void aplicaAnoConsulta();
    void BtnPesquisarClick();
    void BtnSelecionarServClick();
    void BtnExcluirServClick();
    void ordenarClick(QCheckBox *origem);
    void cbGrupoChange();
    void BtnSelecionarProcClick();
    void BtnDesmarcarClick();
    void BtnAcrescentarClick();
    void BtnExcluirProcedimentoClick();
    void BtnExcluirTodosClick();
    void mostraConsulta();
    void BtnPesquisarConsClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *criaAbaServidores();
    QWidget *criaAbaProcedimentos();
    QWidget *criaAbaConsulta();
    void abreServRemessa();
    void abreProcServidor();
    int codRemessa() const;

    QString m_sqlServRemessa;
    // The campus the lists are restricted to (-1: every campus, profile "A").
    int campus() const;
    void restringeCampus(QComboBox *cb);
};

} // namespace rh
