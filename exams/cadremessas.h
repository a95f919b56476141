#pragma once
// The registers of the exam batches: batches, procedure groups, procedures, and
// single procedure rows of a servant in a batch.
#include "framework/tmaster.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QWidget;

namespace rh {

class Grade;

class TFormCadRemessas : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadRemessas(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadRemessas>(pai); }

    DataSet QryEstados;    // " <NACIONAL>" and the states
    DataSet QryConveniada; // the current campus as the contracted party, with the server date
    QLineEdit *edDescricao;
    QLineEdit *edAno;
    QLineEdit *edVersao;
    QLineEdit *edCodReferencia;
    QLineEdit *edDataReferencia;
    QLineEdit *edNomeContato;
    QLineEdit *edTelefoneContato;
    QComboBox *cbConveniada;
    QComboBox *cbUF;
    QButtonGroup *rgTipoExame;

    void actNovoExecute() override;
    void actSalvarExecute() override;
};

class TFormCadProcedimentosGrupos : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadProcedimentosGrupos(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadProcedimentosGrupos>(pai); }
    QLineEdit *edDescricao;
    Grade *grdGrupos;
    void actNovoExecute() override;
    void actEditarExecute() override;
};

class TFormCadProcedimentos : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadProcedimentos(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadProcedimentos>(pai); }
    DataSet QryGrupos;
    QLineEdit *edCodigo;
    QLineEdit *edDescricao;
    QComboBox *cbGrupo;
    void actNovoExecute() override;
};

class TFormCadRemessasProcedimentos : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadRemessasProcedimentos(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadRemessasProcedimentos>(pai); }
    DataSet QryRemessas;
    DataSet QryServidores;
    DataSet QryProcedimentos;
    QWidget *pnlDados;
    QComboBox *cbRemessa;
    QComboBox *cbServidor;
    QComboBox *cbProcedimento;

    void actNovoExecute() override;
    void actEditarExecute() override;
    void actSalvarExecute() override;
    void actCancelarExecute() override;
    void actLocalizarExecute() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Before New and Edit: the row found through the read-only view is edited in the table.
    void estreita();
};

} // namespace rh
