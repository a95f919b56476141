#pragma once
// "IMPRIME A FICHA CADASTRAL DO PENSIONISTA": the record sheet of one pensioner
// (by registration number) or of a range of names, or a blank sheet.
#include "platform/report/report.h"
#include "reports/fichacadastral.h" // layoutFichaPensionista

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rh {

class TFormRelFichaCadastralPension : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelFichaCadastralPension(QWidget *parent = nullptr);

    QGroupBox *rgTipoImpressao;
    QRadioButton *rbMatricula;
    QRadioButton *rbNome;
    QGroupBox *gbMatricula;
    QLineEdit *edMatricula; // digits only
    QGroupBox *gbNome;
    QLineEdit *edNomeInicial;
    QLineEdit *edNomeFinal;
    QPushButton *btnImprimir;
    QPushButton *btnFechar;
    QPushButton *btnFichaBranco;

    void TipoImpressaoClick();
    void BtnImprimirClick();
    void BtnFichaBrancoClick();

private:
    // Reads the pensioners for the three parameters (null ones match nothing)
    // and previews their sheets.
    void imprime(const QVariant &nummatric, const QVariant &nomeInicial, const QVariant &nomeFinal,
                 bool avisaVazio);
};

} // namespace rh
