#pragma once
// The sub-record tabs of the servant register: dependents, schooling records and
// processes. Each keeps its own buttons and edit state; each save or delete commits
// on its own (a transaction begun only when none is open), so nothing written here
// waits for the servant's own save while the shared connection serves other windows.
#include "data/binder.h"
#include "data/dataset.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rh {

class Grade;
class TForm_CadServidores;

class AbaDependentes : public QObject
{
    Q_OBJECT
public:
    AbaDependentes(TForm_CadServidores &janela, QWidget *aba);
    DataSet &qryDependentes;
    QLineEdit *edNome, *edDtNasc, *edCidade, *edUf, *edCpf;
    QComboBox *cbIrpf, *cbParentesco;
    QGroupBox *gbBotoes;
    QPushButton *btnIncluir, *btnSalvar, *btnAlterar, *btnExcluir, *btnCancelar;
    Grade *grdDependentes;

    void recarrega(const QVariant &codigo);
    // Enabled by the register's "&Editar"; stays enabled until the register closes.
    void habilitaBotoes();
    void somenteLeitura();
    void aplicaPerfil();

    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnSalvarClick();
    void BtnExcluirClick();
    void BtnCancelarClick();

private:
    void estadoBotoes();
    TForm_CadServidores &m_janela;
    Binder *m_binder;
    bool m_habilitado = false;
};

class AbaProcessos : public QObject
{
    Q_OBJECT
public:
    AbaProcessos(TForm_CadServidores &janela, QWidget *aba);
    // The statement of QryProcessos (the register reads it ahead with its lists).
    static QString sqlProcessos();
    DataSet QryProcessos;
    DataSet QryTipos;
    QWidget *pnlDados, *pnlBotoes;
    QLineEdit *edProcesso, *edLocalizacao;
    QComboBox *cbTipo;
    QPushButton *btnTipos, *btnIncluir, *btnAlterar, *btnExcluir, *btnSalvar, *btnCancelar;
    Grade *grdProcessos;

    void recarrega(const QVariant &codigo);
    void aplicaPerfil();
    void carregaTipos();

    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelarClick();

private:
    void botoesNavegacao();
    void botoesEdicao();
    TForm_CadServidores &m_janela;
    Binder *m_binder;
    QVariant m_codigo;
};

class AbaFormacoes : public QObject
{
    Q_OBJECT
public:
    AbaFormacoes(TForm_CadServidores &janela, QWidget *aba);
    // The statement of QryFormacoes (the register reads it ahead with its lists).
    static QString sqlFormacoes();
    DataSet QryFormacoes;
    DataSet QryNiveis;
    DataSet QryPaises;
    QWidget *pnlBotoes, *pnlDados;
    QPushButton *btnNovo, *btnEditar, *btnExcluir, *btnSalvar, *btnCancelar;
    QComboBox *cbNivel, *cbTipo, *cbUf, *cbPais;
    QGroupBox *gbInstituicao, *gbArea;
    QLineEdit *edCodIes, *edNomeIes, *edSiglaIes, *edTipoIes, *edInstituicao, *edSiglaInstituicao;
    QLineEdit *edCodArea, *edNomeArea, *edArea;
    QLineEdit *edCidade, *edCodCidade;
    QLineEdit *edObtencao, *edInicio, *edTermino;
    QCheckBox *chkIesNaoCadastrada, *chkAreaNaoCadastrada, *chkCapes;
    QPushButton *btnPesqIes, *btnCadIes, *btnPesqArea, *btnPesqCidade;
    Grade *grdFormacoes;
    QString modo; // "Novo" or "Editar" while the editors are open

    void recarrega(const QVariant &codigo);
    void aplicaPerfil();
    // F4 of the register: opens the search that matches the control with the focus.
    void consultaF4(QWidget *foco);

    void limpaEditores();
    void carregaEditores();
    void regraIes();
    void regraArea();
    void saiCodIes();
    void saiCodArea();
    void saiCidade();
    void pesquisaIes();
    void pesquisaArea();
    void pesquisaCidade();

    void BtnNovoClick();
    void BtnEditarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelarClick();

private:
    void botoesNavegacao();
    void botoesEdicao();
    int nivel() const;
    TForm_CadServidores &m_janela;
    QVariant m_codigo;
};

} // namespace rh
