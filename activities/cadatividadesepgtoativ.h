#pragma once
// "Cadastro de Atividades e Pagamentos": the activities on one page and, on the
// other, the servants paid for the current activity with their hours and the
// amounts computed from the activity's band and the reference salary in force.
#include "activities/cadduaspaginas.h"
#include "platform/decimal/decimal.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace rh {

class TFormCadAtividadesEPgtoAtiv : public TCadDuasPaginas
{
    Q_OBJECT
public:
    explicit TFormCadAtividadesEPgtoAtiv(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadAtividadesEPgtoAtiv>(pai); }

    DataSet &QryAtividades() { return Query; }
    DataSet &QryPgtoAtividades() { return Query2; }
    DataSet QryAtividadesMaster;
    DataSet QryPercentuais;
    DataSet QryServidores;
    DataSet QryMaiorVencimento;

    QAction *actNovoServidor;
    QWidget *tsAtividades;
    QWidget *tsPagamentos;
    // Page "ATIVIDADES"
    QGroupBox *gbPercentual;
    QGroupBox *gbOutrosAtividade;
    QComboBox *cbAtividadeMaster;
    QComboBox *cbPercentual;
    QLineEdit *edPercentual;
    QLineEdit *edDescricao;
    QLineEdit *edNrEdital;
    QLineEdit *edData;
    QLineEdit *edNrProcesso;
    // Page "PAGAMENTO DE ATIVIDADES"
    QGroupBox *gbAtividade;
    QGroupBox *gbOutrosPagamento;
    QLineEdit *edAtivDescricao;
    QLineEdit *edAtivCodigo;
    QLineEdit *edAtivPercentual;
    QLineEdit *edAtivDescrPercentual;
    QLineEdit *edAtivValorMinimo;
    QComboBox *cbServidor;
    QLineEdit *edQtdeHoras;
    QLineEdit *edValor;
    QLineEdit *edVencimento;
    QLineEdit *edDtVencInicial;
    QLineEdit *edDtVencFinal;
    QLineEdit *edHoraMax;

    void actNovoExecute() override;
    void actEditarExecute() override;
    void actSalvarExecute() override;
    void actCancelarExecute() override;
    void actLocalizarExecute() override;
    void actNovoServidorExecute();
    // The payment computation (when "Qtd.Horas*:" loses the focus and at every payment save).
    void calculaPagamento();
    void habilitaComandos() override;

    // Text of an amount as the window shows it ("2.200,00"); empty for null.
    static QString textoValor(const QVariant &v);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void releLista(int pagina) override;
    void aposExcluir() override;

private:
    // The current activity's payments; `manterServidor`: that servant's payment listed
    // whatever the list's limit.
    void abrePagamentos(const QVariant &manterServidor = QVariant());
    void abrePercentuais(const QVariant &master);
    void leMaiorVencimento();
    void grupos(bool habilitados);
    void mostraPercentual();
    void salvaAtividade();
    void salvaPagamento();
    QString m_sqlAtividades;
    QString m_sqlPagamentos;
    QString m_sqlAtividadesMantendo;
    QString m_sqlPagamentosMantendo;
    bool m_pagamentosDaPesquisa = false;
};

} // namespace rh
