#pragma once
// "Relatório de Processos": the servants' processes kept in one location (box).
#include "data/dataset.h"
#include "platform/report/report.h"
#include "reports/colunaslista.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace rh {

namespace processos {
// The processes of one location (parameter LOCALIZACAO), ordered by servant and
// number; with `restritoUnidade` only those of the servants of one campus
// (parameter CODUNIDADE).
QString sql(bool restritoUnidade);
// The distinct locations, sorted (parameter CODUNIDADE when restricted).
QString sqlLocalizacoes(bool restritoUnidade);
// "RELATÓRIO DE PROCESSOS": A4 portrait, the columns "SERVIDOR", "PROCESSO",
// "CAIXA" and "ASSUNTO" sized for the values in `medidas`, each value wrapping
// onto further lines when long.
report::Report relatorio(const colunaslista::Medidas &medidas = {});
colunaslista::Medidas mede(report::RowSource &linhas);
} // namespace processos

class TFormRelProcessos : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelProcessos(QWidget *parent = nullptr);
    ~TFormRelProcessos() override;

    DataSet qryLocalizacao;
    DataSet Query;

    QComboBox *cbLocalizacao;
    QPushButton *btnImprimir;
    QPushButton *btnFechar;

    void BtnImprimirClick();
};

} // namespace rh
