#pragma once
// The start of the launcher, free of windows: decide whether to update the
// current module, update it, start it.
#include "launcher/atualizacao.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace modl {

class Mensagens;

// The single argument the main program is started with.
inline QString argumentoModulo() { return QStringLiteral("//OJGDAP"); }

// Texts of the warnings, with "\r" line breaks.
QString textoAtualNaoEncontrado(const QString &atual);
QString textoNovoNaoEncontrado(const QString &novo);
QString textoAssinaturaRecusada(const QString &novo, const QString &motivo);
QString textoAtualizacaoFalhou(const QString &novo, const QString &motivo);
inline QString tituloAviso() { return QStringLiteral("Atenção"); }

class InicioLauncher
{
public:
    enum class Resultado {
        Configuracao, // an argument was given: stay in the notification area
        Encerrar      // the module was started (or tried): end the launcher
    };

    struct Dependencias
    {
        Mensagens *mensagens = nullptr;
        // Runs the update job off the user-interface thread, with the copy
        // window, within `prazo` without progress; returns how it ended.
        std::function<Desfecho(const PedidoAtualizacao &pedido, std::chrono::milliseconds prazo)> atualizar;
        // Starts the current module detached; failures are silent.
        std::function<void(const QString &modulo)> iniciar;
    };

    // `caminhoLauncher` is the launcher's own executable (names the settings key
    // and locates the installation's public key); `argumentos` excludes it.
    InicioLauncher(QString caminhoLauncher, QStringList argumentos, Dependencias dep);

    // Whatever fails while updating (an exception included) is one warning;
    // the current module is started all the same.
    Resultado executar();

private:
    void avisar(const QString &texto) noexcept;

    QString m_launcher;
    QStringList m_argumentos;
    Dependencias m_dep;
};

// Starts `modulo` with the single argument "//OJGDAP" in its own folder,
// without waiting for it. Returns whether the process started.
bool iniciarModulo(const QString &modulo);

} // namespace modl
