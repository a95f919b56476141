#pragma once
// TFormCadLicencasServidores: the leaves of one servant, opened from the servant
// register. A servant has at most one running leave; a finished leave cannot be
// finished again or deleted.
#include "framework/tmaster.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rh {

class Grade;

class TFormCadLicencasServidores : public TMasterCad
{
    Q_OBJECT
public:
    TFormCadLicencasServidores(QWidget *parent, int codUsuario);
    DataSet QryTipos;
    DataSet QryServidor;
    QLineEdit *edMatricula, *edNome, *edPortaria, *edInicio, *edTermino, *edSituacao;
    QComboBox *cbMotivo;
    QPushButton *btnInserirMotivo;
    Grade *grdLicencas;
    QAction *actFinalizar;

    void actNovoExecute() override;
    void actEditarExecute() override;
    void actSalvarExecute() override;
    void actCancelarExecute() override;
    void actExcluirExecute() override;
    void FinalizarClick();
    void regraFinalizar();
};

} // namespace rh
