/*
 * Sends a message by SMTP through libcurl, either blocking the caller or on a worker thread. The
 * blocking function checks server and port, builds the whole message in memory, then lets libcurl
 * pull the bytes through one callback while another ends the transfer on a cancel or when the
 * total time is spent. A failure leaves it as an ErroEmail with text for the user. The threaded
 * class runs that same function, passes its stages on as a signal, and keeps the outcome in a
 * shared pair that is read once the thread has finished.
 */
#include "platform/mail/smtp.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>

namespace rh::mail {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

void iniciaCurl()
{
    // call_once makes concurrent first callers wait until the global set-up is done, so no handle
    // is created before it.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Upload state for le(): pos counts the bytes already handed over, and etapa points at the
// caller's function, which must outlive the transfer.
struct Leitura
{
    QByteArray dados;
    qsizetype pos = 0;
    const std::function<void(Etapa)> *etapa = nullptr;
    bool comecou = false;
};

// Copies the next piece, at most tamanho * n bytes. With 40000 bytes left and room for 16384,
// successive calls return 16384, 16384, 7232 and then 0, which tells libcurl the message is
// complete.
size_t le(char *buffer, size_t tamanho, size_t n, void *userdata)
{
    auto *l = static_cast<Leitura *>(userdata);
    if (!l->comecou) {
        l->comecou = true;
        if (l->etapa && *l->etapa)
            (*l->etapa)(Etapa::Enviando);
    }
    const size_t resta = size_t(l->dados.size() - l->pos);
    const size_t m = std::min(resta, tamanho * n);
    memcpy(buffer, l->dados.constData() + l->pos, m);
    l->pos += qsizetype(m);
    return m;
}

// A cancel and a spent time limit both abort with the same libcurl code; esgotado records that it
// was the time limit.
struct Controle
{
    const std::atomic_bool *cancelar = nullptr;
    QElapsedTimer relogio;
    qint64 limiteMs = 0;
    bool esgotado = false;
};

// libcurl reports progress at least once a second, also while it waits for an answer and
// while it says goodbye (QUIT) on a connection it does not keep: the one place where
// both a cancel and the total time-out hold whatever the server does.
int progresso(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *c = static_cast<Controle *>(userdata);
    if (c->cancelar && c->cancelar->load())
        return 1;
    if (c->relogio.elapsed() >= c->limiteMs) {
        c->esgotado = true;
        return 1;
    }
    return 0;
}

// A host name or an address literal; anything else could change the URL's meaning.
bool servidorValido(const QString &h)
{
    // One leading character, up to 251 in the middle and one trailing give at most 253; a slash,
    // '@' or colon is refused. IPv6 literals must come in brackets, which keeps their colons apart
    // from the port's.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]{0,251}[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return nome.match(h).hasMatch() || ipv6.match(h).hasMatch();
}

// Prefers the detail libcurl left in the buffer and falls back to its generic text for the code;
// only some of the cases show that detail.
QString textoDoErro(CURLcode c, const char *buffer, const ConfigSmtp &cfg)
{
    const QString onde = QStringLiteral("%1:%2").arg(cfg.servidor).arg(cfg.porta);
    QString detalhe = QString::fromUtf8(buffer).trimmed();
    if (detalhe.isEmpty())
        detalhe = QString::fromUtf8(curl_easy_strerror(c));
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return s("Servidor de email %1 não encontrado.").arg(cfg.servidor);
    case CURLE_COULDNT_CONNECT:
        return s("Não foi possível conectar ao servidor de email %1 (servidor fora do ar ou porta errada).").arg(onde);
    case CURLE_OPERATION_TIMEDOUT:
        return s("O servidor de email %1 não respondeu a tempo.").arg(onde);
    case CURLE_USE_SSL_FAILED:
        return s("O servidor de email %1 não oferece conexão criptografada (STARTTLS); a senha não foi "
                 "enviada.")
            .arg(onde);
    case CURLE_LOGIN_DENIED:
        return s("O servidor de email %1 recusou a conta ou a senha.").arg(onde);
    case CURLE_PEER_FAILED_VERIFICATION:
        return s("O certificado do servidor de email %1 não é confiável; nada foi enviado.").arg(onde);
    case CURLE_SSL_CACERT_BADFILE:
        return s("O arquivo de certificados (SMTP_CA_FILE) não pôde ser lido.");
    case CURLE_SSL_CONNECT_ERROR:
        return s("Não foi possível estabelecer a conexão segura com o servidor de email %1: %2").arg(onde, detalhe);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return s("A conexão com o servidor de email %1 foi interrompida: %2").arg(onde, detalhe);
    case CURLE_ABORTED_BY_CALLBACK:
        return s("Envio do email cancelado.");
    default:
        return s("Falha no envio do email (%1): %2").arg(onde, detalhe);
    }
}

// Owns the recipient list: libcurl keeps only the pointer, so the list must live until the
// transfer ends, and it is freed on a throw too.
struct Lista
{
    curl_slist *l = nullptr;
    ~Lista() { curl_slist_free_all(l); }
};

struct Curl
{
    CURL *c = curl_easy_init();
    ~Curl() { curl_easy_cleanup(c); }
};

} // namespace

// Blocks until the server has taken the message or an ErroEmail is thrown. Stages are reported on
// the calling thread, and Terminado comes only after success.
void enviaSmtp(const ConfigSmtp &cfg, const Mensagem &mensagem, const std::atomic_bool *cancelar,
               const std::function<void(Etapa)> &etapa)
{
    iniciaCurl();
    const QString servidor = cfg.servidor.trimmed();
    if (!servidorValido(servidor))
        throw ErroEmail(s("Servidor de email inválido: %1").arg(servidor));
    if (cfg.porta <= 0 || cfg.porta > 65535)
        throw ErroEmail(s("Porta do servidor de email inválida: %1").arg(cfg.porta));
    Leitura leitura;
    // Formatting also verifies the message, so one that cannot be sent throws here, before any
    // connection is opened.
    leitura.dados = mensagem.formata();
    leitura.etapa = &etapa;
    // The envelope includes the blind copies, which the formatted headers leave out.
    const QStringList rcpt = mensagem.destinatarios();

    Curl curl;
    if (!curl.c)
        throw ErroEmail(s("Não foi possível iniciar o envio de email."));
    CURL *c = curl.c;
    // Port 465 speaks TLS from the first byte; any other starts plain and upgrades.
    const QByteArray url = (cfg.porta == 465 ? "smtps://" : "smtp://") + servidor.toLatin1() + ':' +
                           QByteArray::number(cfg.porta);
    char erro[CURL_ERROR_SIZE] = {0};
    Lista destinos;
    for (const QString &r : rcpt)
        destinos.l = curl_slist_append(destinos.l, ('<' + r.toLatin1() + '>').constData());
    const QByteArray de = '<' + mensagem.remetente.email.toLatin1() + '>';
    const QByteArray conta = cfg.conta.toUtf8();
    const QByteArray senha = cfg.senha.toUtf8();
    const QByteArray ca = cfg.arquivoCA.toLocal8Bit();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // Keeps libcurl from using signals for its time-outs, which matters because this also runs on
    // a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads a zero here as its default or no limit, hence the minimum of one second.
    // Connecting never gets more than the total: 60 s to connect with 30 s in all gives 30000 ms.
    const long totalMs = long(std::max(1, cfg.tempoTotalS)) * 1000L;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(totalMs, long(std::max(1, cfg.tempoConexaoS)) * 1000L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::clamp(cfg.tempoRespostaS, 1, cfg.tempoTotalS)));
    // The connection ends inside the exchange, while the progress check still runs: a
    // connection kept for reuse would say QUIT at clean-up with libcurl's own 120 s wait.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    // No password over a plain connection: with a login, encryption is required.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(cfg.autentica ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // Two separate checks: the certificate must chain to a known authority, and it must be issued
    // for this host name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (cfg.autentica) {
        curl_easy_setopt(c, CURLOPT_USERNAME, conta.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos.l);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, le);
    curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(leitura.dados.size()));
    // Without this libcurl never calls progresso(), and a cancel would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    Controle controle;
    controle.cancelar = cancelar;
    controle.limiteMs = totalMs;
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &controle);

    if (etapa)
        etapa(Etapa::Conectando);
    // Started just before the transfer, so time spent in the caller's stage function above does
    // not count against the limit.
    controle.relogio.start();
    const CURLcode r = curl_easy_perform(c);
    // Reports the time-out as such instead of as a cancel; if the user has cancelled as well, the
    // cancel wins.
    if (r == CURLE_ABORTED_BY_CALLBACK && controle.esgotado && !(cancelar && cancelar->load()))
        throw ErroEmail(textoDoErro(CURLE_OPERATION_TIMEDOUT, "", cfg));
    if (r != CURLE_OK)
        throw ErroEmail(textoDoErro(r, erro, cfg));
    if (etapa)
        etapa(Etapa::Terminado);
}

// Etapa must be a registered type to travel in a queued signal from the worker to a receiver on
// another thread.
EnvioEmail::EnvioEmail(QObject *parent) : QObject(parent) { qRegisterMetaType<rh::mail::Etapa>(); }

// The worker uses this object's flag and signals, so the destructor asks it to stop and blocks
// until it has.
EnvioEmail::~EnvioEmail()
{
    if (m_thread) {
        m_cancelar = true;
        m_thread->wait();
        delete m_thread;
    }
}

// Returns false while an earlier send is still held in m_thread. The worker gets its own copies of
// the settings and the message, so the caller may change or drop them at once.
bool EnvioEmail::inicia(const ConfigSmtp &config, const Mensagem &mensagem)
{
    if (m_thread)
        return false;
    iniciaCurl();
    m_cancelar = false;
    // Held by both lambdas; the worker writes it before finishing and the handler reads it
    // afterwards, so it needs no lock.
    auto resultado = std::make_shared<std::pair<bool, QString>>(false, QString());
    m_thread = QThread::create([this, config, mensagem, resultado] {
        try {
            enviaSmtp(config, mensagem, &m_cancelar, [this](Etapa e) { Q_EMIT etapa(e); });
            resultado->first = true;
        } catch (const ErroEmail &e) {
            resultado->second = e.texto();
        } catch (const std::exception &e) {
            // Nothing derived from std::exception may leave the thread function, as that would end
            // the program.
            resultado->second = QString::fromUtf8(e.what());
        }
    });
    QThread *t = m_thread;
    // With this object as context, the handler runs on its thread, not the worker's. m_thread is
    // cleared before terminou is emitted, so a slot may start the next send directly.
    connect(t, &QThread::finished, this, [this, t, resultado] {
        if (m_thread == t) {
            m_thread = nullptr;
            t->deleteLater();
        }
        Q_EMIT terminou(resultado->first, resultado->second);
    });
    t->start();
    return true;
}

} // namespace rh::mail
