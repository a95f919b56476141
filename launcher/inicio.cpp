#include "launcher/inicio.h"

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
        const Instalacao instalacao = lerInstalacao(m_launcher);
        PedidoAtualizacao pedido;
        pedido.novo = novo;
        pedido.atual = atual;
        pedido.chavePublica = instalacao.chavePublica;
        pedido.tamanhoMaximo = instalacao.tamanhoMaximoModulo;
        pedido.registroUsuario = config.registroRelease(QFileInfo(novo).fileName());

        const Desfecho d = m_dep.atualizar(pedido, instalacao.prazoSemProgresso);
        switch (d.tipo) {
        case Desfecho::Tipo::Nada:
        case Desfecho::Tipo::Pendente:
            // (Waiting for the current module to be free: put in place at a later start.)
            break;
        case Desfecho::Tipo::NovoNaoEncontrado:
            avisar(textoNovoNaoEncontrado(novo));
            break;
        case Desfecho::Tipo::AtualNaoEncontrado:
            avisar(textoAtualNaoEncontrado(atual));
            break;
        case Desfecho::Tipo::Recusado:
            avisar(textoAssinaturaRecusada(novo, d.motivo));
            break;
        case Desfecho::Tipo::Falhou:
            avisar(textoAtualizacaoFalhou(novo, d.motivo));
            break;
        case Desfecho::Tipo::Instalado:
            // Only raises the floor, which the signature kept beside the
            // installed module sets: a record that cannot be written loses nothing.
            config.gravarReleaseInstalada(d.modulo, d.release);
            break;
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

bool iniciarModulo(const QString &modulo)
{
    if (modulo.isEmpty())
        return false;
    const QFileInfo fi(modulo);
    return QProcess::startDetached(fi.absoluteFilePath(), {argumentoModulo()}, fi.absolutePath());
}

} // namespace modl
