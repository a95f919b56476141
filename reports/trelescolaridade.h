#pragma once
// "RELAÇÃO DE ESCOLARIDADES": servants per schooling level, counted per level
// and campus ("Resumido") or listed one by one ("Detalhado").
#include "framework/relatorio/tmasterrelatorio.h"

class QGroupBox;
class QRadioButton;

namespace rh {

class TFormRelEscolaridade : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelEscolaridade(QWidget *parent = nullptr);

    // Statements of the two kinds (before the base adds its conditions).
    static QString sqlResumido();
    static QString sqlDetalhado();

    QGroupBox *rgTipoRelatorio;
    QRadioButton *rbResumido;
    QRadioButton *rbDetalhado;

    // Every campus is listed: profile "A" with "TODAS AS UNIDADES" chosen.
    bool todasUnidades() const;
    void BtnImprimirClick(bool exportar) override;
};

} // namespace rh
