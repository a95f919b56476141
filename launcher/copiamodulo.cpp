#include "launcher/copiamodulo.h"

#include "launcher/assinatura.h"
#include "launcher/substituicao.h"

#include <QFile>

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

ResultadoCopia falha(const QString &erro, QSaveFile *a = nullptr, QSaveFile *b = nullptr)
{
    if (a)
        a->cancelWriting();
    if (b)
        b->cancelWriting();
    ResultadoCopia r;
    r.erro = erro;
    return r;
}

// Everything written reaches the disk before the rename, so the rename itself
// (inside the uninterruptible part) is quick.
bool gravarNoDisco(QSaveFile &f)
{
    if (!f.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(f.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

QString caminhoPendente(const QString &destino)
{
    return destino + QStringLiteral(".pendente");
}

ResultadoTroca concluirTroca(const QString &destino)
{
    const QString pendente = caminhoPendente(destino);
    const QString registroPendente = caminhoAssinatura(pendente);
    ResultadoTroca r;
    if (QFileInfo(pendente).isFile()) {
        const Substituicao s = substituirArquivo(pendente, destino);
        if (s.estado == Substituicao::Estado::EmUso) {
            r.estado = ResultadoTroca::Estado::Aguardando;
            r.erro = s.erro;
            return r;
        }
        if (s.estado == Substituicao::Estado::Falhou) {
            r.estado = ResultadoTroca::Estado::Falhou;
            r.erro = QStringLiteral("não foi possível colocar a nova versão do módulo no lugar da atual (%1)").arg(s.erro);
            return r;
        }
        r.estado = ResultadoTroca::Estado::Trocado;
    } else if (!QFileInfo(registroPendente).isFile()) {
        return r;
    }
    // The module is in place (now or at an interrupted start): its record follows.
    if (QFileInfo(registroPendente).isFile()) {
        const Substituicao s = substituirArquivo(registroPendente, caminhoAssinatura(destino));
        if (s.estado != Substituicao::Estado::Feita)
            r.erro = QStringLiteral("o módulo foi instalado, mas a assinatura ao lado dele não pôde ser gravada (%1)")
                         .arg(s.erro);
        r.estado = ResultadoTroca::Estado::Trocado;
    }
    return r;
}

ResultadoCopia instalarModulo(const FonteModulo &modulo, const QString &destino, const Aprovar &aprovar,
                              Andamento *andamento)
{
    if (!modulo.fonte || !modulo.fonte->isReadable() || !modulo.fonte->seek(0))
        return falha(QStringLiteral("o arquivo de atualização não está aberto"));
    // QSaveFile writes to a temporary file beside `destino` and renames it on
    // commit(); while it is open, permission and time calls act on that
    // temporary file, so the current module is untouched until the rename.
    const QString pendente = caminhoPendente(destino);
    QSaveFile f(pendente);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return falha(f.errorString());

    Resumo resumo;
    QByteArray bloco(tamanhoBloco, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (andamento && andamento->cancelado()) {
            ResultadoCopia r = falha(QStringLiteral("atualização interrompida"), &f);
            r.cancelado = true;
            return r;
        }
        const qint64 n = modulo.fonte->read(bloco.data(), bloco.size());
        if (n < 0)
            return falha(QStringLiteral("não foi possível ler o arquivo de atualização (%1)")
                             .arg(modulo.fonte->errorString()),
                         &f);
        if (n == 0)
            break;
        total += n;
        resumo.acrescentar(bloco.constData(), n);
        if (f.write(bloco.constData(), n) != n)
            return falha(f.errorString(), &f);
        if (andamento)
            andamento->avancou(n);
    }
    // What is written is exactly what was digested and approved.
    const Aprovacao aprovacao = aprovar(total, resumo.final());
    if (!aprovacao.recusa.isEmpty()) {
        ResultadoCopia r = falha(aprovacao.recusa, &f);
        r.recusado = true;
        return r;
    }
    if (!f.setPermissions(permissoesExecutavel(destino)))
        return falha(QStringLiteral("não foi possível tornar o arquivo executável"), &f);
    if (!gravarNoDisco(f))
        return falha(f.errorString(), &f);
    // After the last write: a later write would move the time again.
    if (modulo.modificacao.isValid() && !f.setFileTime(modulo.modificacao, QFileDevice::FileModificationTime))
        return falha(QStringLiteral("não foi possível ajustar a data do arquivo"), &f);

    // The record is written out in full before either file is put in place: a
    // disk too full for it installs nothing.
    QSaveFile registro(caminhoAssinatura(pendente));
    registro.setDirectWriteFallback(false);
    if (!aprovacao.registro.isEmpty()) {
        if (!registro.open(QIODevice::WriteOnly) || registro.write(aprovacao.registro) != aprovacao.registro.size()
            || !gravarNoDisco(registro))
            return falha(QStringLiteral("não foi possível gravar a assinatura ao lado do módulo (%1)")
                             .arg(registro.errorString()),
                         &f, &registro);
    }
    if (andamento && !andamento->entrarNaInstalacao()) {
        ResultadoCopia r = falha(QStringLiteral("atualização interrompida"), &f, &registro);
        r.cancelado = true;
        return r;
    }
    // A copy still waiting from an earlier update gives way to this one: its
    // record goes first, so the record waiting never belongs to another copy.
    const QString registroPendente = caminhoAssinatura(pendente);
    if (QFileInfo::exists(registroPendente) && !QFile::remove(registroPendente))
        return falha(QStringLiteral("não foi possível remover a assinatura de uma atualização anterior (%1)")
                         .arg(registroPendente),
                     &f, &registro);
    if (!f.commit())
        return falha(f.errorString(), nullptr, &registro);
    ResultadoCopia r;
    // Without its record the waiting copy is put in place alone: the record
    // beside the module stays the previous one, which names a lower release.
    QString erroRegistro;
    if (!aprovacao.registro.isEmpty() && !registro.commit())
        erroRegistro = QStringLiteral("o módulo foi instalado, mas a assinatura ao lado dele não pôde ser gravada (%1)")
                           .arg(registro.errorString());
    const ResultadoTroca troca = concluirTroca(destino);
    switch (troca.estado) {
    case ResultadoTroca::Estado::Trocado:
        r.instalado = true;
        r.erro = !erroRegistro.isEmpty() ? erroRegistro : troca.erro;
        break;
    case ResultadoTroca::Estado::Nada:
        r.erro = QStringLiteral("a cópia do módulo desapareceu antes de ser colocada no lugar (%1)").arg(pendente);
        break;
    case ResultadoTroca::Estado::Aguardando:
        r.pendente = true;
        r.erro = troca.erro;
        break;
    case ResultadoTroca::Estado::Falhou:
        r.erro = troca.erro;
        break;
    }
    return r;
}

} // namespace modl
