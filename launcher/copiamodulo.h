#pragma once
// Installs a module over the current one, reading it once: every block read is
// digested and written to a temporary file beside the current module; only
// when the whole was read and approved (its size and digest are what the
// signature covers) does the copy take the current module's place.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace modl {

// The module as opened in the shared folder: read from this very open file
// (a file put in its place afterwards is another file), from its start.
struct FonteModulo
{
    QString origem;
    std::shared_ptr<QIODevice> fonte;
    QDateTime modificacao; // given to the installed copy
};

// What the copy reports to, and asks of, whoever follows it (another thread).
class Andamento
{
public:
    virtual ~Andamento() = default;
    // `bytes` more were read and written.
    virtual void avancou(qint64 bytes) = 0;
    // Asked between blocks: stop and leave everything as it was.
    virtual bool cancelado() const = 0;
    // Asked once, when everything is written and flushed, right before the
    // files are put in place: false stops there. After true the install is
    // not interrupted (it is a rename or two).
    virtual bool entrarNaInstalacao() = 0;
};

// After the last byte: `recusa` empty approves the bytes read (`tamanho`,
// `resumo`), and `registro` is the text kept beside the installed module
// (module + ".sig"), written in the same step; otherwise nothing is installed.
struct Aprovacao
{
    QString recusa;
    QByteArray registro;
};
using Aprovar = std::function<Aprovacao(qint64 tamanho, const QByteArray &resumo)>;

struct ResultadoCopia
{
    // Installed; `erro` may still tell of the record beside it not written.
    bool instalado = false;
    // The bytes read were not approved (`erro` says why): nothing installed.
    bool recusado = false;
    bool cancelado = false;
    QString erro;
};

// Streams the module into a temporary file in the destination's folder,
// digesting what it writes, and asks `aprovar`. Approved, the copy gets the
// new file's modification time and the execute permission, is flushed to disk
// and renamed over the destination, and the record beside it likewise (the
// module first: whatever happens between the two renames, the record never
// names a release the installed module is not). A failure at any step leaves
// the destination and its record as they were.
ResultadoCopia instalarModulo(const FonteModulo &modulo, const QString &destino, const Aprovar &aprovar,
                              Andamento *andamento = nullptr);

} // namespace modl
