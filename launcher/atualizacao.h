#pragma once
// The update job: everything that touches the shared folder or the module
// files, run off the user-interface thread, so a shared folder that stops
// answering never stalls the launcher.
//
// The release floor. Beside the installed module the launcher keeps the
// signature it was installed with (module + ".sig", in the installed form that
// also carries the size and digest it covers), written in the same step as the
// module. That signature, verified with the installation's key, is the floor:
// only a greater release is installed, whoever runs the launcher and whatever
// its file name. The per-user record may raise the floor, never lower it.
// Anything beside the module that cannot be read or verified leaves the floor
// unknown, and an unknown floor refuses every update. So does nothing beside
// the module with nothing recorded for the user (a copy put there by hand
// without its signature, or shared with the user who installed it): its
// release cannot be told. Once the floor is known, a greater signed release
// updates whatever the file times say.
#include "launcher/configuracao.h"
#include "launcher/copiamodulo.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace modl {

struct PedidoAtualizacao
{
    QString novo;  // "New": the module in the shared folder
    QString atual; // "Old": the module on this computer
    QString chavePublica;
    qint64 tamanhoMaximo = 0;
    ConfigLauncher::RegistroRelease registroUsuario;
};

struct Desfecho
{
    enum class Tipo {
        Nada,               // up to date
        NovoNaoEncontrado,  // no file at "New"
        AtualNaoEncontrado, // no file at "Old"
        Recusado,           // the new module may not be installed: motivo
        Falhou,             // something failed while updating: motivo
        Instalado,          // modulo, release; motivo may tell of a lesser failure
        Pendente            // the current module is in use: the new one is put in place at a later start
    };
    Tipo tipo = Tipo::Nada;
    QString motivo;
    QString modulo;
    quint64 release = 0;
};

struct PisoRelease
{
    enum class Estado {
        Nenhum,      // not read (no usable public key)
        Conhecido,   // release
        Desconhecido // motivo: refuse every update
    };
    Estado estado = Estado::Nenhum;
    quint64 release = 0;
    QString motivo;
};
// The floor for installing `novo` over `atual`, verified with `chave`.
PisoRelease lerPiso(const QString &novo, const QString &atual, const QByteArray &chave,
                    const ConfigLauncher::RegistroRelease &usuario);

// Shared by the job and the window that follows it.
class ControleTarefa : public Andamento
{
public:
    using Relogio = std::chrono::steady_clock;
    ControleTarefa();

    // The job's side.
    void avancou(qint64 bytes) override;
    bool cancelado() const override;
    bool entrarNaInstalacao() override;
    void passo(); // any other progress
    void iniciarCopia(qint64 total);
    void terminar(Desfecho d);

    // The window's side.
    Relogio::time_point ultimoProgresso() const;
    qint64 lidos() const { return m_lidos.load(); }
    qint64 total() const { return m_total.load(); }
    bool copiando() const { return m_total.load() >= 0; }
    std::optional<Desfecho> desfecho() const;
    // Asks the job to stop. False: it had already finished, or was putting the
    // files in place and finished within `espera`; desfecho() then says how.
    // True: it puts nothing in place from now on (a rename under way when
    // `espera` ran out still completes: either file is a whole module).
    bool cancelar(std::chrono::milliseconds espera);

private:
    std::atomic<Relogio::rep> m_ultimo;
    std::atomic<qint64> m_lidos{0};
    std::atomic<qint64> m_total{-1};
    std::atomic<bool> m_cancelado{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_instalando = false;
    std::optional<Desfecho> m_desfecho;
};

// The job. Never throws: whatever fails ends as a Desfecho given to `c`.
void executarAtualizacao(const PedidoAtualizacao &p, ControleTarefa &c) noexcept;

} // namespace modl
