#pragma once
// "IMPRIME A FICHA CADASTRAL DO PENSIONISTA": the record sheet of one pensioner
// (by registration number) or of a range of names, or a blank sheet.
#include "platform/report/report.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rh {

// The pensioner's record sheet: A4 landscape, one sheet per row; with no row,
// one empty sheet to be filled in by hand.
report::Report layoutFichaPensionista();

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
