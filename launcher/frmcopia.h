#pragma once
// "Copiando...": follows the update job running on its own thread, shows how
// much was copied, and can be cancelled. It closes by itself when the job
// ends, or when the job has gone the installation's time limit without
// progress (a shared folder that stopped answering).
#include "launcher/atualizacao.h"

#include <QDialog>

#include <chrono>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace modl {

class Mensagens;

class TfrmCopia : public QDialog
{
    Q_OBJECT
public:
    TfrmCopia(std::shared_ptr<ControleTarefa> controle, std::chrono::milliseconds prazo, QWidget *parent = nullptr);

    static QString textoAguarde();
    static QString textoTempoEsgotado(std::chrono::milliseconds prazo);
    static QString textoCancelada();

    // Why the window closed before the job ended (empty when it ended).
    QString motivo() const { return m_motivo; }

    QProgressBar *Animacao = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void reject() override; // Esc and "Cancelar"

private:
    void Acompanhar();

    std::shared_ptr<ControleTarefa> m_controle;
    std::chrono::milliseconds m_prazo;
    QTimer *m_relogio = nullptr;
    QString m_motivo;
};

// Runs the update job on a thread of its own (through `mensagens`), shows the
// copy window while it copies (or when checking takes more than a moment),
// and returns how it ended. A job that cannot be started, goes `prazo` without
// progress, or is cancelled ends as Falhou, and is left behind.
Desfecho atualizarComJanela(const PedidoAtualizacao &pedido, Mensagens &mensagens, std::chrono::milliseconds prazo);

// Whether a job was left behind (still blocked on a file): the program then
// ends without waiting for it.
bool haTarefaAbandonada();

} // namespace modl
