/*
 * Declares a two-page window in which the inherited Query holds the decrees and Query2 the
 * ordinances of the current one, reopened as that decree changes.
 */
#pragma once
// "Cadastro de Decretos e Portarias": decrees on one page, the ordinances of the
// current decree on the other.
#include "activities/cadduaspaginas.h"

class QCheckBox;
class QLineEdit;

namespace rh {

class TFormCadPortariasEDecretos : public TCadDuasPaginas
{
    Q_OBJECT
public:
    explicit TFormCadPortariasEDecretos(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadPortariasEDecretos>(pai); }

    DataSet &QryDecretos() { return Query; }
    DataSet &QryPortarias() { return Query2; }

    QWidget *tsDecretos;
    QWidget *tsPortarias;
    QLineEdit *edCodDecreto;
    QLineEdit *edNrDecreto;
    QLineEdit *edDataDecreto;
    QCheckBox *chkEmVigor;
    QLineEdit *edCodPortaria;
    QLineEdit *edNrPortaria;
    QLineEdit *edCodDecretoPortaria;
    QLineEdit *edNrDou;
    QLineEdit *edDataDou;
    QLineEdit *edDataPortaria;
    // Filled from the decree record set although shown on the ordinance page.
    QLineEdit *edNrDecretoAtual;
    QLineEdit *edDataDecretoAtual;

    void actNovoExecute() override;
    void actEditarExecute() override;
    void actSalvarExecute() override;
    void actCancelarExecute() override;
    void actLocalizarExecute() override;

protected:
    // Refuses a decree that ordinances still refer to; called before the user is asked to confirm.
    bool podeExcluir() override;

private:
    // Reopens Query2 for the current decree, or with an empty list when there is none.
    void abrePortarias();
    QString m_sqlDecretos;
    QString m_sqlPortarias;
};

} // namespace rh
