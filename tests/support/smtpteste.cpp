/*
 * Runs a Python SMTP server as a child process and reads back what it recorded. Starting it
 * optionally makes a certificate, launches the script and waits for the port number on its
 * standard output. From then on the temporary folder is the shared channel: the server is given
 * its path, and the query methods reread its files on each call, so they show the state at that
 * moment.
 */
#include "support/smtpteste.h"

#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace rhtest {

namespace {
QList<QJsonObject> linhasJson(const QString &caminho)
{
    QList<QJsonObject> r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // A file that ends in a newline splits into a last empty piece, which must not become an empty
    // object.
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (!l.trimmed().isEmpty())
            r << QJsonDocument::fromJson(l).object();
    }
    return r;
}
} // namespace

// Encodes random bytes with the URL-safe Base64 alphabet and no padding, so 12 bytes give 16
// characters.
QString senhaAleatoria(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

ServidorSmtp::~ServidorSmtp()
{
    if (m_proc) {
        // Waits after the kill so that the process has ended before the members go; the folder,
        // declared first, is removed last.
        m_proc->kill();
        m_proc->waitForFinished(3000);
    }
}

QString ServidorSmtp::certificado() const { return m_pasta.filePath(QStringLiteral("cert.pem")); }

// Returns true only once the port is known. `erro` must point to a string, since every failure
// path writes to it.
bool ServidorSmtp::inicia(const Opcoes &o, QString *erro)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) {
        *erro = QStringLiteral("python3 is not installed");
        return false;
    }
    QStringList args = {sourcePath(QStringLiteral("tests/support/smtpteste.py")), QStringLiteral("--pasta"),
                        m_pasta.path()};
    if (o.tls) {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            *erro = QStringLiteral("openssl is not installed");
            return false;
        }
        QProcess gera;
        // The key is written without a passphrase (-nodes), so nothing prompts for one. The
        // alternative names cover clients that connect by IP address or as localhost.
        gera.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                             QStringLiteral("-keyout"), m_pasta.filePath(QStringLiteral("chave.pem")),
                             QStringLiteral("-out"), certificado()});
        if (!gera.waitForFinished(60000) || gera.exitCode() != 0) {
            *erro = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(gera.readAllStandardError());
            return false;
        }
        args << QStringLiteral("--cert") << certificado() << QStringLiteral("--chave")
             << m_pasta.filePath(QStringLiteral("chave.pem"));
    }
    if (!o.usuario.isEmpty())
        args << QStringLiteral("--usuario") << o.usuario;
    if (o.authSemTls)
        args << QStringLiteral("--auth-sem-tls");
    if (o.atrasoS > 0)
        args << QStringLiteral("--atraso") << QString::number(o.atrasoS);
    m_proc = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, which keeps it out of the command line shown in
    // process listings.
    env.insert(QStringLiteral("SMTP_TESTE_SENHA"), o.senha);
    m_proc->setProcessEnvironment(env);
    m_proc->setProcessChannelMode(QProcess::SeparateChannels);
    m_proc->start(python, args);
    if (!m_proc->waitForStarted(10000)) {
        *erro = QStringLiteral("the SMTP test server did not start");
        return false;
    }
    // Output may arrive in pieces, so it is gathered until a newline, the end of the process or 20
    // seconds of silence.
    QByteArray linha;
    while (!linha.contains('\n') && m_proc->state() == QProcess::Running) {
        if (!m_proc->waitForReadyRead(20000))
            break;
        linha += m_proc->readAllStandardOutput();
    }
    // toInt() gives 0 for empty or non-numeric text, so the check below covers those too;
    // "40025\n" becomes 40025.
    m_porta = linha.trimmed().toInt();
    if (m_porta <= 0) {
        *erro = QStringLiteral("the SMTP test server did not report its port: ") +
                QString::fromLocal8Bit(m_proc->readAllStandardError());
        return false;
    }
    return true;
}

QList<QJsonObject> ServidorSmtp::mensagens() const
{
    QList<QJsonObject> r;
    // Numbering starts at 1 and the first file that can't be opened ends the list: with msg-1 and
    // msg-2 present, two messages return.
    for (int n = 1;; ++n) {
        QFile f(m_pasta.filePath(QStringLiteral("msg-%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        r << QJsonDocument::fromJson(f.readAll()).object();
    }
    return r;
}

int ServidorSmtp::conexoes() const
{
    QFile f(m_pasta.filePath(QStringLiteral("conexoes.log")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

QList<QJsonObject> ServidorSmtp::autenticacoes() const { return linhasJson(m_pasta.filePath(QStringLiteral("auth.log"))); }

} // namespace rhtest
