#include "launcher/inicio.h"

#include "launcher/assinatura.h"
#include "launcher/configuracao.h"
#include "launcher/mensagens.h"

#include <QFileInfo>
#include <QProcess>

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

InicioLauncher::InicioLauncher(QString caminhoLauncher, QStringList argumentos, Dependencias dep)
    : m_launcher(std::move(caminhoLauncher))
    , m_argumentos(std::move(argumentos))
    , m_dep(std::move(dep))
{
}

InicioLauncher::Resultado InicioLauncher::executar()
{
    const ConfigLauncher config(m_launcher);
    if (!m_argumentos.isEmpty())
        return Resultado::Configuracao;

    const QString novo = config.novo();
    const QString atual = config.atual();

    // An empty name is a missing file (QFileInfo("") would be the current folder).
    const bool existeNovo = !novo.isEmpty() && QFileInfo(novo).isFile();
    if (existeNovo) {
        const bool existeAtual = !atual.isEmpty() && QFileInfo(atual).isFile();
        if (!existeAtual)
            m_dep.mensagens->aviso(tituloAviso(), textoAtualNaoEncontrado(atual));
        else
            atualizar(novo, atual);
    } else {
        m_dep.mensagens->aviso(tituloAviso(), textoNovoNaoEncontrado(novo));
    }

    m_dep.iniciar(atual);
    return Resultado::Encerrar;
}

void InicioLauncher::atualizar(const QString &novo, const QString &atual)
{
    // Millisecond times on both sides: an installed copy carries the new file's
    // time rounded to what the file system API gives back, and must compare equal.
    const QDateTime tempoNovo = QFileInfo(novo).lastModified();
    const QDateTime tempoAtual = QFileInfo(atual).lastModified();
    if (!(tempoAtual < tempoNovo))
        return;

    Verificacao v = verificarModulo(novo, caminhoChavePublica(m_launcher));
    if (!v.ok) {
        m_dep.mensagens->aviso(tituloAviso(), textoAssinaturaRecusada(novo, v.motivo));
        return;
    }
    ModuloVerificado modulo{novo, std::move(v.conteudo), tempoNovo};
    m_dep.copiar(modulo, atual);
}

bool iniciarModulo(const QString &modulo)
{
    if (modulo.isEmpty())
        return false;
    const QFileInfo fi(modulo);
    return QProcess::startDetached(fi.absoluteFilePath(), {argumentoModulo()}, fi.absolutePath());
}

} // namespace modl
