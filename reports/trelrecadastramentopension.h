#pragma once
// "Recadastramento de Pensionistas": the re-registration letters of the
// pensioners whose birthday falls in the chosen months (or who have no birth
// date, when so ticked), chosen by sex and by a range or a list of names; one
// page each, or one blank letter.
#include "data/dataset.h"
#include "reports/cartarecadastramento.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace rh {

class TFormRelRecadastramentoPension : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelRecadastramentoPension(QWidget *parent = nullptr);
    ~TFormRelRecadastramentoPension() override;

    DataSet Query;
    DataSet qryPensionistasOrd;  // "<TODOS OS PENSIONISTAS>" first, then by name
    DataSet qryPensionistasDesc; // the same, names descending

    QComboBox *cbSexo;
    QComboBox *cbOrdem;
    QTabWidget *pcNomes;
    QWidget *tsFaixa;
    QWidget *tsIndividual;
    QComboBox *cbNomeDe;
    QComboBox *cbNomeAte;
    QComboBox *cbNome;
    QToolButton *btnAcrescentar;
    QToolButton *btnExcluir;
    QToolButton *btnExcluirTodos;
    QTableWidget *grNomes;
    QCheckBox *ckNascimentoNulo;
    recadastramento::PainelPeriodos *Periodos;
    QPushButton *btnImprimir;
    QPushButton *btnExportar;
    QPushButton *btnFechar;
    QPushButton *btnBranco;
    QPlainTextEdit *memoSql;

    void BtnImprimirClick(bool exportar);
    void BtnBrancoClick();
    void acrescentaNome();
    void excluiNome();
    void excluiTodosNomes();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Opening: says which of the letter's settings are unset.
    void showEvent(QShowEvent *e) override;

private:
    bool m_avisouConfiguracao = false;
};

} // namespace rh
