#include "launcher/copiamodulo.h"

#include "launcher/assinatura.h"

#include <QFileInfo>
#include <QSaveFile>

namespace modl {

namespace {

constexpr qint64 tamanhoBloco = 1024 * 1024;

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

ResultadoCopia falha(QSaveFile *f, const QString &erro, bool conteudoMudou = false)
{
    if (f)
        f->cancelWriting();
    ResultadoCopia r;
    r.erro = erro;
    r.conteudoMudou = conteudoMudou;
    return r;
}

} // namespace

ResultadoCopia instalarModulo(const ModuloVerificado &modulo, const QString &destino)
{
    if (!modulo.fonte || !modulo.fonte->isReadable() || !modulo.fonte->seek(0))
        return falha(nullptr, QStringLiteral("o arquivo de atualização não está aberto"));
    // QSaveFile writes to a temporary file beside `destino` and renames it on
    // commit(); while it is open, permission and time calls act on that
    // temporary file, so the current module is untouched until the rename.
    QSaveFile f(destino);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return falha(nullptr, f.errorString());

    const QString mudou = QStringLiteral("o arquivo de atualização mudou depois de verificado");
    Resumo resumo;
    QByteArray bloco(tamanhoBloco, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = modulo.fonte->read(bloco.data(), bloco.size());
        if (n < 0)
            return falha(&f, modulo.fonte->errorString());
        if (n == 0)
            break;
        total += n;
        if (total > modulo.tamanho) // grown since the check: stop before writing more
            return falha(&f, mudou, true);
        resumo.acrescentar(bloco.constData(), n);
        if (f.write(bloco.constData(), n) != n)
            return falha(&f, f.errorString());
    }
    // What was written is exactly what was digested: compare with the check.
    if (total != modulo.tamanho || resumo.final() != modulo.resumo)
        return falha(&f, mudou, true);
    if (!f.flush())
        return falha(&f, f.errorString());
    if (!f.setPermissions(permissoesExecutavel(destino)))
        return falha(&f, QStringLiteral("não foi possível tornar o arquivo executável"));
    // After the last write: a later write would move the time again.
    if (modulo.modificacao.isValid() && !f.setFileTime(modulo.modificacao, QFileDevice::FileModificationTime))
        return falha(&f, QStringLiteral("não foi possível ajustar a data do arquivo"));
    if (!f.commit())
        return falha(nullptr, f.errorString());
    ResultadoCopia r;
    r.instalado = true;
    return r;
}

} // namespace modl
