#pragma once
// Sending a message over SMTP with libcurl. A password is only ever sent after
// STARTTLS (or on an SMTPS port): a server that does not offer encryption gets no
// login. Without a login, STARTTLS is used whenever the server offers it. Both the
// connection and the whole exchange have time-outs.
#include "platform/mail/mensagem.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace rh::mail {

struct ConfigSmtp
{
    QString servidor;
    int porta = 25;
    bool autentica = false;       // login with conta/senha
    QString conta;
    QString senha;
    int tempoConexaoS = 15;       // connecting and the TLS handshake
    int tempoTotalS = 120;        // the whole exchange, the closing QUIT included
    int tempoRespostaS = 30;      // each answer of the server
    QString arquivoCA;            // extra certificate authorities (PEM); system ones otherwise
};

enum class Etapa { Conectando, Enviando, Terminado };

// Sends the message; blocking, safe on any thread (one call per thread at a time).
// Throws ErroEmail with a text fit for the user (never the password). `cancelar`, when
// set, aborts the exchange as soon as libcurl next reports progress (at least once a
// second, whatever the server does); the whole exchange, the goodbye to the server
// included, ends within about a second of tempoTotalS.
void enviaSmtp(const ConfigSmtp &config, const Mensagem &mensagem, const std::atomic_bool *cancelar = nullptr,
               const std::function<void(Etapa)> &etapa = {});

// Sends on a worker thread and reports back on the thread that owns this object, so
// the window that started it stays responsive.
class EnvioEmail : public QObject
{
    Q_OBJECT
public:
    explicit EnvioEmail(QObject *parent = nullptr);
    ~EnvioEmail() override; // cancels and waits for a send under way

    // Starts sending; false when a send is already under way.
    bool inicia(const ConfigSmtp &config, const Mensagem &mensagem);
    bool ocupado() const { return m_thread != nullptr; }
    void cancela() { m_cancelar = true; }

Q_SIGNALS:
    void etapa(rh::mail::Etapa e);
    // ok false: `erro` is the user-facing reason.
    void terminou(bool ok, const QString &erro);

private:
    std::atomic_bool m_cancelar{false};
    QThread *m_thread = nullptr;
};

} // namespace rh::mail
