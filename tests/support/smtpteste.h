#pragma once
// A local SMTP server (tests/support/smtpteste.py, Python's aiosmtpd) started by a
// test and stopped with this object. It saves every message it accepts, decoded by
// Python's own e-mail package, so tests check what a real receiver gets.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace rhtest {

class ServidorSmtp
{
public:
    struct Opcoes
    {
        bool tls = false;        // offers STARTTLS (self-signed certificate for 127.0.0.1)
        QString usuario;         // accepted login (none: AUTH always fails)
        QString senha;
        bool authSemTls = false; // offers AUTH on a plain connection too
        double atrasoS = 0;      // delay before answering the message's data
    };

    ServidorSmtp() = default;
    ~ServidorSmtp();
    ServidorSmtp(const ServidorSmtp &) = delete;
    ServidorSmtp &operator=(const ServidorSmtp &) = delete;

    // Starts the server; false and `erro` when it cannot (tools missing).
    bool inicia(const Opcoes &o, QString *erro);
    int porta() const { return m_porta; }
    // The certificate to trust (PEM), when started with TLS.
    QString certificado() const;

    // Messages accepted so far, in order.
    QList<QJsonObject> mensagens() const;
    // Connections opened so far (every client, whatever it did).
    int conexoes() const;
    // AUTH attempts so far ({"mecanismo", "tls", "ok"}).
    QList<QJsonObject> autenticacoes() const;

private:
    QTemporaryDir m_pasta;
    std::unique_ptr<QProcess> m_proc;
    int m_porta = 0;
};

// Random text for passwords made up by a test.
QString senhaAleatoria(int bytes = 12);

} // namespace rhtest
