#pragma once
// Signatures of module releases (libsodium).
//
// A signature binds three things: the module's file name, a release number
// and the module's bytes. The bytes are read as a stream into a BLAKE2b-512
// digest (crypto_generichash), so memory stays flat whatever the module's
// size; Ed25519 (crypto_sign_detached) signs the message
//
//   "modsign/ed25519-blake2b/1" NUL
//   u32 big-endian  length of the name in UTF-8 bytes
//   the name in UTF-8
//   u64 big-endian  release
//   u64 big-endian  size of the module in bytes
//   64 bytes        BLAKE2b-512 of the module's bytes (no key)
//
// Key files are one line of Base64 (32-byte public key, 64-byte secret key).
// The signature file (module path + ".sig") is UTF-8 text of three lines:
//
//   module=<file name of the module>
//   release=<decimal number, 1 or more, below 2^64-1>
//   signature=<Base64 of the 64-byte signature>
//
// Beside an installed module the launcher keeps the same text with two more
// lines, the size and digest the signature covers, so the installed release
// can be verified without reading the module again:
//
//   size=<decimal number of bytes>
//   blake2b=<Base64 of the 64-byte digest>
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QIODevice;

namespace modl {

// Ending of the signature file published beside a module.
inline QString extensaoAssinatura() { return QStringLiteral(".sig"); }
inline QString caminhoAssinatura(const QString &modulo) { return modulo + extensaoAssinatura(); }

// Key and signature files are a few dozen bytes; anything larger is refused
// unread.
constexpr qint64 tamanhoMaximoTexto = 4096;
// Modules larger than this are refused unread unless the installation says
// otherwise.
constexpr qint64 tamanhoMaximoModuloPadrao = qint64(2) * 1024 * 1024 * 1024;

// A file opened for reading. Only regular files are opened: the check is made
// on the open descriptor (opened without blocking, then fstat), so a named
// pipe or device never stalls the caller, and what was checked is what is read.
struct ArquivoAberto
{
    std::shared_ptr<QFile> arquivo; // null when refused
    qint64 tamanho = 0;
    QDateTime modificacao; // of the open file, to the millisecond
    bool existe = false;   // false: the file (or a symlink's target) is missing
};
// Opens `caminho` when it is a regular file of at most `limite` bytes; otherwise
// `motivo` says why (without the path).
ArquivoAberto abrirArquivoComum(const QString &caminho, qint64 limite, QString *motivo);

// Streaming BLAKE2b-512 digest.
class Resumo
{
public:
    Resumo();
    ~Resumo();
    Resumo(const Resumo &) = delete;
    Resumo &operator=(const Resumo &) = delete;
    void acrescentar(const char *dados, qint64 tamanho);
    QByteArray final();

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
constexpr int tamanhoResumo = 64;

// Reads `fonte` from its start to its end through the digest. Returns false
// (with `erro`) on a read error.
bool resumirFonte(QIODevice &fonte, QByteArray *resumo, qint64 *tamanho, QString *erro);

// What a signature file carries.
struct Assinatura
{
    QString modulo;       // file name of the module it was made for
    quint64 release = 0;  // release number, 1 or more
    QByteArray bytes;     // 64-byte Ed25519 signature
    // Only in the record kept beside an installed module: what was signed.
    qint64 tamanho = -1;
    QByteArray resumo;
};
// A release no later release could exceed; never signed, never installed.
constexpr quint64 releaseSemSucessora = ~quint64(0);

enum class FormaAssinatura {
    Publicada, // module, release, signature (the file in the shared folder)
    Instalada  // the same plus size and digest (the record beside the installed module)
};
// Strict reading of a signature file's text; false with `motivo` when malformed.
bool lerTextoAssinatura(const QByteArray &texto, Assinatura *saida, QString *motivo,
                        FormaAssinatura forma = FormaAssinatura::Publicada);
QByteArray textoAssinatura(const Assinatura &a);
// Whether `a` is the trusted key's signature of its module name, release, `tamanho`
// bytes and `resumo`.
bool assinaturaConfere(const Assinatura &a, qint64 tamanho, const QByteArray &resumo, const QByteArray &chave);

// Reads and parses a signature file (small, regular, read without waiting).
struct AssinaturaLida
{
    bool ok = false;
    bool existe = false; // false: no file at that path
    QString motivo;      // when not ok, with the file's path
    Assinatura assinatura;
};
AssinaturaLida lerArquivoAssinatura(const QString &caminho, FormaAssinatura forma = FormaAssinatura::Publicada);
// The message that is signed (see above).
QByteArray mensagemAssinada(const QString &modulo, quint64 release, qint64 tamanho, const QByteArray &resumo);
// A release number as written by people: decimal digits only, 1 or more.
std::optional<quint64> lerRelease(const QString &texto);

inline QString textoAssinaturaNaoConfere()
{
    return QStringLiteral("a assinatura não confere com o arquivo nem com a chave pública da instalação");
}

// Initialises libsodium once; false when the library cannot be used.
bool iniciaSodium();

// Reads a public key file; on failure returns an empty array and fills `motivo`.
QByteArray lerChavePublica(const QString &caminho, QString *motivo);

// Refusals decided on the signature alone: made for another file name than
// `modulo`'s, or for a release not greater than `piso`. Empty when neither.
QString recusaDaAssinatura(const Assinatura &a, const QString &modulo, std::optional<quint64> piso);

struct LimitesVerificacao
{
    qint64 tamanhoMaximo = tamanhoMaximoModuloPadrao;
    // The release this launcher last installed for this module; a signature
    // must carry a greater one. Nothing stored: any release is accepted.
    std::optional<quint64> releaseInstalada;
};

// Outcome of a verification; `motivo` is shown to the user when it fails.
struct Verificacao
{
    bool ok = false;
    QString motivo;
    // From the signature file, once it could be read.
    QString modulo;
    quint64 release = 0;
    // Only when ok: the checked file, still open, so the caller installs these
    // very bytes (a file put in its place afterwards is another file).
    std::shared_ptr<QFile> arquivo;
    qint64 tamanho = 0;
    QByteArray resumo;
    QDateTime modificacao;
};

// Verifies `modulo` against its signature (modulo + ".sig") with the public key
// in `caminhoChave`: the signature must be for this file name, for a release
// greater than the installed one, and match the bytes under that key.
Verificacao verificarModulo(const QString &modulo, const QString &caminhoChave, const LimitesVerificacao &limites = {});

// Release tool side. Each returns an empty string on success, otherwise the reason.
// Creates a new key pair; refuses to overwrite existing files. The secret key file
// is readable and writable by its owner only.
QString gerarChaves(const QString &arquivoSecreto, const QString &arquivoPublico);
// Writes modulo + ".sig" for the module's file name, `release` and content.
// Refuses an empty module and the release no later one could exceed.
QString assinarModulo(const QString &arquivoSecreto, const QString &modulo, quint64 release);

} // namespace modl
