#include "launcher/assinatura.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace modl {

namespace {

// Largest text file we accept as key or signature (the encodings are < 100 bytes).
constexpr qint64 tamanhoMaximoTexto = 4096;

// Reads a small text file. On failure `erro` holds the reason, empty when the
// file does not exist.
bool lerTexto(const QString &caminho, QByteArray *saida, QString *erro)
{
    QFile f(caminho);
    if (!f.exists()) {
        erro->clear();
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = f.errorString();
        return false;
    }
    *saida = f.read(tamanhoMaximoTexto);
    return true;
}

// Decodes one line of Base64 into exactly `tamanho` bytes; empty on any error.
QByteArray decodificar(const QByteArray &texto, qsizetype tamanho)
{
    const auto r = QByteArray::fromBase64Encoding(texto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != tamanho)
        return {};
    return r.decoded;
}

QString gravarTexto(const QString &caminho, const QByteArray &conteudo, QFileDevice::Permissions permissoes)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(caminho, f.errorString());
    if (!f.setPermissions(permissoes))
        return QStringLiteral("%1: não foi possível ajustar as permissões").arg(caminho);
    f.write(conteudo);
    f.write("\n");
    if (!f.commit())
        return QStringLiteral("%1: %2").arg(caminho, f.errorString());
    return {};
}

} // namespace

bool iniciaSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray lerChavePublica(const QString &caminho, QString *motivo)
{
    QByteArray texto;
    QString erro;
    if (!lerTexto(caminho, &texto, &erro)) {
        *motivo = erro.isEmpty()
            ? QStringLiteral("chave pública da instalação não encontrada (%1)").arg(caminho)
            : QStringLiteral("chave pública da instalação ilegível: %1 (%2)").arg(erro, caminho);
        return {};
    }
    const QByteArray chave = decodificar(texto, crypto_sign_PUBLICKEYBYTES);
    if (chave.isEmpty())
        *motivo = QStringLiteral("chave pública da instalação com formato inválido (%1)").arg(caminho);
    return chave;
}

bool assinaturaConfere(const QByteArray &conteudo, const QByteArray &assinatura, const QByteArray &chavePublica)
{
    if (!iniciaSodium() || assinatura.size() != crypto_sign_BYTES || chavePublica.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char *>(conteudo.constData()),
                                       static_cast<unsigned long long>(conteudo.size()),
                                       reinterpret_cast<const unsigned char *>(chavePublica.constData()))
        == 0;
}

Verificacao verificarModulo(const QString &modulo, const QString &caminhoChave)
{
    Verificacao v;
    if (!iniciaSodium()) {
        v.motivo = QStringLiteral("biblioteca de assinaturas indisponível");
        return v;
    }
    const QByteArray chave = lerChavePublica(caminhoChave, &v.motivo);
    if (chave.isEmpty())
        return v;

    const QString arquivoAssinatura = caminhoAssinatura(modulo);
    QByteArray texto;
    QString erro;
    if (!lerTexto(arquivoAssinatura, &texto, &erro)) {
        v.motivo = erro.isEmpty()
            ? QStringLiteral("arquivo de assinatura não encontrado (%1)").arg(arquivoAssinatura)
            : QStringLiteral("arquivo de assinatura ilegível: %1 (%2)").arg(erro, arquivoAssinatura);
        return v;
    }
    const QByteArray assinatura = decodificar(texto, crypto_sign_BYTES);
    if (assinatura.isEmpty()) {
        v.motivo = QStringLiteral("arquivo de assinatura com formato inválido (%1)").arg(arquivoAssinatura);
        return v;
    }

    QFile f(modulo);
    if (!f.open(QIODevice::ReadOnly)) {
        v.motivo = QStringLiteral("não foi possível ler o arquivo (%1)").arg(f.errorString());
        return v;
    }
    QByteArray conteudo = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        v.motivo = QStringLiteral("não foi possível ler o arquivo (%1)").arg(f.errorString());
        return v;
    }
    if (!assinaturaConfere(conteudo, assinatura, chave)) {
        v.motivo = QStringLiteral("a assinatura não confere com o arquivo nem com a chave pública da instalação");
        return v;
    }
    v.ok = true;
    v.conteudo = std::move(conteudo);
    return v;
}

QString gerarChaves(const QString &arquivoSecreto, const QString &arquivoPublico)
{
    if (!iniciaSodium())
        return QStringLiteral("libsodium não pôde ser iniciada");
    for (const QString &c : {arquivoSecreto, arquivoPublico}) {
        if (QFileInfo::exists(c))
            return QStringLiteral("%1 já existe; não será sobrescrito").arg(c);
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    QByteArray skTexto = QByteArray::fromRawData(reinterpret_cast<const char *>(sk), sizeof sk).toBase64();
    sodium_memzero(sk, sizeof sk);
    QString erro = gravarTexto(arquivoSecreto, skTexto, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sodium_memzero(skTexto.data(), static_cast<size_t>(skTexto.size()));
    if (!erro.isEmpty())
        return erro;
    const QByteArray pkTexto = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64();
    return gravarTexto(arquivoPublico, pkTexto,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
}

QString assinarModulo(const QString &arquivoSecreto, const QString &modulo)
{
    if (!iniciaSodium())
        return QStringLiteral("libsodium não pôde ser iniciada");
    QByteArray texto;
    QString erro;
    if (!lerTexto(arquivoSecreto, &texto, &erro))
        return erro.isEmpty() ? QStringLiteral("chave secreta não encontrada (%1)").arg(arquivoSecreto)
                              : QStringLiteral("chave secreta ilegível: %1 (%2)").arg(erro, arquivoSecreto);
    QByteArray sk = decodificar(texto, crypto_sign_SECRETKEYBYTES);
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    if (sk.isEmpty())
        return QStringLiteral("chave secreta com formato inválido (%1)").arg(arquivoSecreto);

    QFile f(modulo);
    if (!f.open(QIODevice::ReadOnly)) {
        sodium_memzero(sk.data(), static_cast<size_t>(sk.size()));
        return QStringLiteral("%1: %2").arg(modulo, f.errorString());
    }
    const QByteArray conteudo = f.readAll();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(conteudo.constData()),
                         static_cast<unsigned long long>(conteudo.size()),
                         reinterpret_cast<const unsigned char *>(sk.constData()));
    sodium_memzero(sk.data(), static_cast<size_t>(sk.size()));
    const QByteArray sigTexto = QByteArray(reinterpret_cast<const char *>(sig), sizeof sig).toBase64();
    return gravarTexto(caminhoAssinatura(modulo), sigTexto,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
}

} // namespace modl
