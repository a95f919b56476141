#pragma once
// "GERA LISTA PARA PONTO": lists the active servants of a campus and writes the
// time-clock list file from them (see ArquivoPonto).
#include "data/dataset.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rh {

class Grade;

class TFormListaPonto : public QDialog
{
    Q_OBJECT
public:
    explicit TFormListaPonto(QWidget *parent = nullptr);
    ~TFormListaPonto() override;

    DataSet Query; // the servants of the campus last read

    Grade *DBGrid1;
    QComboBox *cbUnidade;
    QPushButton *Button1;
    QLineEdit *edArquivo;
    QPushButton *btnArqSaida;
    QPushButton *btnExportar;
    QLabel *lblContador;

    void Button1Click();
    void BtnArqSaidaClick();
    void BtnExportarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};

} // namespace rh
