#pragma once
// Installs a verified module over the current one.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace modl {

// What is copied: the bytes that passed the signature check and the
// modification time of the new file they were read from.
struct ModuloVerificado
{
    QString origem;
    QByteArray conteudo;
    QDateTime modificacao;
};

// Writes the module into a temporary file in the destination's folder, gives it
// the new file's modification time and the execute permission, flushes it to
// disk and renames it over the destination. A failure at any step leaves the
// destination as it was. Returns an empty string on success, else the reason.
QString instalarModulo(const ModuloVerificado &modulo, const QString &destino);

} // namespace modl
