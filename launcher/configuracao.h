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
// launcher's folder).
#include <QString>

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

private:
    QString m_nome;
};

// Public key file of this installation.
QString caminhoChavePublica(const QString &caminhoLauncher);

} // namespace modl
