/*
 * Maps errno values to short Portuguese phrases, grouping codes that mean the same to the user.
 * The phrases have no capital or full stop because callers set them inside a longer sentence.
 */
#include "platform/sistema/motivo.h"

#include <cerrno>

namespace rh {

QString motivoDoErroDoSistema(int erro)
{
    switch (erro) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
#ifdef EDQUOT
    // Not every platform defines this code, hence the guard.
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário acabou");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão para gravar nesta pasta");
    case EROFS:
        return QStringLiteral("o disco é somente para leitura");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case EFBIG:
        return QStringLiteral("o arquivo ficou maior do que o sistema permite");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com este nome");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    default:
        // Empty tells the caller to find another explanation, as motivo in
        // reports/arquivoponto.cpp does with Qt's error kind.
        return {};
    }
}

} // namespace rh
