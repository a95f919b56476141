#include "launcher/copiamodulo.h"

#include <QFileInfo>
#include <QSaveFile>

namespace modl {

namespace {

// The current file's permissions, with execute added wherever read is allowed,
// and the owner always able to read, write and run it.
QFileDevice::Permissions permissoesExecutavel(const QString &destino)
{
    using P = QFileDevice;
    QFileDevice::Permissions p = QFileInfo(destino).permissions();
    if (p & P::ReadGroup)
        p |= P::ExeGroup;
    if (p & P::ReadOther)
        p |= P::ExeOther;
    p |= P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadUser | P::WriteUser | P::ExeUser;
    return p;
}

} // namespace

QString instalarModulo(const ModuloVerificado &modulo, const QString &destino)
{
    // QSaveFile writes to a temporary file beside `destino` and renames it on
    // commit(); while it is open, permission and time calls act on that
    // temporary file, so the current module is untouched until the rename.
    QSaveFile f(destino);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    if (f.write(modulo.conteudo) != modulo.conteudo.size() || !f.flush()) {
        const QString e = f.errorString();
        f.cancelWriting();
        return e;
    }
    if (!f.setPermissions(permissoesExecutavel(destino))) {
        f.cancelWriting();
        return QStringLiteral("não foi possível tornar o arquivo executável");
    }
    // After the last write: a later write would move the time again.
    if (modulo.modificacao.isValid() && !f.setFileTime(modulo.modificacao, QFileDevice::FileModificationTime)) {
        f.cancelWriting();
        return QStringLiteral("não foi possível ajustar a data do arquivo");
    }
    if (!f.commit())
        return f.errorString();
    return {};
}

} // namespace modl
