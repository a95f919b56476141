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
    // Approved and written whole, but the current module is in use (Windows
    // does not replace a running program): the copy waits beside it under
    // caminhoPendente() with its record, and a later start puts both in place.
    bool pendente = false;
    // The bytes read were not approved (`erro` says why): nothing installed.
    bool recusado = false;
    bool cancelado = false;
    QString erro;
};

// Streams the module into a temporary file in the destination's folder,
// digesting what it writes, and asks `aprovar`. Approved, the copy gets the
// new file's modification time and the execute permission, is flushed to disk
// and renamed to the waiting name beside the destination, and the record
// likewise; then both are put in place as concluirTroca() does (the module
// first: whatever happens between the renames, the record never names a
// release the installed module is not). A failure at any step leaves the
// destination and its record as they were; a destination in use leaves the
// copy waiting (`pendente`).
ResultadoCopia instalarModulo(const FonteModulo &modulo, const QString &destino, const Aprovar &aprovar,
                              Andamento *andamento = nullptr);

// Where an approved copy waits while the module at `destino` is in use; its
// record waits beside it (caminhoAssinatura() of this name).
QString caminhoPendente(const QString &destino);

struct ResultadoTroca
{
    enum class Estado {
        Nada,       // nothing waiting
        Trocado,    // the waiting copy is now the module; erro may tell of its record
        Aguardando, // the module is still in use: the copy keeps waiting
        Falhou      // erro; the module and the waiting copy are as they were
    };
    Estado estado = Estado::Nada;
    QString erro;
};

// Puts a copy waiting beside `destino` in its place, then its record beside
// it. A record left waiting alone is the end of a swap that was interrupted
// after the module: it is put in place too. The module at `destino` stays
// startable whatever fails.
ResultadoTroca concluirTroca(const QString &destino);

} // namespace modl
