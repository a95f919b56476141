#pragma once
// "Recadastramento de Aposentados": the re-registration letters of the
// servants chosen with the report-form filters whose birthday falls in the
// chosen months, one page each, or one blank letter.
#include "framework/relatorio/tmasterrelatorio.h"
#include "reports/cartarecadastramento.h"

class QPushButton;

namespace rh {

class TFormRelRecadastramento : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelRecadastramento(QWidget *parent = nullptr);

    recadastramento::PainelPeriodos *Periodos;
    QPushButton *btnBranco; // "em &Branco"

    void BtnImprimirClick(bool exportar) override;
    void BtnBrancoClick();

protected:
    // Opening: says which of the letter's settings are unset.
    void showEvent(QShowEvent *e) override;

private:
    bool m_avisouConfiguracao = false;
};

} // namespace rh
