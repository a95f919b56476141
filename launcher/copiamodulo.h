#pragma once
// Installs a verified module over the current one.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class QIODevice;

namespace modl {

// What is copied: the very file that passed the signature check (still open,
// so a file put in its place afterwards is never what gets installed), the
// size and digest that were checked, and the modification time to give the copy.
struct ModuloVerificado
{
    QString origem;
    std::shared_ptr<QIODevice> fonte;
    qint64 tamanho = 0;
    QByteArray resumo; // BLAKE2b-512 of the checked bytes
    QDateTime modificacao;
};

struct ResultadoCopia
{
    bool instalado = false;
    // The source no longer holds the checked bytes (rewritten in place since
    // the check): nothing was installed.
    bool conteudoMudou = false;
    QString erro;
};

// Streams the module into a temporary file in the destination's folder,
// digesting what it writes; only when size and digest equal the checked ones
// does it give the copy the new file's modification time and the execute
// permission, flush it to disk and rename it over the destination. A failure at
// any step leaves the destination as it was.
ResultadoCopia instalarModulo(const ModuloVerificado &modulo, const QString &destino);

} // namespace modl
