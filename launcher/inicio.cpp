#include "launcher/inicio.h"

#include "launcher/assinatura.h"
#include "launcher/configuracao.h"
#include "launcher/mensagens.h"

#include <QFileInfo>
#include <QProcess>

#include <exception>

#include <utility>

namespace modl {

QString textoAtualNaoEncontrado(const QString &atual)
{
    return QStringLiteral("Não foi possível atualizar o sistema, pois o arquivo atual não foi encontrado!\r"
                          "Será executada a versão não atualizada do sistema!\r\rCaminho Inválido: ")
        + atual;
}

QString textoNovoNaoEncontrado(const QString &novo)
{
    return QStringLiteral("Não foi possível atualizar o sistema, pois o arquivo de atualização não foi encontrado!\r"
                          "Será executada a versão não atualizada do sistema!\r\rCaminho Inválido: ")
        + novo;
}

QString textoAssinaturaRecusada(const QString &novo, const QString &motivo)
{
    return QStringLiteral("Não foi possível atualizar o sistema, pois a assinatura do arquivo de atualização "
                          "não foi confirmada!\rSerá executada a versão não atualizada do sistema!\r\r"
                          "Arquivo: %1\rMotivo: %2")
        .arg(novo, motivo);
}

QString textoAtualizacaoFalhou(const QString &novo, const QString &motivo)
{
    return QStringLiteral("Não foi possível atualizar o sistema, pois ocorreu um erro durante a atualização!\r"
                          "Será executada a versão não atualizada do sistema!\r\r"
                          "Arquivo: %1\rMotivo: %2")
        .arg(novo, motivo);
}

InicioLauncher::InicioLauncher(QString caminhoLauncher, QStringList argumentos, Dependencias dep)
    : m_launcher(std::move(caminhoLauncher))
    , m_argumentos(std::move(argumentos))
    , m_dep(std::move(dep))
{
}

InicioLauncher::Resultado InicioLauncher::executar()
{
    // Decided on the arguments alone, before anything else can fail.
    if (!m_argumentos.isEmpty())
        return Resultado::Configuracao;

    QString novo;
    QString atual;
    try {
        const ConfigLauncher config(m_launcher);
        novo = config.novo();
        atual = config.atual();

        // An empty name is a missing file (QFileInfo("") would be the current
        // folder). Anything at the new path counts as present: what it is
        // (a named pipe, a folder) is refused with its reason by the check.
        const bool existeNovo = !novo.isEmpty() && QFileInfo::exists(novo);
        if (existeNovo) {
            const bool existeAtual = !atual.isEmpty() && QFileInfo(atual).isFile();
            if (!existeAtual)
                avisar(textoAtualNaoEncontrado(atual));
            else
                atualizar(novo, atual);
        } else {
            avisar(textoNovoNaoEncontrado(novo));
        }
    } catch (const std::exception &e) {
        avisar(textoAtualizacaoFalhou(novo, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        avisar(textoAtualizacaoFalhou(novo, QStringLiteral("erro inesperado")));
    }

    try {
        m_dep.iniciar(atual);
    } catch (...) {
        // A module that cannot be started is not reported.
    }
    return Resultado::Encerrar;
}

void InicioLauncher::avisar(const QString &texto) noexcept
{
    try {
        m_dep.mensagens->aviso(tituloAviso(), texto);
    } catch (...) {
    }
}

void InicioLauncher::atualizar(const QString &novo, const QString &atual)
{
    // The file times decide whether to update; the signed release decides
    // whether this file may be installed. Millisecond times on both sides: an
    // installed copy carries the new file's time rounded to what the file
    // system API gives back, and must compare equal.
    const QDateTime tempoNovo = QFileInfo(novo).lastModified();
    const QDateTime tempoAtual = QFileInfo(atual).lastModified();
    if (!(tempoAtual < tempoNovo))
        return;

    const ConfigLauncher config(m_launcher);
    const Instalacao instalacao = lerInstalacao(m_launcher);
    LimitesVerificacao limites;
    limites.tamanhoMaximo = instalacao.tamanhoMaximoModulo;
    limites.releaseInstalada = config.releaseInstalada(QFileInfo(novo).fileName());
    Verificacao v = verificarModulo(novo, instalacao.chavePublica, limites);
    if (!v.ok) {
        avisar(textoAssinaturaRecusada(novo, v.motivo));
        return;
    }
    ModuloVerificado modulo;
    modulo.origem = novo;
    modulo.fonte = v.arquivo;
    modulo.tamanho = v.tamanho;
    modulo.resumo = v.resumo;
    modulo.modificacao = v.modificacao;
    const ResultadoCopia r = m_dep.copiar(modulo, atual);
    if (r.instalado)
        config.gravarReleaseInstalada(v.modulo, v.release);
    else if (r.conteudoMudou)
        avisar(textoAssinaturaRecusada(novo, r.erro));
    // Other copy errors are not reported: the start goes on with whatever is installed.
}

bool iniciarModulo(const QString &modulo)
{
    if (modulo.isEmpty())
        return false;
    const QFileInfo fi(modulo);
    return QProcess::startDetached(fi.absoluteFilePath(), {argumentoModulo()}, fi.absolutePath());
}

} // namespace modl
