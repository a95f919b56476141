#pragma once
// "RELATÓRIO DE LOTAÇÕES": the servants currently assigned to each sector (or to
// one), printed in one of four models or handed to the export dialog.
#include "data/dataset.h"
#include "reports/layoutslotacoes.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace rh {

class TFormRelLotacoes : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelLotacoes(QWidget *parent = nullptr);
    ~TFormRelLotacoes() override;

    DataSet Query; // the rows last read

    QGroupBox *rgTipoEmissao;
    QRadioButton *rbGeral;
    QRadioButton *rbPorSetor;
    QLabel *lblSetor;
    QComboBox *cbSetor;     // over the shared list of active sectors
    QGroupBox *rgTipoRelatorio;
    QList<QRadioButton *> rbModelos; // "Modelo 1", "Modelo 2", "Modelo 3", "Email"
    QPushButton *btnImprimir;
    QPushButton *btnExportar;
    QPushButton *btnFechar;

    lotacoes::Modelo modeloEscolhido() const;
    // Reads the rows for the emission chosen.
    void abreConsulta();
    void BtnImprimirClick();
    void BtnExportarClick();
    void BtnFecharClick();

private:
    void tipoEmissaoChange();
};

} // namespace rh
