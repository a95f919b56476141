#pragma once
// "IMPRIME A FICHA CADASTRAL DO SERVIDOR": the registration card of one servant
// (by registration number) or of a range of names, or a blank card.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rh {

class TFormRelFichaCadastral : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRelFichaCadastral(QWidget *parent = nullptr);

    QGroupBox *rgTipoImpressao;
    QRadioButton *rbMatricula;
    QRadioButton *rbNome;
    QGroupBox *gbMatricula;
    QLineEdit *edMatricula;
    QGroupBox *gbNome;
    QLineEdit *edNomeInicial;
    QLineEdit *edNomeFinal;
    QComboBox *cbCategoria;
    QComboBox *cbSituacao;
    QPushButton *btnImprimir;
    QPushButton *btnFechar;
    QPushButton *btnFichaBranco;

    void TipoImpressaoClick();
    void BtnImprimirClick();
    void BtnFichaBrancoClick();

private:
    // Fills the shared servant list, previews the cards and closes the list.
    void imprime(const QString &sql, const QVariantMap &params, bool avisaVazio);
};

} // namespace rh
