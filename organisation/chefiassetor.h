#pragma once
// TForm_ChefiasSetor, "CADASTRO DE CHEFIAS DOS SETORES": the head terms of the
// sectors. A head is appointed ("Inserir"), a successor designated ("Designação",
// which ends the current term and starts the new one in one transaction) or a term
// ended without successor ("Desativar"). A sector has one active head and a servant
// actively heads one sector at most.
#include "data/binder.h"
#include "data/dataset.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace rh {

class TForm_ChefiasSetor : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Nenhum, Insercao, Alteracao, Designacao, Desativacao };

    explicit TForm_ChefiasSetor(QWidget *parent = nullptr);
    ~TForm_ChefiasSetor() override;

    DataSet Query;       // the head term (RECH_RESPONSAVEIS)
    DataSet QrySetor;    // sector panel
    DataSet QryServidor; // servant panel
    DataSet QryPesquisa; // head-term search

    QToolBar *barra;
    QAction *actInserir, *actAlterar, *actDesignacao, *actDesativar, *actExcluir, *actSalvar, *actCancelar,
        *actPesquisar, *actSair;
    QWidget *pnlDados;
    QGroupBox *gbSetor, *gbServidor, *gbEntrada, *gbSaida;
    QLineEdit *edSetor, *edChefeAtual, *edDenominacao, *edUnidade, *edServidor, *edSituacao;
    QLineEdit *edDataInicio, *edNumPortaria, *edDataPortaria, *edDataSaida, *edNumPortariaSaida,
        *edDataPortariaSaida;
    QPushButton *btnPesqSetor, *btnPesqServidor;

    void BtnInserirClick();
    void BtnAlterarClick();
    void BtnDesignacaoClick();
    void BtnDesativarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnPesquisarClick();
    void BtnPesqSetorClick();
    void BtnPesqServidorClick();

    // Loads a term with its sector and servant, as a successful "Pesquisar" does (the
    // servant register's preloading); false when it does not exist.
    bool carregaChefia(int codResponsavel);

    Modo modo() const { return m_modo; }
    void HabilitaBotoes();
    // Whether the fields of a group are open for typing (not pale).
    bool grupoEntradaHabilitado() const { return m_entrada; }
    bool grupoSaidaHabilitado() const { return m_saida; }

    static QColor corDesabilitado();

protected:
    void reject() override;

private:
    void habilitaGrupos(bool entrada, bool saida);
    void carregaSetor(const QVariant &codSetor);
    void carregaServidor(const QVariant &codUsuario);
    void fechaTudo();
    void falhaBanco(const std::exception &e);
    bool vazio() const;

    Binder *m_binder;
    Modo m_modo = Modo::Nenhum;
    int m_codResponsavelAntigo = 0;
    int m_codSetorAntigo = 0;
    bool m_entrada = true;
    bool m_saida = true;
};

} // namespace rh
