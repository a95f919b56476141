#pragma once
// The time-clock list file: the active servants of a campus in fixed-width
// lines of 361 characters (a header line, then one line per servant, each
// followed by CR LF), read by the attendance system byte for byte.
//
// Used by the "GERA LISTA PARA PONTO" window and by `rhdesk-batch ponto`, so
// both write the same bytes. Text is normalised (NFC), CR/LF/TAB and other
// control characters become blanks, widths are counted in characters, and
// every character is written in Windows-1252 through our own table ("?" for
// what the code page cannot hold), so every line keeps its width.
#include "platform/report/rowsource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace rh {

// A refusal before anything is written, or a failed run (no file left behind).
class ErroPonto : public std::runtime_error
{
public:
    enum class Tipo { Recusa, Falha };
    ErroPonto(Tipo tipo, const QString &texto) : std::runtime_error(texto.toStdString()), m_tipo(tipo), m_texto(texto)
    {
    }
    Tipo tipo() const { return m_tipo; }
    QString texto() const { return m_texto; }

private:
    Tipo m_tipo;
    QString m_texto;
};

class ArquivoPonto
{
public:
    static constexpr int LARGURA = 361;
    static constexpr int LARGURA_MATRICULA = 7;

    // The servants of the campus :CODUNIDADE whose situation is "A" or "T", with
    // the columns the file is written from, ordered by registration number.
    static QString sql();
    // The names of sql()'s columns, in its order (for rows that come without them).
    static QStringList colunas();

    // One field: NFC, control characters as blanks, cut or padded with blanks to
    // `largura` characters, each character as one Windows-1252 byte.
    static QByteArray texto(const QVariant &valor, int largura);
    // Windows-1252 byte of a character ('?' when the code page has none).
    static char cp1252(char32_t c);

    static QByteArray cabecalho(); // with CR LF
    // The line of a servant whose registration number fits (with CR LF).
    static QByteArray linha(const report::Row &r);

    // Servants ("matrícula - nome") whose registration number does not fit its
    // seven-digit field.
    static QStringList matriculasLongas(report::RowSource &linhas);
    static QString mensagemMatriculasLongas(const QStringList &servidores);

    struct Resultado
    {
        QString caminho;      // absolute path
        int servidores = 0;   // lines written after the header
        int semMatricula = 0; // servants left out: no registration number
    };
    // Writes the file at `caminho` (replacing any file of that name only when
    // everything was written). `progresso` gets the number of servants written
    // so far after each line. Throws ErroPonto: Recusa when a registration
    // number does not fit (nothing written), Falha when the file cannot be
    // created or written (no file left behind).
    static Resultado gera(report::RowSource &linhas, const QString &caminho,
                          const std::function<void(int)> &progresso = {});

    // The same writing for rows that are handed over as they come (a COPY from the
    // server, say): the file is created at construction, each row given to linha(),
    // and conclui() puts it in place. Destroyed before conclui() (a failure, a refusal)
    // it leaves no file behind and the old one untouched. Throws as gera().
    class Escrita
    {
    public:
        Escrita(const QString &caminho, std::function<void(int)> progresso = {});
        ~Escrita();
        Escrita(const Escrita &) = delete;
        Escrita &operator=(const Escrita &) = delete;
        void linha(const report::Row &r);
        Resultado conclui();
        // Gives up: nothing is left behind.
        void descarta();

    private:
        struct Estado;
        std::unique_ptr<Estado> m;
    };

    // "ARQUIVO CRIADO COM SUCESSO", with the servants left out when there are any.
    static QString mensagemSucesso(const Resultado &r);
};

} // namespace rh
