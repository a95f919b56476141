#pragma once
// Ed25519 detached signatures of module files (libsodium).
//
// Key and signature files are one line of Base64 text:
//   public key  32 bytes   (installation file beside the launcher)
//   secret key  64 bytes   (kept by whoever releases modules, owner-only)
//   signature   64 bytes   (module path + ".sig", published with the module)
#include <QByteArray>
#include <QString>

namespace modl {

// Ending of the signature file published beside a module.
inline QString extensaoAssinatura() { return QStringLiteral(".sig"); }
inline QString caminhoAssinatura(const QString &modulo) { return modulo + extensaoAssinatura(); }

// Outcome of a verification; `motivo` is shown to the user when it fails.
struct Verificacao
{
    bool ok = false;
    QString motivo;
    QByteArray conteudo; // the verified bytes (only when ok)
};

// Initialises libsodium once; false when the library cannot be used.
bool iniciaSodium();

// Reads a public key file; on failure returns an empty array and fills `motivo`.
QByteArray lerChavePublica(const QString &caminho, QString *motivo);

// Verifies `modulo` against its detached signature (modulo + ".sig") with the
// public key in `caminhoChave`. The file is read once, and the bytes that were
// verified are returned so the caller installs exactly those bytes.
Verificacao verificarModulo(const QString &modulo, const QString &caminhoChave);

// Pure check of bytes against a raw 64-byte signature and a raw 32-byte key.
bool assinaturaConfere(const QByteArray &conteudo, const QByteArray &assinatura, const QByteArray &chavePublica);

// Release tool side. Each returns an empty string on success, otherwise the reason.
// Creates a new key pair; refuses to overwrite existing files. The secret key file
// is readable and writable by its owner only.
QString gerarChaves(const QString &arquivoSecreto, const QString &arquivoPublico);
// Writes modulo + ".sig" with the secret key in `arquivoSecreto`.
QString assinarModulo(const QString &arquivoSecreto, const QString &modulo);

} // namespace modl
