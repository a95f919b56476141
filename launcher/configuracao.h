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
// release, beside the paths (group "1.0.0.0/Instalado"), so an older release
// is never installed again.
#include <QString>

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

    // Release last installed by this launcher for the module named `modulo`
    // (a file name); nothing when none was stored for that module.
    std::optional<quint64> releaseInstalada(const QString &modulo) const;
    bool gravarReleaseInstalada(const QString &modulo, quint64 release) const;

private:
    QString m_nome;
};

// What the installation file says (defaults when it is absent).
struct Instalacao
{
    QString chavePublica;     // absolute path of the public key file
    qint64 tamanhoMaximoModulo; // bytes
};
Instalacao lerInstalacao(const QString &caminhoLauncher);

// Public key file of this installation.
QString caminhoChavePublica(const QString &caminhoLauncher);

// Value of `chave` in the [General] part (or before any section) of an INI
// text, literally: trimmed, surrounding double quotes removed; the last one
// wins. Nothing when absent.
std::optional<QString> valorIni(const QByteArray &texto, const QString &chave);

} // namespace modl
