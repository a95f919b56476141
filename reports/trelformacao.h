#pragma once
// "Relatório de Formação de Servidores": every schooling record of the servants
// found, with its institution, area and dates.
#include "framework/relatorio/tmasterrelatorio.h"

namespace rh {

class TFormRelRelFormacao : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelRelFormacao(QWidget *parent = nullptr);
    static QString sqlFormacao();
};

} // namespace rh
