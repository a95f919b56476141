#pragma once
// The activity reports: activities carried out ("Relatório de Atividades
// Desenvolvidas"), servants and hours per process ("Relatório de Processos de
// Atividades") and the per-servant declaration ("Declaração de Execução de
// Atividades"). Report windows on TMasterRelatorio.
#include "framework/relatorio/tmasterrelatorio.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace rh {

// The "Atividade:" filter: dates dd/mm/yy and the list of activities in that interval.
class FiltroAtividade : public QObject
{
    Q_OBJECT
public:
    FiltroAtividade(Conexao &con, QWidget *area, QObject *parent);
    QGroupBox *gbAtividade;
    QLineEdit *edDataDe;
    QLineEdit *edDataAte;
    QComboBox *cbAtividade;
    DataSet QryAtividades;

    // Reads the list again with the typed dates (blank or invalid: an open end).
    void releLista();
    // The extra condition; false (after its message, focus on the date) when a typed
    // date is not a date.
    bool condicao(QString &where);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TFormRelAtivDesenv : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelAtivDesenv(QWidget *parent = nullptr);
    FiltroAtividade *filtroAtividade;
    void BtnImprimirClick(bool exportar) override;
};

class TFormRelProcessosAtividades : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelProcessosAtividades(QWidget *parent = nullptr);
    void BtnImprimirClick(bool exportar) override;
};

class TFormRelDeclaraAtiv : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelDeclaraAtiv(QWidget *parent = nullptr);
    FiltroAtividade *filtroAtividade;
    QGroupBox *gbConteudo;
    QTabWidget *pcConteudo;
    QTextEdit *reCabecalho;
    QTextEdit *reRodape;
    QPushButton *btnEditarCabecalho;
    QPushButton *btnEditarRodape;
    void BtnImprimirClick(bool exportar) override;

protected:
    // Opening: says when the city of the date line is not set.
    void showEvent(QShowEvent *e) override;

private:
    bool m_avisouConfiguracao = false;
};

} // namespace rh
