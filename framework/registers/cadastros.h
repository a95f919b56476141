/*
 * Declares the register windows as subclasses of TMasterCad, four of them through a shared
 * one-description form. Callers go through the static executar, which hands the class to
 * executaJanela; the constructors then fill the public control pointers, and overridden act
 * methods adjust focus or panels around the base actions.
 */
#pragma once
// The simple registers: job titles, leave types, process types, health plans,
// teaching institutions, degrees, schooling levels and postgraduate specialisations.
// Each runs modally from its static entry executar(pai).
#include "framework/tmaster.h"

// Forward declarations are enough for these, since the classes below hold only pointers to them.
class QComboBox;
class QLineEdit;
class QWidget;

namespace rh {

class Grade;

// A register of one description column (the layout shared by several registers).
class TFormCadDescricao : public TMasterCad
{
    Q_OBJECT
public:
    QLineEdit *edDescricao;

protected:
    // Protected, so the shared form cannot be opened by itself: a register must derive from it and
    // supply the strings.
    TFormCadDescricao(QWidget *parent, const QString &caption, const QString &sql, const QString &tabela,
                      const QString &chave, const QString &campoDescricao, const QString &fonte,
                      const QString &titulo);
};

class TFormCadCargos : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadCargos(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadCargos>(pai); }
    QLineEdit *edDescricao;
    QLineEdit *edCodigo;
};

// Adds to the shared form only the move of the focus to the description on new and edit.
class TFormCadLicencas : public TFormCadDescricao
{
    Q_OBJECT
public:
    explicit TFormCadLicencas(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadLicencas>(pai); }
    void actNovoExecute() override;
    void actEditarExecute() override;
};

class TFcadTiposProcesso : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFcadTiposProcesso(QWidget *parent = nullptr);
    // Reached only from the servant register.
    static int executar(QWidget *pai) { return executaJanela<TFcadTiposProcesso>(pai); }
    QWidget *pnlDados;
    QWidget *pnlGrade;
    QLineEdit *edDescricao;
    Grade *grdTipos;
    void actNovoExecute() override;
    void actEditarExecute() override;
    void actSalvarExecute() override;
    void actCancelarExecute() override;

private:
    // The four actions above and the constructor go through this one switch, so the two panels
    // cannot get out of step.
    void paineisEdicao(bool editando);
};

class TFormCadPlanosSaude : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadPlanosSaude(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadPlanosSaude>(pai); }
    QLineEdit *edNomePlano;
    Grade *grdPlanos;
    void actNovoExecute() override;
    void actEditarExecute() override;
};

class TFormCadInstituicoesEnsino : public TMasterCad
{
    Q_OBJECT
public:
    explicit TFormCadInstituicoesEnsino(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadInstituicoesEnsino>(pai); }
    // Held by value, so it lives as long as the form and needs the full DataSet type, which the
    // widget pointers do not.
    DataSet QryPaises;
    QLineEdit *edNome;
    QLineEdit *edCodMec;
    QLineEdit *edSigla;
    QComboBox *cbPais;
    QComboBox *cbTipo;
};

// Overrides no action, so new, edit, save and cancel run as TMasterCad defines them.
class TFormCadFormacoes : public TFormCadDescricao
{
    Q_OBJECT
public:
    explicit TFormCadFormacoes(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadFormacoes>(pai); }
};

class TFormCadEscolaridades : public TFormCadDescricao
{
    Q_OBJECT
public:
    explicit TFormCadEscolaridades(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadEscolaridades>(pai); }
};

class TFormCadEspecializacoes : public TFormCadDescricao
{
    Q_OBJECT
public:
    explicit TFormCadEspecializacoes(QWidget *parent = nullptr);
    static int executar(QWidget *pai) { return executaJanela<TFormCadEspecializacoes>(pai); }
};

} // namespace rh
