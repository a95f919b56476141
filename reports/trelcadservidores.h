#pragma once
// "RELAÇÃO DE SERVIDORES": the general servant list in one of six layouts, with
// an optional break per campus.
#include "framework/relatorio/tmasterrelatorio.h"
#include "reports/layoutslistas.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace rh {

class TFormRelCadServidores : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelCadServidores(QWidget *parent = nullptr);

    QCheckBox *cbQuebraUnidade;
    QGroupBox *rgTipoRelatorio;
    QButtonGroup *bgTipoRelatorio;
    QList<QRadioButton *> rbTipos; // in the order of listas::TipoGeral

    // The layout chosen; -1 when none.
    int tipoEscolhido() const;
    void BtnImprimirClick(bool exportar) override;
};

} // namespace rh
