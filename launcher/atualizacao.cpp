#include "launcher/atualizacao.h"

#include "launcher/assinatura.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <limits>
#include <utility>

namespace modl {

namespace {

Desfecho de(Desfecho::Tipo tipo, const QString &motivo = {})
{
    Desfecho d;
    d.tipo = tipo;
    d.motivo = motivo;
    return d;
}

PisoRelease desconhecido(const QString &motivo)
{
    PisoRelease p;
    p.estado = PisoRelease::Estado::Desconhecido;
    p.motivo = QStringLiteral("não foi possível saber qual release está instalada (%1); nenhuma atualização é aceita "
                              "até que isso seja corrigido")
                   .arg(motivo);
    return p;
}

// The installed module's own signature, in the form a release is published in
// (put there by hand): verified against the installed module's bytes.
bool confereComModuloInstalado(const Assinatura &a, const QString &atual, const QByteArray &chave)
{
    QString erro;
    const ArquivoAberto arquivo = abrirArquivoComum(atual, std::numeric_limits<qint64>::max(), &erro);
    QByteArray resumo;
    qint64 tamanho = 0;
    return arquivo.arquivo && resumirFonte(*arquivo.arquivo, &resumo, &tamanho, &erro)
        && assinaturaConfere(a, tamanho, resumo, chave);
}

// The module and release of the record now beside the installed module, as
// an install reports them; Nada when it cannot be read.
Desfecho instaladoAntes(const QString &atual)
{
    const AssinaturaLida r = lerArquivoAssinatura(caminhoAssinatura(atual), FormaAssinatura::Instalada);
    if (!r.ok)
        return de(Desfecho::Tipo::Nada);
    Desfecho d = de(Desfecho::Tipo::Instalado);
    d.modulo = r.assinatura.modulo;
    d.release = r.assinatura.release;
    return d;
}

Desfecho verificarEAtualizar(const PedidoAtualizacao &p, ControleTarefa &c);

Desfecho atualizar(const PedidoAtualizacao &p, ControleTarefa &c)
{
    // A module that waited for the current one to be free (Windows refuses to
    // replace a running program) takes its place first: it was verified when
    // it was copied, and it is local, so a shared folder out of reach does
    // not hold it back. While it still waits nothing more is copied.
    if (p.atual.isEmpty())
        return verificarEAtualizar(p, c);
    const ResultadoTroca troca = concluirTroca(p.atual);
    c.passo();
    switch (troca.estado) {
    case ResultadoTroca::Estado::Nada:
        return verificarEAtualizar(p, c);
    case ResultadoTroca::Estado::Aguardando:
        return de(Desfecho::Tipo::Pendente, troca.erro);
    case ResultadoTroca::Estado::Falhou:
        return de(Desfecho::Tipo::Falhou, troca.erro);
    case ResultadoTroca::Estado::Trocado:
        break;
    }
    Desfecho d = verificarEAtualizar(p, c);
    if (d.tipo == Desfecho::Tipo::Nada) {
        // Up to date with the module just put in place: its release is recorded as an install's.
        d = instaladoAntes(p.atual);
        d.motivo = troca.erro;
    }
    return d;
}

Desfecho verificarEAtualizar(const PedidoAtualizacao &p, ControleTarefa &c)
{
    // An empty name is a missing file (QFileInfo("") would be the current
    // folder). Anything at the new path counts as present: what it is (a named
    // pipe, a folder) is refused with its reason below.
    const bool existeNovo = !p.novo.isEmpty() && QFileInfo::exists(p.novo);
    c.passo();
    if (!existeNovo)
        return de(Desfecho::Tipo::NovoNaoEncontrado);
    const bool existeAtual = !p.atual.isEmpty() && QFileInfo(p.atual).isFile();
    c.passo();
    if (!existeAtual)
        return de(Desfecho::Tipo::AtualNaoEncontrado);
    // Millisecond times on both sides: an installed copy carries the new file's
    // time rounded to what the file system API gives back, and must compare equal.
    const bool maisNovo = QFileInfo(p.atual).lastModified() < QFileInfo(p.novo).lastModified();
    c.passo();

    QString motivoChave;
    const QByteArray chave = lerChavePublica(p.chavePublica, &motivoChave);
    c.passo();
    const AssinaturaLida publicada = lerArquivoAssinatura(caminhoAssinatura(p.novo));
    c.passo();
    const PisoRelease piso = chave.isEmpty() ? PisoRelease{} : lerPiso(p.novo, p.atual, chave, p.registroUsuario);
    c.passo();

    // Whether to update: a newer file, or, once a signed module is installed,
    // a greater signed release whatever the times say (a release published
    // with a time in the future must not hold back every later one).
    const bool releaseMaior = piso.estado == PisoRelease::Estado::Conhecido && publicada.ok
        && publicada.assinatura.release > piso.release;
    if (!maisNovo && !releaseMaior)
        return de(Desfecho::Tipo::Nada);
    if (chave.isEmpty())
        return de(Desfecho::Tipo::Recusado, motivoChave);
    if (!publicada.ok)
        return de(Desfecho::Tipo::Recusado, publicada.motivo);
    if (piso.estado == PisoRelease::Estado::Desconhecido)
        return de(Desfecho::Tipo::Recusado, piso.motivo);
    const Assinatura assinatura = publicada.assinatura;
    // Known from here on: without a key nothing was read, and that was refused above.
    const QString recusa = recusaDaAssinatura(assinatura, p.novo, piso.release);
    if (!recusa.isEmpty())
        return de(Desfecho::Tipo::Recusado, recusa);

    QString erro;
    const ArquivoAberto arquivo = abrirArquivoComum(p.novo, p.tamanhoMaximo, &erro);
    c.passo();
    if (!arquivo.arquivo)
        return de(Desfecho::Tipo::Recusado, arquivo.existe
                                                ? QStringLiteral("arquivo de atualização recusado: %1").arg(erro)
                                                : QStringLiteral("arquivo de atualização não encontrado"));
    if (arquivo.tamanho == 0)
        return de(Desfecho::Tipo::Recusado, QStringLiteral("arquivo de atualização vazio"));

    // One reading: the bytes digested for the signature are the bytes written.
    c.iniciarCopia(arquivo.tamanho);
    const auto aprovar = [&](qint64 tamanho, const QByteArray &resumo) -> Aprovacao {
        const QFile &f = *arquivo.arquivo;
        if (tamanho != arquivo.tamanho || f.size() != arquivo.tamanho
            || f.fileTime(QFileDevice::FileModificationTime) != arquivo.modificacao)
            return {QStringLiteral("o arquivo de atualização mudou durante a atualização"), {}};
        if (!assinaturaConfere(assinatura, tamanho, resumo, chave))
            return {textoAssinaturaNaoConfere(), {}};
        Assinatura registro = assinatura;
        registro.tamanho = tamanho;
        registro.resumo = resumo;
        return {{}, textoAssinatura(registro)};
    };
    const ResultadoCopia r = instalarModulo({p.novo, arquivo.arquivo, arquivo.modificacao}, p.atual, aprovar, &c);
    if (r.instalado) {
        Desfecho d = de(Desfecho::Tipo::Instalado, r.erro);
        d.modulo = assinatura.modulo;
        d.release = assinatura.release;
        return d;
    }
    if (r.pendente)
        return de(Desfecho::Tipo::Pendente, r.erro);
    return de(r.recusado ? Desfecho::Tipo::Recusado : Desfecho::Tipo::Falhou, r.erro);
}

} // namespace

PisoRelease lerPiso(const QString &novo, const QString &atual, const QByteArray &chave,
                    const ConfigLauncher::RegistroRelease &usuario)
{
    using Estado = ConfigLauncher::RegistroRelease::Estado;
    const QString caminho = caminhoAssinatura(atual);
    AssinaturaLida local = lerArquivoAssinatura(caminho, FormaAssinatura::Instalada);
    if (local.existe) {
        bool confere = false;
        if (local.ok) {
            confere = assinaturaConfere(local.assinatura, local.assinatura.tamanho, local.assinatura.resumo, chave);
        } else {
            const AssinaturaLida publicada = lerArquivoAssinatura(caminho, FormaAssinatura::Publicada);
            if (!publicada.ok)
                return desconhecido(local.motivo);
            local = publicada;
            confere = confereComModuloInstalado(local.assinatura, atual, chave);
        }
        const QString outro = recusaDaAssinatura(local.assinatura, novo, std::nullopt);
        if (!outro.isEmpty())
            return desconhecido(QStringLiteral("%1 (%2)").arg(outro, caminho));
        if (!confere)
            return desconhecido(QStringLiteral("a assinatura ao lado do módulo instalado não confere (%1)").arg(caminho));
        PisoRelease p;
        p.estado = PisoRelease::Estado::Conhecido;
        p.release = local.assinatura.release;
        // The user's record only raises it.
        if (usuario.estado == Estado::Valido && usuario.release > p.release)
            p.release = usuario.release;
        return p;
    }
    if (usuario.estado == Estado::Invalido)
        return desconhecido(usuario.motivo);
    if (usuario.estado != Estado::Valido) {
        // A copy put there by hand without its signature, or one a second user
        // shares with whoever installed it: its release cannot be told, and
        // taking the file times alone would let an older release in.
        return desconhecido(
            QStringLiteral("não há assinatura ao lado do módulo instalado nem release registrada para este usuário: "
                           "copie a assinatura publicada com a release instalada para %1")
                .arg(caminho));
    }
    PisoRelease p;
    p.estado = PisoRelease::Estado::Conhecido;
    p.release = usuario.release;
    return p;
}

ControleTarefa::ControleTarefa()
    : m_ultimo(Relogio::now().time_since_epoch().count())
{
}

void ControleTarefa::passo()
{
    m_ultimo.store(Relogio::now().time_since_epoch().count());
}

void ControleTarefa::avancou(qint64 bytes)
{
    m_lidos.fetch_add(bytes);
    passo();
}

bool ControleTarefa::cancelado() const
{
    return m_cancelado.load();
}

void ControleTarefa::iniciarCopia(qint64 total)
{
    m_total.store(total);
    passo();
}

bool ControleTarefa::entrarNaInstalacao()
{
    const std::lock_guard<std::mutex> trava(m_mutex);
    if (m_cancelado.load())
        return false;
    m_instalando = true;
    return true;
}

void ControleTarefa::terminar(Desfecho d)
{
    {
        const std::lock_guard<std::mutex> trava(m_mutex);
        m_desfecho = std::move(d);
        m_instalando = false;
    }
    m_fim.notify_all();
    passo();
}

ControleTarefa::Relogio::time_point ControleTarefa::ultimoProgresso() const
{
    return Relogio::time_point(Relogio::duration(m_ultimo.load()));
}

std::optional<Desfecho> ControleTarefa::desfecho() const
{
    const std::lock_guard<std::mutex> trava(m_mutex);
    return m_desfecho;
}

bool ControleTarefa::cancelar(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> trava(m_mutex);
    if (m_desfecho)
        return false;
    if (!m_instalando) {
        m_cancelado.store(true);
        return true;
    }
    // Putting the files in place: a rename or two on this computer.
    if (m_fim.wait_for(trava, espera, [this] { return m_desfecho.has_value(); }))
        return false;
    m_cancelado.store(true);
    return true;
}

void executarAtualizacao(const PedidoAtualizacao &p, ControleTarefa &c) noexcept
{
    Desfecho d;
    try {
        d = atualizar(p, c);
    } catch (const std::exception &e) {
        d = de(Desfecho::Tipo::Falhou, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        d = de(Desfecho::Tipo::Falhou, QStringLiteral("erro inesperado"));
    }
    try {
        c.terminar(std::move(d));
    } catch (...) {
    }
}

} // namespace modl
