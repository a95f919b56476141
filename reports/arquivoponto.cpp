/*
 * Writes staff rows as a fixed-width Windows-1252 text file: a header line, then one line per
 * person, each ended by CR LF. The table kColunas drives both header and rows, so the two cannot
 * drift apart. gera pulls rows from the source into an Escrita, which filters them, gathers lines
 * in a buffer and passes them to a QSaveFile; the target appears or is replaced when conclui
 * commits. A single registration number that does not fit makes conclui refuse the whole file,
 * with a list of those at fault. An Escrita destroyed before conclui discards what it wrote.
 */
#include "reports/arquivoponto.h"
#include "platform/sistema/motivo.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace rh {

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// The characters Windows-1252 puts at 0x80-0x9F (0 where it has none).
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// One field of the line. Fields follow one another without separators, so a changed width shifts
// every later position and must agree with LARGURA, which linha checks.
struct Coluna
{
    const char *campo;      // column of sql(); nullptr: always blank
    int largura;
    const char *titulo;     // header text, padded to the width
    bool matricula = false; // the registration number, seven digits with leading zeros
};

// Positions 1 to 361, side by side.
const Coluna kColunas[] = {
    {"NUMMATRIC", 7, "CODFUNC", true},      {nullptr, 6, "DIG   "},
    {"NOME", 40, "NOME"},             {nullptr, 20, "NOMEREDUZIDO"},
    {"DTNASC", 10, "DATA NASC."},     {"IDENTIDADE", 16, "RG"},
    {"DTEMISSAO", 10, "DT.EMISSAO"},  {"ORGAOEMISSOR", 15, "ORGAO_EMISSOR"},
    {"CARTTRAB", 7, "CTPS NR"},       {"SERIETRAB", 5, "SERIE"},
    {nullptr, 5, "ORGAO"},            {"PISPASEP", 12, "PISPASEP"},
    {nullptr, 20, "DEPARTAMENTO"},    {"NOMESETOR", 40, "SETOR"},
    {nullptr, 20, "SECAO"},           {"CRACHA", 7, "CRACHA ", true},
    {"DTADMISSAO", 10, "DTADMISSAO"}, {"ENDERECO", 50, "ENDERECO"},
    {"CIDADE", 30, "CIDADE"},         {"ESTADO", 2, "UF"},
    {"CEP", 9, "CEP"},                {"FONERES", 20, "TELEFONE"},
};

// Accepts 0 to 9999999, the range that fits seven digits. Negative numbers and text that is not a
// number fail as well. Callers sort out null first, since a missing number is treated differently
// from one that does not fit.
bool numeroCabe(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && n >= 0 && n <= 9999999;
}

QByteArray matricula(const QVariant &v)
{
    // Pads but does not cut: 1234 becomes "0001234", while 12345678 would keep its eight digits
    // and make the line too long. Rows must pass numeroCabe first.
    return QByteArray::number(v.toLongLong()).rightJustified(ArquivoPonto::LARGURA_MATRICULA, '0');
}

QString descricao(const report::Row &r)
{
    return r.value(S("NUMMATRIC")).toString() + S(" - ") + r.value(S("NOME")).toString();
}

} // namespace

QString ArquivoPonto::sql()
{
    // linha finds values by column name, so the aliases must match the campo names in kColunas.
    // The dates come as DD/MM/YYYY text, exactly the ten positions of their fields. concat skips
    // nulls, so an address without BAIRRO still appears, ending in "-", where the || operator
    // would make it all null. NUMMATRIC is selected twice, the second time as CRACHA.
    return S("SELECT NUMMATRIC, CAST(NULL AS varchar) AS DIGITO, NOME, CAST(NULL AS varchar) AS NOMEREDUZIDO, "
             "to_char(DTNASC, 'DD/MM/YYYY') AS DTNASC, IDENTIDADE, to_char(DTEMISSAO, 'DD/MM/YYYY') AS DTEMISSAO, "
             "ORGAOEMISSOR, CARTTRAB, SERIETRAB, CAST(NULL AS varchar) AS CTPS_ORGAO, PISPASEP, "
             "CAST(NULL AS varchar) AS DEPARTAMENTO, NOMESETOR, CAST(NULL AS varchar) AS SECAO, "
             "NUMMATRIC AS CRACHA, to_char(DTADMISSAO, 'DD/MM/YYYY') AS DTADMISSAO, "
             "concat(ENDERECO, '-', BAIRRO) AS ENDERECO, CIDADE, ESTADO, CEP, FONERES "
             "FROM ZENT_VW_SERVIDORES WHERE SITUACAO IN ('A', 'T') AND CODUNIDADE = :CODUNIDADE "
             "ORDER BY NUMMATRIC NULLS LAST, NOME, CODUSUARIO");
}

// Same names and order as the select list in sql(); change the two together.
QStringList ArquivoPonto::colunas()
{
    return {S("NUMMATRIC"), S("DIGITO"),     S("NOME"),         S("NOMEREDUZIDO"), S("DTNASC"),
            S("IDENTIDADE"), S("DTEMISSAO"), S("ORGAOEMISSOR"), S("CARTTRAB"),     S("SERIETRAB"),
            S("CTPS_ORGAO"), S("PISPASEP"),  S("DEPARTAMENTO"), S("NOMESETOR"),    S("SECAO"),
            S("CRACHA"),     S("DTADMISSAO"), S("ENDERECO"),    S("CIDADE"),       S("ESTADO"),
            S("CEP"),        S("FONERES")};
}

char ArquivoPonto::cp1252(char32_t c)
{
    // Here the byte equals the code point: U+00E9 is 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The index gives the byte: U+20AC is entry 0, so 0x80, and U+2019 is entry 18, so 0x92.
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] != 0 && char32_t(kFaixa80[i]) == c)
            return char(0x80 + i);
    // A substitute of one byte keeps the field's width.
    return '?';
}

QByteArray ArquivoPonto::texto(const QVariant &valor, int largura)
{
    // Composed form matters because one code point fills one position: "e" followed by a combining
    // acute becomes a single é, where the loose accent would take a position of its own and come
    // out as "?".
    const QString fonte = valor.isNull() || !valor.isValid()
                              ? QString()
                              : valor.toString().normalized(QString::NormalizationForm_C);
    // Counting code points rather than UTF-16 units makes a character outside the basic plane cost
    // one position, not two.
    const QList<uint> cps = fonte.toUcs4();
    // Starting from blanks pads short text, and the loop's bound cuts long text: with a width of
    // 5, "ANA" gives "ANA  " and "CURITIBA" gives "CURIT".
    QByteArray out(largura, ' ');
    for (int i = 0; i < largura && i < cps.size(); ++i) {
        const char32_t c = cps.at(i);
        // Line breaks, tabs and other control characters would break the line's width.
        out[i] = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ? ' ' : cp1252(c);
    }
    return out;
}

QByteArray ArquivoPonto::cabecalho()
{
    QByteArray l;
    l.reserve(LARGURA + 2);
    for (const Coluna &c : kColunas)
        l += texto(S(c.titulo), c.largura);
    return l + "\r\n";
}

QByteArray ArquivoPonto::linha(const report::Row &r)
{
    QByteArray l;
    l.reserve(LARGURA + 2);
    for (const Coluna &c : kColunas) {
        if (!c.campo)
            l += QByteArray(c.largura, ' ');
        else if (c.matricula)
            l += matricula(r.value(QString::fromLatin1(c.campo)));
        else
            l += texto(r.value(QString::fromLatin1(c.campo)), c.largura);
    }
    // texto returns exactly the width asked for, so a mismatch comes from a registration number
    // that is too long or from widths that no longer add up to LARGURA. The row is refused because
    // its later fields would sit in the wrong positions.
    if (l.size() != LARGURA)
        throw ErroPonto(ErroPonto::Tipo::Falha,
                        S("Linha com %1 caracteres em vez de %2: %3").arg(l.size()).arg(LARGURA).arg(descricao(r)));
    return l + "\r\n";
}

// Reads the source to its end and writes nothing. Rows without a number are passed over, as they
// do not block the file.
QStringList ArquivoPonto::matriculasLongas(report::RowSource &linhas)
{
    QStringList r;
    report::Row row;
    while (linhas.fetch(row)) {
        const QVariant m = row.value(S("NUMMATRIC"));
        if (!m.isNull() && !numeroCabe(m))
            r << descricao(row);
    }
    return r;
}

QString ArquivoPonto::mensagemMatriculasLongas(const QStringList &servidores)
{
    return S("A matrícula destes servidores não cabe nos 7 dígitos do arquivo. Corrija-as antes de gerar; nenhum "
             "arquivo foi gravado:\n") +
           servidores.join(u'\n');
}

namespace {

// Why the system refused a file operation, in Portuguese: Qt's own texts are English
// (and say "Unknown error" for a full disk). The error number when the failing call
// left one, else Qt's kind of failure.
QString motivo(int erro, const QFileDevice &f)
{
    // errno comes first because it is more exact: a full disk has its own phrase there, while Qt
    // gives a general write or resource error.
    const QString m = motivoDoErroDoSistema(erro);
    if (!m.isEmpty())
        return m;
    switch (f.error()) {
    case QFileDevice::PermissionsError:
        return S("sem permissão para gravar neste local");
    case QFileDevice::ResourceError:
        return S("faltou espaço em disco ou outro recurso do sistema");
    case QFileDevice::OpenError:
        return S("o arquivo não pôde ser aberto para gravação");
    case QFileDevice::WriteError:
        return S("erro de gravação no disco");
    case QFileDevice::RenameError:
        return S("o arquivo gravado não pôde ser posto no lugar do anterior");
    case QFileDevice::TimeOutError:
        return S("o disco não respondeu a tempo");
    default:
        return erro ? S("erro do sistema %1").arg(erro) : S("erro desconhecido do sistema");
    }
}

} // namespace

// Everything one run needs. aberto is true from a successful open until the file is committed or
// cancelled, and it tells descarta whether there is still something to cancel.
struct ArquivoPonto::Escrita::Estado
{
    explicit Estado(const QString &caminho) : f(caminho) {}
    QSaveFile f;
    Resultado r;
    QByteArray buffer;
    QStringList longas;
    std::function<void(int)> progresso;
    bool aberto = false;

    [[noreturn]] void falha(const QString &oque, int erro)
    {
        // The text is built before cancelWriting, so the reason describes the original failure and
        // not the state after cancelling.
        const QString texto = oque + S(": ") + motivo(erro, f) + S(".");
        f.cancelWriting();
        aberto = false;
        throw ErroPonto(ErroPonto::Tipo::Falha, texto);
    }
    void descarrega()
    {
        if (buffer.isEmpty())
            return;
        // Cleared so that an error number left by some earlier call is not reported as the cause.
        // The other file operations below do the same.
        errno = 0;
        // A short write counts as a failure too, since the buffer is dropped afterwards and the
        // missing bytes would be lost.
        if (f.write(buffer) != buffer.size() || f.error() != QFileDevice::NoError)
            falha(S("Erro ao gravar o arquivo %1").arg(r.caminho), errno);
        buffer.clear();
    }
};

ArquivoPonto::Escrita::Escrita(const QString &caminho, std::function<void(int)> progresso)
{
    const QString absoluto = caminho.trimmed().isEmpty() ? QString() : QFileInfo(caminho).absoluteFilePath();
    if (absoluto.isEmpty() || QFileInfo(caminho).isDir())
        throw ErroPonto(ErroPonto::Tipo::Falha, S("Não foi possível criar o arquivo \"%1\": informe o caminho de um "
                                                  "arquivo.")
                                                    .arg(caminho));
    // Only a file is replaced: a device or pipe of that name would be swapped for
    // a plain file.
    if (QFileInfo fi(absoluto); fi.exists() && !fi.isFile())
        throw ErroPonto(ErroPonto::Tipo::Falha,
                        S("Não foi possível criar o arquivo %1: o caminho não é um arquivo comum.").arg(absoluto));
    // Written beside its name and put in place only when complete: a failed run
    // leaves neither a partial file nor a removed old one.
    m = std::make_unique<Estado>(absoluto);
    // Set before anything is written because the later error messages take the path from here.
    m->r.caminho = absoluto;
    m->progresso = std::move(progresso);
    errno = 0;
    if (!m->f.open(QIODevice::WriteOnly))
        m->falha(S("Não foi possível criar o arquivo %1").arg(absoluto), errno);
    m->aberto = true;
    // The header waits in the buffer, so a run with no rows still produces a file with that one
    // line.
    m->buffer += cabecalho();
}

ArquivoPonto::Escrita::~Escrita() { descarta(); }

// May be called repeatedly: after a commit, a failure or an earlier call, aberto is false and
// nothing happens.
void ArquivoPonto::Escrita::descarta()
{
    if (m && m->aberto) {
        m->f.cancelWriting();
        m->aberto = false;
    }
}

void ArquivoPonto::Escrita::linha(const report::Row &row)
{
    const QVariant mat = row.value(S("NUMMATRIC"));
    // Rows without a number are left out and counted for the final message; they do not stop the
    // run.
    if (mat.isNull()) {
        ++m->r.semMatricula;
        return;
    }
    if (!numeroCabe(mat)) {
        m->longas << descricao(row);
        return;
    }
    if (!m->longas.isEmpty())
        return; // only the list of what does not fit is still wanted
    // With lines of 363 bytes, line end included, the 256 KiB limit below is reached at the header
    // plus 722 rows, so memory stays bounded however many rows arrive.
    m->buffer += ArquivoPonto::linha(row);
    ++m->r.servidores;
    if (m->buffer.size() >= 256 * 1024)
        m->descarrega();
    if (m->progresso)
        m->progresso(m->r.servidores);
}

ArquivoPonto::Resultado ArquivoPonto::Escrita::conclui()
{
    // Recusa marks data the user must correct, while Falha marks a failed operation. This test
    // comes before the last write and the commit, so an existing file stays as it was.
    if (!m->longas.isEmpty()) {
        descarta();
        throw ErroPonto(ErroPonto::Tipo::Recusa, mensagemMatriculasLongas(m->longas));
    }
    m->descarrega();
    errno = 0;
    // Flushing first brings out pending write errors while errno still belongs to them, before
    // commit closes and renames.
    if (!m->f.flush() || m->f.error() != QFileDevice::NoError)
        m->falha(S("Erro ao gravar o arquivo %1").arg(m->r.caminho), errno);
    errno = 0;
    if (!m->f.commit()) {
        const int erro = errno;
        // commit has finished with the file even when it fails, so nothing is left for descarta to
        // cancel.
        m->aberto = false;
        throw ErroPonto(ErroPonto::Tipo::Falha,
                        S("Erro ao gravar o arquivo %1: %2.").arg(m->r.caminho, motivo(erro, m->f)));
    }
    m->aberto = false;
    return m->r;
}

ArquivoPonto::Resultado ArquivoPonto::gera(report::RowSource &linhas, const QString &caminho,
                                           const std::function<void(int)> &progresso)
{
    // Opened before the first fetch, so a bad path fails without reading rows. When a fetch
    // throws, unwinding destroys escrita, which cancels the file; callers then see the data error
    // as an ErroPonto.
    Escrita escrita(caminho, progresso);
    try {
        report::Row row;
        while (linhas.fetch(row))
            escrita.linha(row);
    } catch (const report::DataError &e) {
        throw ErroPonto(ErroPonto::Tipo::Falha, e.message());
    }
    return escrita.conclui();
}

QString ArquivoPonto::mensagemSucesso(const Resultado &r)
{
    QString m = S("ARQUIVO CRIADO COM SUCESSO");
    // Singular and plural need different sentences in Portuguese; with zero nothing is added.
    if (r.semMatricula == 1)
        m += S("\n\n1 servidor sem matrícula não foi incluído no arquivo.");
    else if (r.semMatricula > 1)
        m += S("\n\n%1 servidores sem matrícula não foram incluídos no arquivo.").arg(r.semMatricula);
    return m;
}

} // namespace rh
