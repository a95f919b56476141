#pragma once
// Registers of the activity payments' reference data: main activities, their
// percentage bands and the reference salary ("Maior Vencimento"). Each runs
// modally from its static entry executar(pai).
#include "framework/tmaster.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace rh {

class TFormCadAtividadesMaster : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadAtividadesMaster(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadAtividadesMaster>(pai); }

    // Lookup lists held by value: they are built on Query's connection and destroyed before the
    // base class part.
    DataSet QryDecretos;
    DataSet QryPortarias;
    QPlainTextEdit *memoDescricao;
    QCheckBox *chkEmVigor;
    QComboBox *cbDecreto;
    QComboBox *cbPortaria;

    void actNovoExecute() override;
    void actEditarExecute() override;
};

class TFormCadAtividadesPercentuais : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadAtividadesPercentuais(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadAtividadesPercentuais>(pai); }

    DataSet QryAtividadesMaster;
    QComboBox *cbAtividadeMaster;
    QLineEdit *edDescricao;
    QLineEdit *edPercentual;
    QLineEdit *edValorMinimo;

    void actSalvarExecute() override;
};

class TFormCadMaiorVencimento : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadMaiorVencimento(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadMaiorVencimento>(pai); }

    QLineEdit *edVencimento;
    QLineEdit *edDataInicio;
    QLineEdit *edDataFim;
    // Groups the two buttons below under ids 0 and 1, which select the stored letter.
    QButtonGroup *rgSituacao;
    QRadioButton *rbAtivo;
    QRadioButton *rbInativo;

    void actNovoExecute() override;
    // Wraps the common save in one more transaction level, so that deactivating the other salaries
    // stands or falls with it.
    void actSalvarExecute() override;

private:
    // Inside the post: the code of a new row and, for an active one, the others made inactive.
    void antesDeGravar();
};

} // namespace rh
