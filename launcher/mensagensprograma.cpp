// The program's message boxes and dialogs (a test build links its own instead).
#include "launcher/aplicacao.h"
#include "launcher/mensagens.h"

namespace modl {

std::unique_ptr<Mensagens> criarMensagens()
{
    return std::make_unique<MensagensSistema>();
}

} // namespace modl
