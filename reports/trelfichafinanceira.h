#pragma once
// "Ficha Financeira": one block per servant chosen, printed directly (no
// preview) on legal paper in landscape, on the printer the user chooses.
#include "framework/relatorio/tmasterrelatorio.h"

#include <memory>

class QPrinter;

namespace rh {

class TFormRelFichaFinanceira : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelFichaFinanceira(QWidget *parent = nullptr);
    ~TFormRelFichaFinanceira() override;

    // The printer the sheets go to; the printer dialog sets it up.
    std::unique_ptr<QPrinter> impressora;

    void BtnImprimirClick(bool exportar) override;
};

} // namespace rh
