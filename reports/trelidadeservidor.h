#pragma once
// "Relação dos Servidores por Idade".
#include "framework/relatorio/tmasterrelatorio.h"

namespace rh {

class TFormRelIdadeServidor : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelIdadeServidor(QWidget *parent = nullptr);
};

} // namespace rh
