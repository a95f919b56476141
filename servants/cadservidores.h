#pragma once
// TForm_CadServidores: the servant register. Edits the person row (ZENT_USUARIOS)
// and the functional row (ZENT_SERVIDORES) of one servant as one record, shows the
// servant's current sector, head post and running leave, and holds the tabs of the
// dependents, schooling records and processes.
//
// It is the main window's only document window and shares the main connection with
// every other window: a save or delete runs in one transaction of its own, begun
// and ended inside the command, so nothing stays open between user actions.
#include "data/binder.h"
#include "data/dataset.h"
#include "framework/tmaster.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace rh {

class AbaDependentes;
class AbaFormacoes;
class AbaProcessos;

class TForm_CadServidores : public TMaster
{
    Q_OBJECT
public:
    explicit TForm_CadServidores(QWidget *parent = nullptr);
    ~TForm_CadServidores() override;

    // The shared row queries.
    DataSet &QryUsuario;
    DataSet &QryServidor;

    // Lookup lists of the window.
    DataSet QrySituacao, QryEscolaridades, QryPlanos, QryUnidades, QryOrgaos, QryLogradouros, QryCargos,
        QryCidadesNasc, QryCidadesRes, QryPaises, QryLotacaoAtual, QryChefia, QryLicencaAtual;

    QTabWidget *pcPrincipal, *pcDados, *pcFuncionais;
    QWidget *tsPessoais, *tsDocumentacao, *tsFuncionais, *tsDados1, *tsDados2, *tsDependentes, *tsFormacoes,
        *tsProcessos;
    QToolBar *tbBotoes;
    QAction *actNovo, *actEditar, *actExcluir, *actSalvar, *actCancelar, *actPesquisar, *actImprimir, *actFechar,
        *actExportar, *actConsulta, *actHistorico;

    // Dados Pessoais
    QLineEdit *edMatricula, *edNome, *edDtNasc, *edTipoSanguineo, *edCidadeNascEstr, *edMae, *edPai, *edEndereco,
        *edComplemento, *edBairro, *edCep, *edFoneRes, *edCelular, *edConjuge, *edDataCasamento;
    QComboBox *cbSexo, *cbNacionalidade, *cbEstadoNasc, *cbCidadeNasc, *cbPais, *cbTipoLogradouro, *cbEstado,
        *cbCidade, *cbEstadoCivil, *cbEstadoCasamento;
    QWidget *pnlBrasileiro, *pnlEstrangeiro;
    QGroupBox *gbConjuge;
    // Documentação
    QLineEdit *edIdentidade, *edDtEmissao, *edCpf, *edTitEleitor, *edZona, *edSecao, *edCidadeEleitoral,
        *edEstadoEleitoral, *edDtEmisTitulo, *edNumRegFiscal, *edOrgaoFiscal, *edDataFiscal, *edLocalFiscal,
        *edEstadoFiscal, *edCertMilitar, *edSerieMilitar, *edRegMilitar, *edCategMilitar, *edPis, *edDtPis,
        *edBancoPis, *edCidadePis, *edEstadoPis;
    QComboBox *cbOrgaoEmissor, *cbUfEmissor;
    // Dados (1)
    QComboBox *cbCategoria, *cbCargaHoraria, *cbCargo, *cbClasse, *cbNivel, *cbPadrao, *cbSituacao;
    QLineEdit *edDtAdmissao, *edDtAdmServPub, *edDtUltimoCargo, *edCedido, *edDtSaida, *edPortariaSaida,
        *edMotivoSaida, *edDtProrrogacao, *edDtLimite;
    QLabel *lbCedido;
    QGroupBox *gbSubstituto;
    // Dados (2)
    QComboBox *cbUnidade, *cbEscolaridade, *cbPlano;
    QWidget *pnlSuperior, *pnlInferior;
    QLineEdit *edSetorLotacao, *edCargoFuncao, *edLicenca, *edViaAtual, *edQtdDependentes, *edBanco, *edAgencia,
        *edConta, *edEmail, *edLogin, *edEmailAlt;
    QPushButton *btnLotacao, *btnChefias, *btnLicencas, *btnPlanos, *btnGerar, *btnEnviar;

    AbaDependentes *abaDependentes;
    AbaFormacoes *abaFormacoes;
    AbaProcessos *abaProcessos;

    // Commands.
    void BtnNovoClick();
    void BtnEditarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnPesquisarClick();
    void BtnImprimirClick();
    // Loads a servant as the search does (false when it has no functional row).
    bool carregaServidor(int codigo);
    // What loading a servant reads, sent ahead in one flight.
    std::vector<struct Pedido> pedidosDoServidor(const QVariant &codigo) const;

    // Field rules.
    void NacionalidadeChange();
    void EstadoCivilChange();
    void SituacaoClick();
    void RegraCategoria();
    void DtAdmissaoExit();
    void MatriculaExit();
    void EmailExit();
    void BtnGerarClick();
    void BtnLicencasClick();
    void BtnLotacaoClick();
    void BtnChefiasClick();
    void BtnPlanosClick();
    // Export to the academic system ("Exportar") and the institutional e-mail notice ("Enviar").
    void BtnExportarClick();
    // "Histórico": the servant's recorded changes, with this window's field titles.
    void BtnHistoricoClick();
    QHash<QString, QString> titulosDosCampos() const;
    void BtnEnviarClick();

    // Button rule and data tabs.
    void HabilitaBotoes();
    void HabilitaAbas(bool habilita);
    bool editando() const;
    bool servidorCarregado() const;
    int codigoServidor() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void criaControles();
    QWidget *criaPessoais();
    QWidget *criaDocumentacao();
    QWidget *criaDados1();
    QWidget *criaDados2();
    void liga();
    void abreListas();
    // The campus list's statement: every campus for profile "A", its own for the others.
    void preparaUnidades();
    // What opening the window reads, sent ahead in one flight.
    std::vector<struct Pedido> pedidosDaAbertura() const;
    void reabreLinhas(const QVariant &codigo);
    void recarregaListasServidor(const QVariant &codigo);
    void recarregaLotacao(const QVariant &codigo);
    void recarregaChefia(const QVariant &codigo);
    void recarregaLicenca(const QVariant &codigo);
    void carregaCidadesNasc(const QString &uf);
    void carregaCidadesRes(const QString &uf);
    void mostraPainelNascimento(bool estrangeiro);
    bool validaSalvar();
    bool podeFechar();
    void liberaJanela();

    Binder *m_bdUsuario;
    Binder *m_bdServidor;
    bool m_usuarioAberto = false;
    bool m_fechando = false;
    bool m_liberado = false;
};

} // namespace rh
