#pragma once
// Where the launcher keeps its settings.
//
// Per user: the two module paths, in the native settings store under
//   Software\Kelvo\<launcher file name without ".exe">\1.0.0.0\Config
// (the registry on Windows, ~/.config/Kelvo/<name>.conf elsewhere).
//
// Per installation (never per user): the public key that module signatures are
// checked against. By default the file "modulos.pub" beside the launcher; the
// optional installation file "<launcher name>.ini" beside the launcher may
// name another file with MODULE_PUBLIC_KEY (relative paths are taken from the
// launcher's folder), and may lower or raise the largest module accepted with
// MODULE_MAX_BYTES (default 2 GiB). Values are taken literally, to the end of
// the line: a path may hold commas.
//
// Per launcher, after a successful install: the module's name and signed
// release, beside the paths (group "1.0.0.0/Instalado"). It may only raise the
// floor that the installed module's own signature sets (see atualizacao.h).
//
// The user's store is read without waiting: where it is a file (every system
// but Windows), a file that is not a regular one (a named pipe, a device) is
// never opened, and the store reads as unusable. A value holding an unquoted
// comma is read whole, as written, never as a list.
#include <QString>

#include <chrono>
#include <optional>

namespace modl {

// Launcher name used in the key: the file name without a final ".exe".
QString nomeLauncher(const QString &caminhoLauncher);

class ConfigLauncher
{
public:
    explicit ConfigLauncher(const QString &caminhoLauncher);

    // Registry-style name of the key, for messages and documentation.
    QString chave() const;

    QString novo() const;     // "New": the module in the shared folder
    QString atual() const;    // "Old": the module on this computer
    bool confirmacao() const; // "Confirm"

    // Writes "New" and "Old" and "Confirm" = false. Returns false when the store
    // could not be written.
    bool gravar(const QString &novo, const QString &atual) const;

    // Why the user's store cannot be used (empty when it can): values then read
    // as empty and nothing is written.
    QString problemaDaLoja() const;

    // Release last installed by this launcher, as recorded for the module named
    // `modulo` (a file name).
    struct RegistroRelease
    {
        enum class Estado {
            Ausente,  // nothing recorded at all
            Valido,   // a release recorded for this very module
            Invalido  // something recorded that cannot be used: see motivo
        };
        Estado estado = Estado::Ausente;
        quint64 release = 0;
        QString motivo;
    };
    RegistroRelease registroRelease(const QString &modulo) const;
    bool gravarReleaseInstalada(const QString &modulo, quint64 release) const;

private:
    QString m_nome;
};

// What the installation file says (defaults when it is absent).
struct Instalacao
{
    QString chavePublica;     // absolute path of the public key file
    qint64 tamanhoMaximoModulo; // bytes
    // MODULE_TIMEOUT_SECONDS: how long the update may go without progress
    // (nothing read, nothing written) before the current module is started instead.
    std::chrono::milliseconds prazoSemProgresso;
};
constexpr std::chrono::milliseconds prazoSemProgressoPadrao{60'000};
Instalacao lerInstalacao(const QString &caminhoLauncher);

// Public key file of this installation.
QString caminhoChavePublica(const QString &caminhoLauncher);

// Value of `chave` in the section `secao` of an INI text ([General] also takes
// the lines before any section), literally: trimmed, surrounding double quotes
// removed; the last one wins. Nothing when absent.
std::optional<QString> valorIni(const QByteArray &texto, const QString &chave,
                                const QString &secao = QStringLiteral("General"));

} // namespace modl
