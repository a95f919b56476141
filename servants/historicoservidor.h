#pragma once
// "Histórico": the changes the server recorded of one servant's personal data, newest
// first — when, who, which field, before and after — filtered by period and field,
// printed and exported through the program's dialogs.
#include "data/dataset.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rh {

class Grade;
namespace report {
class RenderedDocument;
}

class TFormHistoricoServidor : public QDialog
{
    Q_OBJECT
public:
    // titulos: the field titles of the window that edits them, by "TABLE.COLUMN" (upper
    // case); a column without a title shows its name.
    TFormHistoricoServidor(int codServidor, const QString &nomeServidor, const QHash<QString, QString> &titulos,
                           QWidget *parent = nullptr);
    // Builds the window and runs it modally through the window runner.
    static void executar(QWidget *pai, int codServidor, const QString &nomeServidor,
                         const QHash<QString, QString> &titulos);

    // First day of the default period: HISTORICO_ANOS years back (5 when unset).
    static QDate inicioPadrao(const QDate &hoje);
    // The rows shown, as a report.
    report::RenderedDocument relatorio();

    DataSet Query;
    QLineEdit *edtDe = nullptr;
    QLineEdit *edtAte = nullptr;
    QComboBox *cbCampo = nullptr;
    QPushButton *btnFiltrar = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnExportar = nullptr;
    QPushButton *btnFechar = nullptr;
    Grade *grdHistorico = nullptr;
    QLabel *lblServidor = nullptr;

    void BtnFiltrarClick();
    void BtnImprimirClick();
    void BtnExportarClick();

private:
    void abre();
    int m_codServidor;
    QString m_nomeServidor;
    QString m_colunas; // text[] literals of the title map
    QString m_titulos;
};

} // namespace rh
