/*
 * Turns typed address lists into checked addresses, and a message into the bytes to send. On the
 * way in, analisaLista() splits the text, analisaItem() separates name from address and
 * enderecoValido() accepts or refuses the address. On the way out, Mensagem::formata() first runs
 * verifica(), then builds the headers through frase() and codificaCabecalho() and the body through
 * quotedPrintable(). Later steps count on that check: addresses are converted to Latin-1 without
 * loss because only ASCII ones pass. Refusals are thrown as ErroEmail, and no state is kept
 * between calls.
 */
#include "platform/mail/mensagem.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

namespace rh::mail {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Tells whether a character may stand unquoted in a name or local part. The range test comes first
// because isLetterOrNumber() also accepts accented letters; after it only ASCII ones remain. The
// dot is left out, so enderecoValido() admits it separately and a name such as "J. Silva" gets
// quoted.
bool atomo(QChar c)
{
    if (c.unicode() > 0x7e || c.unicode() <= 0x20)
        return false;
    if (c.isLetterOrNumber())
        return true;
    return QStringLiteral("!#$%&'*+/=?^_`{|}~-").contains(c);
}

bool rotuloDeDominio(const QString &r)
{
    if (r.isEmpty() || r.size() > 63 || r.startsWith(QLatin1Char('-')) || r.endsWith(QLatin1Char('-')))
        return false;
    for (QChar c : r) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool asciiImprimivel(const QString &t)
{
    for (QChar c : t) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// A display name as a header phrase: as is when it is made of atoms, quoted when it
// holds specials, encoded words when it is not ASCII.
QByteArray frase(const QString &nome)
{
    // "=?" is made of valid atom characters, but a mail reader would take it for the start of an
    // encoded word, so such a name is encoded even when it is plain ASCII.
    if (!asciiImprimivel(nome) || nome.contains(QStringLiteral("=?")))
        return codificaCabecalho(nome);
    bool simples = true;
    for (QChar c : nome) {
        if (!atomo(c) && c != QLatin1Char(' '))
            simples = false;
    }
    if (simples)
        return nome.toLatin1();
    QString q = nome;
    // Backslashes are doubled before quotes are escaped; in the other order the backslashes added
    // for the quotes would be doubled as well.
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + q.toLatin1() + '"';
}

QByteArray formataEndereco(const Endereco &e)
{
    const QString nome = e.nome.trimmed();
    if (nome.isEmpty())
        return e.email.toLatin1();
    return frase(nome) + " <" + e.email.toLatin1() + '>';
}

QByteArray formataLista(const QList<Endereco> &lista)
{
    QByteArrayList partes;
    for (const Endereco &e : lista)
        partes << formataEndereco(e);
    // One address per folded line keeps every line short whatever the list's length.
    return partes.join(",\r\n ");
}

// Undoes the quoting of a display name: the outer quotes go and each backslash yields to the
// character after it. Text without a quote at both ends is only trimmed.
QString semAspas(QString t)
{
    t = t.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        t = t.mid(1, t.size() - 2);
        QString r;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('\\') && i + 1 < t.size())
                ++i;
            r += t[i];
        }
        return r.trimmed();
    }
    return t;
}

Endereco analisaItem(const QString &item)
{
    const QString t = item.trimmed();
    // The angle bracket outside quotes starts the address.
    bool aspas = false;
    qsizetype abre = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Inside quotes a backslash protects the next character, so an escaped quote does not end
        // the quoted part.
        if (c == QLatin1Char('\\') && aspas) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (c == QLatin1Char('<') && !aspas) {
            abre = i;
            break;
        }
    }
    Endereco e;
    if (abre >= 0) {
        const qsizetype fecha = t.indexOf(QLatin1Char('>'), abre);
        if (fecha < 0 || !t.mid(fecha + 1).trimmed().isEmpty())
            throw ErroEmail(s("Endereço de email inválido: %1").arg(t));
        e.nome = semAspas(t.left(abre));
        e.email = t.mid(abre + 1, fecha - abre - 1).trimmed();
    } else {
        e.email = t;
    }
    if (!enderecoValido(e.email))
        throw ErroEmail(s("Endereço de email inválido: %1").arg(t));
    return e;
}

// Builds the header date with its offset from UTC, taken in minutes: -180 gives "-0300" and 330
// gives "+0530". The C locale keeps day and month names in English whatever the user's language.
QByteArray dataRfc5322(const QDateTime &quando)
{
    const QDateTime d = quando.isValid() ? quando : QDateTime::currentDateTime();
    const int desloc = d.offsetFromUtc() / 60;
    const int abs = std::abs(desloc);
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(desloc < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(abs / 60, 2, 10, QLatin1Char('0'))
                             .arg(abs % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(d, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') + zona)
        .toLatin1();
}

} // namespace

bool temControle(const QString &texto)
{
    for (QChar c : texto) {
        const ushort u = c.unicode();
        // Besides the ASCII controls, tab included, this catches DEL, the 0x80 to 0x9f range and
        // the Unicode line and paragraph separators.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

bool enderecoValido(const QString &email)
{
    if (email.size() > 254 || temControle(email))
        return false;
    const qsizetype arroba = email.lastIndexOf(QLatin1Char('@'));
    // The first and last '@' must be the same one and must not open the text; an empty text fails
    // here with -1.
    if (arroba <= 0 || arroba != email.indexOf(QLatin1Char('@')))
        return false;
    const QString local = email.left(arroba);
    const QString dominio = email.mid(arroba + 1);
    if (local.size() > 64 || local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) ||
        local.contains(QStringLiteral("..")))
        return false;
    for (QChar c : local) {
        if (!atomo(c) && c != QLatin1Char('.'))
            return false;
    }
    const QStringList rotulos = dominio.split(QLatin1Char('.'));
    // At least two labels are needed, so "ana@localhost" is refused.
    if (rotulos.size() < 2 || dominio.size() > 253)
        return false;
    for (const QString &r : rotulos) {
        if (!rotuloDeDominio(r))
            return false;
    }
    return true;
}

QList<Endereco> analisaLista(const QString &texto)
{
    if (temControle(texto))
        throw ErroEmail(s("A lista de endereços contém caracteres de controle."));
    QList<Endereco> lista;
    QString atual;
    bool aspas = false;
    int angulo = 0;
    auto fecha = [&] {
        if (!atual.trimmed().isEmpty())
            lista << analisaItem(atual);
        atual.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas && c == QLatin1Char('\\') && i + 1 < texto.size()) {
            // Both characters of the pair are kept, since analisaItem() and semAspas() interpret
            // the escape themselves.
            atual += c;
            atual += texto[++i];
            continue;
        }
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char('<'))
            ++angulo;
        else if (!aspas && c == QLatin1Char('>'))
            angulo = std::max(0, angulo - 1);
        else if (!aspas && angulo == 0 && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            fecha();
            continue;
        }
        atual += c;
    }
    // A quote left open would have swallowed the separators after it, so the text is refused
    // instead of being read as one entry.
    if (aspas)
        throw ErroEmail(s("Endereço de email inválido: %1").arg(atual.trimmed()));
    // The last entry has no separator after it and is closed here.
    fecha();
    return lista;
}

Endereco analisaEndereco(const QString &texto)
{
    const QList<Endereco> l = analisaLista(texto);
    if (l.size() != 1)
        throw ErroEmail(s("Informe um único endereço de email: %1").arg(texto.trimmed()));
    return l.first();
}

QStringList Mensagem::destinatarios() const
{
    QStringList r;
    QSet<QString> vistos;
    for (const QList<Endereco> *l : {&para, &cc, &cco}) {
        for (const Endereco &e : *l) {
            if (vistos.contains(e.email.toLower()))
                continue;
            vistos.insert(e.email.toLower());
            r << e.email;
        }
    }
    return r;
}

void Mensagem::verifica() const
{
    if (!enderecoValido(remetente.email) || temControle(remetente.nome))
        throw ErroEmail(s("Endereço do remetente inválido: %1").arg(remetente.email));
    if (temControle(assunto))
        throw ErroEmail(s("O assunto contém caracteres de controle."));
    for (const QList<Endereco> *l : {&para, &cc, &cco}) {
        for (const Endereco &e : *l) {
            if (!enderecoValido(e.email) || temControle(e.nome))
                throw ErroEmail(s("Endereço de email inválido: %1").arg(e.email));
        }
    }
    if (destinatarios().isEmpty())
        throw ErroEmail(s("Nenhum destinatário informado."));
}

QByteArray Mensagem::formata() const
{
    verifica();
    static const char *const nomesPrioridade[] = {"Highest", "High", "Normal", "Low", "Lowest"};
    // The clamp keeps the index inside the five names, and the header counts from 1: the default 2
    // is sent as "3 (Normal)".
    const int p = std::clamp(prioridade, 0, 4);
    QString id = idMensagem;
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') +
             remetente.email.section(QLatin1Char('@'), 1);
    QByteArray m;
    auto cab = [&m](const char *nome, const QByteArray &valor) { m += nome + QByteArray(": ") + valor + "\r\n"; };
    cab("Date", dataRfc5322(data));
    cab("From", formataEndereco(remetente));
    // With no visible recipient, an empty group stands in the To header. The addresses in cco are
    // written to no header; they are found only through destinatarios().
    cab("To", para.isEmpty() ? QByteArray("undisclosed-recipients:;") : formataLista(para));
    if (!cc.isEmpty())
        cab("Cc", formataLista(cc));
    cab("Subject", codificaCabecalho(assunto));
    cab("Message-ID", '<' + id.toLatin1() + '>');
    cab("MIME-Version", "1.0");
    cab("Content-Type", "text/plain; charset=UTF-8");
    cab("Content-Transfer-Encoding", "quoted-printable");
    cab("X-Priority", QByteArray::number(p + 1) + " (" + nomesPrioridade[p] + ')');
    if (confirmacaoLeitura)
        cab("Disposition-Notification-To", formataEndereco(remetente));
    // The blank line ends the headers; whatever follows is body.
    m += "\r\n";
    m += quotedPrintable(corpo);
    m += "\r\n";
    return m;
}

QByteArray codificaCabecalho(const QString &texto)
{
    // The 900 limit is for text without blanks, which cannot be folded and would otherwise run
    // past the 998 characters a mail line may have.
    if (asciiImprimivel(texto) && !texto.contains(QStringLiteral("=?")) && texto.size() <= 900) {
        // Folded before blanks so that lines stay short; unfolding gives the text back.
        const QByteArray a = texto.toLatin1();
        QByteArray saida;
        qsizetype linha = 0;
        for (const QByteArray &palavra : a.split(' ')) {
            if (!saida.isEmpty()) {
                // A fold puts the line end before the blank, so the blank itself marks the
                // continuation line.
                if (linha + 1 + palavra.size() > 66) {
                    saida += "\r\n";
                    linha = 0;
                }
                saida += ' ';
                ++linha;
            }
            saida += palavra;
            linha += palavra.size();
        }
        return saida;
    }
    // Each word carries at most 39 bytes (52 in base64, 64 with its markers), whole
    // characters only, so even the first line with the header's name stays short.
    QByteArrayList palavras;
    QByteArray pedaco;
    const QList<uint> pontos = texto.toUcs4();
    for (uint cp : pontos) {
        const QByteArray b = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1).toUtf8();
        // Flushing before a character that would pass 39 bytes keeps its UTF-8 bytes together in
        // one word. A lone "é" becomes "=?UTF-8?B?w6k=?=".
        if (pedaco.size() + b.size() > 39) {
            palavras << "=?UTF-8?B?" + pedaco.toBase64() + "?=";
            pedaco.clear();
        }
        pedaco += b;
    }
    if (!pedaco.isEmpty() || palavras.isEmpty())
        palavras << "=?UTF-8?B?" + pedaco.toBase64() + "?=";
    return palavras.join("\r\n ");
}

QByteArray quotedPrintable(const QStringList &linhas)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArrayList saida;
    for (const QString &linha : linhas) {
        const QByteArray b = linha.toUtf8();
        QByteArray out;
        int coluna = 0;
        for (qsizetype i = 0; i < b.size(); ++i) {
            const uchar c = uchar(b[i]);
            const bool ultimo = i == b.size() - 1;
            QByteArray tok;
            // A blank at the end of a line is written as =20 or =09, since mail servers may strip
            // trailing blanks; '=' itself becomes =3D.
            const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo);
            // A line that begins with a dot is never mistaken for the end of the data.
            if (literal && !(c == '.' && coluna == 0))
                tok = QByteArray(1, char(c));
            else
                tok = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // The limit of 75 leaves room for the '=' of the soft break, and an escape is moved
            // whole: "=C3" at column 73 goes to the next line.
            if (coluna + tok.size() > 75) {
                out += "=\r\n";
                coluna = 0;
                // The break has just put this dot at the start of a line, after the test above had
                // let it through as a literal.
                if (tok == ".")
                    tok = "=2E";
            }
            out += tok;
            coluna += int(tok.size());
        }
        saida << out;
    }
    return saida.join("\r\n");
}

} // namespace rh::mail
