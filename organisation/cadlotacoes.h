#pragma once
// TForm_CadLotacoes, "Lotação de Servidores no Setor de Trabalho": one assignment
// row at a time. A first assignment is inserted; dates and ordinance of a row are
// altered; a move to another sector is a relocation, which closes the servant's
// current assignment and opens the new one in one transaction, so history stays.
#include "data/binder.h"
#include "data/dataset.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace rh {

class TForm_CadLotacoes : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Nenhum, Insercao, Alteracao, Relotacao };

    explicit TForm_CadLotacoes(QWidget *parent = nullptr);
    ~TForm_CadLotacoes() override;

    DataSet Query;     // the assignment row (RECH_LOTACOES)
    DataSet QryNomes;  // its names (RECH_VW_LOTACOES)

    QToolBar *barra;
    QAction *actInserir, *actAlterar, *actRelotacao, *actExcluir, *actPesquisar, *actSalvar, *actCancelar, *actSair;
    QLineEdit *edServidor, *edSetor, *edDataLotacao, *edPortaria, *edDataPortaria, *edDataSaida;
    QLabel *lbDataSaida;
    QPushButton *btnPesqServidor, *btnPesqSetor;

    void BtnInserirClick();
    void BtnAlterarClick();
    void BtnRelotacaoClick();
    void BtnExcluirClick();
    void BtnPesquisarClick();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnPesqServidorClick();
    void BtnPesqSetorClick();

    // Loads one assignment as a successful "Pesquisar" does (the servant register's
    // preloading); false when the row does not exist.
    bool carregaLotacao(int codLotacao);
    // "Inserir" with the servant already chosen (a servant without a current
    // assignment, from the servant register).
    void insereParaServidor(int codServidor, const QString &nome);

    Modo modo() const { return m_modo; }
    void HabilitaBotoes();

protected:
    void reject() override;

private:
    void limpa();
    bool escolheServidor(int codigo, const QString &nome);
    void mostraDataSaida(bool mostra);
    void falhaBanco(const std::exception &e);

    Binder *m_binder;
    Modo m_modo = Modo::Nenhum;
    int m_codLotacaoAntiga = 0;
    int m_codServidorAntigo = 0;
};

} // namespace rh
