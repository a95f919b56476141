/*
 * Declares the pensioner window: on top of TMasterCad it adds two lookup datasets, the input
 * widgets and its own save, locate and print actions.
 */
#pragma once
// TFormCadPensionistas: the register of pensioners (RECH_PENSIONISTAS).
#include "framework/tmaster.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace rh {

class TFormCadPensionistas : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadPensionistas(QWidget *parent = nullptr);
    ~TFormCadPensionistas() override;
    // Opens the window through the executaJanela template, so a caller passes just the parent
    // widget and keeps no instance of its own.
    static int executar(QWidget *pai) { return executaJanela<TFormCadPensionistas>(pai); }

    DataSet QryInstituidores;
    DataSet QryPlanos;
    QLineEdit *edMatricula, *edNome, *edFoneRes, *edCelular, *edEmail, *edIdentidade, *edOrgaoEmissor, *edDtEmissao,
        *edCpf, *edTitulo, *edZona, *edSecao, *edCidadeNasc, *edDtNasc, *edEstadoNasc, *edEndereco, *edComplemento,
        *edBairro, *edCidade, *edEstado, *edCep, *edDtInicio, *edDtFim;
    QComboBox *cbSexo, *cbEstadoCivil, *cbNacionalidade, *cbInstituidor, *cbSituacao, *cbGrau, *cbTipoPensao,
        *cbMotivo, *cbPlano;
    QGroupBox *gbTermino;

    void regraTermino();
    void actSalvarExecute() override;
    void actLocalizarExecute() override;
    void actImprimirExecute() override;
};

} // namespace rh
