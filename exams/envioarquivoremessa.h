#pragma once
// "Cria Arquivo para Envio da Remessa": choose a batch and a folder, and write
// the batch's remittance file(s) with the remittance writer.
#include "data/dataset.h"
#include "exams/linhaspaginadas.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace rh {

class TFormEnvioArquivoRemessa : public QDialog
{
    Q_OBJECT
public:
    explicit TFormEnvioArquivoRemessa(QWidget *parent = nullptr);
    ~TFormEnvioArquivoRemessa() override;

    DataSet QryRemessas; // batch list of the chosen year, with the server's date
    LinhasPaginadas QryLinhas; // rows of the current batch, read a page at a time

    QComboBox *cbAno;
    QComboBox *cbRemessa;
    QGroupBox *grpArquivo;
    QLineEdit *edNome;
    QPushButton *btnBusca;
    QTableView *grdServidores;
    QPushButton *btnGerar;
    QPushButton *btnFechar;

    // Handlers (the window's commands).
    void cbAnoClick();
    void BtnBuscaClick();
    void BtnGerarClick();

    // Setting naming the folder in which the save dialog starts (default: the user's home).
    static constexpr const char *PASTA_INICIAL = "GEAP_PASTA_ARQUIVOS";

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // The file name from the batch's counter as stored now; empty (after the
    // warning) when there is no batch.
    QString calculaNome();
    // True when "Nome:" holds the computed name.
    bool nomeConfere(const QString &nome);
    void abreLinhas();

    int m_lido = 0;
    bool m_mostrado = false;
};

} // namespace rh
