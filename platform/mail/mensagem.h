#pragma once
// An e-mail message and its Internet form: addresses parsed and checked, headers
// in ASCII (RFC 2047 encoded words for anything else), a UTF-8 plain-text body in
// quoted-printable, CR LF line ends. Blind copies travel in the envelope only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace rh::mail {

// A message that cannot be built or sent; texto() is what the user may see (never a
// password).
class ErroEmail : public std::runtime_error
{
public:
    explicit ErroEmail(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

struct Endereco
{
    QString nome;  // display name (may be empty)
    QString email; // the bare address: local@domain, ASCII
    bool operator==(const Endereco &o) const { return nome == o.nome && email == o.email; }
};

// True for a bare address this program sends to: a dot-separated local part, '@', and a domain
// of at least two labels of letters, digits and hyphens.
bool enderecoValido(const QString &email);
// True when the text holds CR, LF or any other control character.
bool temControle(const QString &texto);

// Parses an address list in the usual form ("Nome <a@b.br>, c@d.br; \"Outro, Nome\" <e@f.br>").
// Throws ErroEmail naming the first entry that is not a valid address or holds a control
// character. An empty or blank text gives an empty list.
QList<Endereco> analisaLista(const QString &texto);
// One address (the sender); throws as above, and when the text holds more than one.
Endereco analisaEndereco(const QString &texto);

struct Mensagem
{
    Endereco remetente;
    QList<Endereco> para, cc, cco;
    QString assunto;
    QStringList corpo;            // lines, without line ends
    int prioridade = 2;           // 0 highest .. 4 lowest
    bool confirmacaoLeitura = false;
    QDateTime data;               // now when invalid
    QString idMensagem;           // generated when empty

    // Every address of the envelope (To, Cc, Bcc), each once, in that order.
    QStringList destinatarios() const;
    // Refuses a message that cannot be sent as is (no recipient, control characters in
    // the subject or in an address).
    void verifica() const;
    // The message as sent: headers and body with CR LF line ends. Calls verifica().
    QByteArray formata() const;
};

// "=?UTF-8?B?...?=" words (each at most 64 characters, folded with CR LF and a blank)
// for a text that is not plain printable ASCII; the text itself otherwise.
QByteArray codificaCabecalho(const QString &texto);
// Quoted-printable of UTF-8 lines, soft line breaks at 76 characters, CR LF between lines.
QByteArray quotedPrintable(const QStringList &linhas);

} // namespace rh::mail
