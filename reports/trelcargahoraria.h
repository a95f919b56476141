#pragma once
// "Relatório de Carga Horária": servants counted per campus, category and
// workload.
#include "framework/relatorio/tmasterrelatorio.h"

namespace rh {

class TFormRelCargaHoraria : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelCargaHoraria(QWidget *parent = nullptr);
    void BtnImprimirClick(bool exportar) override;
};

} // namespace rh
