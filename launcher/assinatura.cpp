/*
 * Produces and checks Ed25519 signatures over a module's file name, release number, size and
 * BLAKE2b digest. Checking goes from cheap to costly: verificarModulo loads the public key, parses
 * the signature file, compares name and release, and only then opens the module, digests it and
 * tests the signature. Signing runs the same digest and message code, so both sides build
 * identical bytes. File reads go through abrirArquivoComum, which refuses anything but a regular
 * file within a size limit. Failures come back as user-readable text in Portuguese, and functions
 * returning QString use an empty string for success. libsodium must be initialised first, which
 * each entry point arranges through iniciaSodium.
 */
#include "launcher/assinatura.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QtEndian>

#include <sodium.h>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace modl {

namespace {

// Size of the one buffer resumirFonte reuses, so it bounds memory per read and not the size of a
// module.
constexpr qint64 tamanhoBloco = 1024 * 1024;

// Parser and writer share these keys, so a renamed field changes both at once, but files already
// written would then be refused as having an unknown line.
const QByteArray campoModulo = QByteArrayLiteral("module");
const QByteArray campoRelease = QByteArrayLiteral("release");
const QByteArray campoAssinatura = QByteArrayLiteral("signature");
const QByteArray campoTamanho = QByteArrayLiteral("size");
const QByteArray campoResumo = QByteArrayLiteral("blake2b");

// Reads a small text file. On failure `erro` holds the reason, empty when the
// file does not exist.
bool lerTexto(const QString &caminho, QByteArray *saida, QString *erro)
{
    const ArquivoAberto a = abrirArquivoComum(caminho, tamanhoMaximoTexto, erro);
    // Callers tell "missing" from "refused" by whether the reason is empty, so a file that exists
    // must keep its text here.
    if (!a.arquivo) {
        if (!a.existe)
            erro->clear();
        return false;
    }
    *saida = a.arquivo->readAll();
    // readAll returns whatever it got before an error, so the error state has to be checked
    // afterwards or a truncated text would reach the parser.
    if (a.arquivo->error() != QFileDevice::NoError) {
        *erro = a.arquivo->errorString();
        return false;
    }
    return true;
}

// Decodes one line of Base64 into exactly `tamanho` bytes; empty on any error.
QByteArray decodificar(const QByteArray &texto, qsizetype tamanho)
{
    // Trimming drops the newline gravarTexto puts at the end, which the strict decoder would
    // otherwise reject. The exact size check then guarantees callers a buffer of the length
    // libsodium reads.
    const auto r = QByteArray::fromBase64Encoding(texto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != tamanho)
        return {};
    return r.decoded;
}

// Writes through QSaveFile, which replaces the target only on commit, so a failure midway leaves
// an existing file as it was. Returns an empty string on success.
QString gravarTexto(const QString &caminho, const QByteArray &conteudo, QFileDevice::Permissions permissoes)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(caminho, f.errorString());
    // Permissions are set while the temporary file is still empty, so a secret key is not written
    // under broader ones.
    if (!f.setPermissions(permissoes))
        return QStringLiteral("%1: não foi possível ajustar as permissões").arg(caminho);
    f.write(conteudo);
    if (!conteudo.endsWith('\n'))
        f.write("\n");
    // QSaveFile remembers a failed write and makes commit fail, which is why the results of the
    // writes above are not tested one by one.
    if (!f.commit())
        return QStringLiteral("%1: %2").arg(caminho, f.errorString());
    return {};
}

const unsigned char *bytes(const QByteArray &a) { return reinterpret_cast<const unsigned char *>(a.constData()); }

} // namespace

ArquivoAberto abrirArquivoComum(const QString &caminho, qint64 limite, QString *motivo)
{
    ArquivoAberto r;
    // Cleared first so that a reason left from an earlier call cannot be mistaken for this one; a
    // missing file or empty path returns with it still empty.
    motivo->clear();
    if (caminho.isEmpty())
        return r;
#ifdef Q_OS_UNIX
    const QByteArray nome = QFile::encodeName(caminho);
    int fd = -1;
    do {
        // Non-blocking: opening a named pipe must not wait for a writer.
        fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means a parent in the path is not a folder, so the file counts as missing too.
        // Other errors, such as EACCES, count as present but refused, and carry a reason.
        r.existe = e != ENOENT && e != ENOTDIR;
        if (r.existe)
            *motivo = QString::fromLocal8Bit(std::strerror(e));
        return r;
    }
    r.existe = true;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        *motivo = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        *motivo = QStringLiteral("não é um arquivo comum");
        ::close(fd);
        return r;
    }
    // The limit is inclusive: with 4096, a file of 4096 bytes passes and one of 4097 is refused.
    if (st.st_size > limite) {
        *motivo = QStringLiteral("grande demais (%1 bytes; o limite é %2 bytes)").arg(qint64(st.st_size)).arg(limite);
        ::close(fd);
        return r;
    }
    // Reads of a regular file do not block anyway; the descriptor goes on as an
    // ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto f = std::make_shared<QFile>();
    // AutoCloseHandle hands the descriptor to the QFile once open succeeds; until then it belongs
    // to this function, so each failure path closes it by hand.
    if (!f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *motivo = f->errorString();
        ::close(fd);
        return r;
    }
    r.tamanho = st.st_size;
    // Nanoseconds are cut to milliseconds, the precision of QDateTime: 5 s and 678900000 ns give
    // 5678. The update step compares this value for equality with the open file's time.
    r.modificacao = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    r.arquivo = std::move(f);
#else
    const QFileInfo fi(caminho);
    if (!fi.exists())
        return r;
    r.existe = true;
    if (!fi.isFile()) {
        *motivo = QStringLiteral("não é um arquivo comum");
        return r;
    }
    auto f = std::make_shared<QFile>(caminho);
    if (!f->open(QIODevice::ReadOnly)) {
        *motivo = f->errorString();
        return r;
    }
    if (f->size() > limite) {
        *motivo = QStringLiteral("grande demais (%1 bytes; o limite é %2 bytes)").arg(f->size()).arg(limite);
        return r;
    }
    r.tamanho = f->size();
    r.modificacao = f->fileTime(QFileDevice::FileModificationTime);
    r.arquivo = std::move(f);
#endif
    return r;
}

// Kept out of the header so that its users need not include sodium.h.
struct Resumo::Estado
{
    crypto_generichash_state s;
};

Resumo::Resumo()
    : m_estado(std::make_unique<Estado>())
{
    iniciaSodium();
    // A null key of length 0 selects the unkeyed digest. The output length is part of BLAKE2b's
    // parameters, so it must match the one given in final().
    crypto_generichash_init(&m_estado->s, nullptr, 0, tamanhoResumo);
}

// Defined here because unique_ptr needs the complete Estado to destroy it.
Resumo::~Resumo() = default;

void Resumo::acrescentar(const char *dados, qint64 tamanho)
{
    crypto_generichash_update(&m_estado->s, reinterpret_cast<const unsigned char *>(dados),
                              static_cast<unsigned long long>(tamanho));
}

// Finishes the state, so call it once and add no data afterwards; a new digest needs a new Resumo.
QByteArray Resumo::final()
{
    QByteArray r(tamanhoResumo, Qt::Uninitialized);
    crypto_generichash_final(&m_estado->s, reinterpret_cast<unsigned char *>(r.data()), tamanhoResumo);
    return r;
}

bool resumirFonte(QIODevice &fonte, QByteArray *resumo, qint64 *tamanho, QString *erro)
{
    // The source may already have been read, so it is rewound; a device that cannot seek is
    // refused here.
    if (!fonte.seek(0)) {
        *erro = fonte.errorString();
        return false;
    }
    Resumo r;
    QByteArray bloco(tamanhoBloco, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = fonte.read(bloco.data(), bloco.size());
        if (n < 0) {
            *erro = fonte.errorString();
            return false;
        }
        if (n == 0)
            break;
        r.acrescentar(bloco.constData(), n);
        // The size reported is what was really read, not what the file system claims, and it is
        // this count that enters the signed message.
        total += n;
    }
    *resumo = r.final();
    *tamanho = total;
    return true;
}

// Fields are first collected as raw bytes, then checked for completeness, then decoded. `saida` is
// assigned only after every check has passed, so malformed text leaves it untouched.
bool lerTextoAssinatura(const QByteArray &texto, Assinatura *saida, QString *motivo, FormaAssinatura forma)
{
    QHash<QByteArray, QByteArray> campos;
    const auto invalido = [motivo](const QString &m) {
        *motivo = m;
        return false;
    };
    // The list serves both as the set of accepted names and as the set of required ones. A size
    // line is therefore an unknown line in the Publicada form, and its absence an error in the
    // Instalada form.
    QList<QByteArray> nomes{campoModulo, campoRelease, campoAssinatura};
    if (forma == FormaAssinatura::Instalada)
        nomes << campoTamanho << campoResumo;
    for (QByteArray linha : texto.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (linha.isEmpty())
            continue;
        // Splitting at the first '=' keeps Base64 padding in the value: "signature=AbCd==" gives
        // "signature" and "AbCd==". A line with no '=' or starting with one yields an empty name,
        // which is not in the list.
        const qsizetype i = linha.indexOf('=');
        const QByteArray campo = i > 0 ? linha.left(i) : QByteArray();
        if (!nomes.contains(campo))
            return invalido(QStringLiteral("linha desconhecida"));
        // A repeated field is refused instead of letting the first or last one win, so a text has
        // a single reading.
        if (campos.contains(campo))
            return invalido(QStringLiteral("campo repetido: %1").arg(QString::fromLatin1(campo)));
        campos.insert(campo, linha.mid(i + 1));
    }
    for (const QByteArray &c : nomes)
        if (!campos.contains(c))
            return invalido(QStringLiteral("falta o campo %1").arg(QString::fromLatin1(c)));

    // Stateless makes a UTF-8 sequence cut off at the end count as an error instead of being held
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString modulo = utf8(campos.value(campoModulo));
    if (utf8.hasError() || modulo.isEmpty() || modulo.contains(QLatin1Char('/')))
        return invalido(QStringLiteral("nome de módulo inválido"));
    const auto release = lerRelease(QString::fromLatin1(campos.value(campoRelease)));
    if (!release || *release == releaseSemSucessora)
        return invalido(QStringLiteral("número de release inválido"));
    const QByteArray assinatura = decodificar(campos.value(campoAssinatura), crypto_sign_BYTES);
    if (assinatura.isEmpty())
        return invalido(QStringLiteral("assinatura inválida"));
    qint64 tamanho = -1;
    QByteArray resumo;
    if (forma == FormaAssinatura::Instalada) {
        // lerRelease is reused for its strict digits, so a size of 0 is refused as well. The upper
        // bound keeps the cast to qint64 from turning negative.
        const auto t = lerRelease(QString::fromLatin1(campos.value(campoTamanho)));
        if (!t || *t > quint64(std::numeric_limits<qint64>::max()))
            return invalido(QStringLiteral("tamanho inválido"));
        tamanho = qint64(*t);
        resumo = decodificar(campos.value(campoResumo), tamanhoResumo);
        if (resumo.isEmpty())
            return invalido(QStringLiteral("resumo inválido"));
    }
    saida->modulo = modulo;
    saida->release = *release;
    saida->bytes = assinatura;
    saida->tamanho = tamanho;
    saida->resumo = resumo;
    return true;
}

// `tamanho` picks the form: -1, the default, gives the three published lines, and 0 or more adds
// size and digest. The result must be read back with the matching FormaAssinatura.
QByteArray textoAssinatura(const Assinatura &a)
{
    QByteArray t = campoModulo + '=' + a.modulo.toUtf8() + '\n' + campoRelease + '=' + QByteArray::number(a.release)
        + '\n' + campoAssinatura + '=' + a.bytes.toBase64() + '\n';
    if (a.tamanho >= 0)
        t += campoTamanho + '=' + QByteArray::number(a.tamanho) + '\n' + campoResumo + '=' + a.resumo.toBase64() + '\n';
    return t;
}

bool assinaturaConfere(const Assinatura &a, qint64 tamanho, const QByteArray &resumo, const QByteArray &chave)
{
    // libsodium reads fixed lengths through bare pointers, so an array shorter than expected would
    // be read past its end; the sizes are checked before the call.
    if (!iniciaSodium() || a.bytes.size() != crypto_sign_BYTES || chave.size() != crypto_sign_PUBLICKEYBYTES
        || resumo.size() != tamanhoResumo || tamanho < 0)
        return false;
    const QByteArray mensagem = mensagemAssinada(a.modulo, a.release, tamanho, resumo);
    return crypto_sign_verify_detached(bytes(a.bytes), bytes(mensagem), static_cast<unsigned long long>(mensagem.size()),
                                       bytes(chave))
        == 0;
}

AssinaturaLida lerArquivoAssinatura(const QString &caminho, FormaAssinatura forma)
{
    AssinaturaLida r;
    QByteArray texto;
    QString erro;
    r.existe = true;
    if (!lerTexto(caminho, &texto, &erro)) {
        // lerTexto leaves the reason empty only when the file is missing, and that is what
        // separates the two messages.
        r.existe = !erro.isEmpty();
        r.motivo = !r.existe ? QStringLiteral("arquivo de assinatura não encontrado (%1)").arg(caminho)
                             : QStringLiteral("arquivo de assinatura recusado: %1 (%2)").arg(erro, caminho);
        return r;
    }
    if (!lerTextoAssinatura(texto, &r.assinatura, &erro, forma)) {
        r.motivo = QStringLiteral("arquivo de assinatura com formato inválido: %1 (%2)").arg(erro, caminho);
        return r;
    }
    r.ok = true;
    return r;
}

// Signer and verifier must agree on every byte, so a change here invalidates existing signatures.
// The length before the name keeps it from running into the release. For the name "app.bin" the
// parts are 25 + 1 + 4 + 7 + 8 + 8 + 64 = 117 bytes.
QByteArray mensagemAssinada(const QString &modulo, quint64 release, qint64 tamanho, const QByteArray &resumo)
{
    const QByteArray nome = modulo.toUtf8();
    QByteArray m = QByteArrayLiteral("modsign/ed25519-blake2b/1");
    m.append('\0');
    char n4[4];
    qToBigEndian(quint32(nome.size()), n4);
    m.append(n4, 4);
    m.append(nome);
    char n8[8];
    qToBigEndian(release, n8);
    m.append(n8, 8);
    qToBigEndian(quint64(tamanho), n8);
    m.append(n8, 8);
    m.append(resumo);
    return m;
}

std::optional<quint64> lerRelease(const QString &texto)
{
    // The largest quint64, 18446744073709551615, has 20 digits. Twenty digits can still overflow,
    // as 99999999999999999999 does, and toULongLong reports that below.
    if (texto.isEmpty() || texto.size() > 20)
        return std::nullopt;
    // toULongLong alone would accept surrounding spaces or a sign; the loop leaves only plain
    // digits. Leading zeros pass, so "007" is 7.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const quint64 r = texto.toULongLong(&ok);
    if (!ok || r == 0)
        return std::nullopt;
    return r;
}

bool iniciaSodium()
{
    // A static local is initialised once even with several threads calling, and a failure is
    // remembered too. sodium_init returns 1 when already initialised, hence >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray lerChavePublica(const QString &caminho, QString *motivo)
{
    QByteArray texto;
    QString erro;
    if (!lerTexto(caminho, &texto, &erro)) {
        *motivo = erro.isEmpty()
            ? QStringLiteral("chave pública da instalação não encontrada (%1)").arg(caminho)
            : QStringLiteral("chave pública da instalação recusada: %1 (%2)").arg(erro, caminho);
        return {};
    }
    const QByteArray chave = decodificar(texto, crypto_sign_PUBLICKEYBYTES);
    // `motivo` is written only on failure, so callers decide by the empty key.
    if (chave.isEmpty())
        *motivo = QStringLiteral("chave pública da instalação com formato inválido (%1)").arg(caminho);
    return chave;
}

QString recusaDaAssinatura(const Assinatura &a, const QString &modulo, std::optional<quint64> piso)
{
    // Only the file name counts, so the same signature fits the module in any folder.
    const QString nome = QFileInfo(modulo).fileName();
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity caixa = Qt::CaseInsensitive; // file names are there
#else
    const Qt::CaseSensitivity caixa = Qt::CaseSensitive;
#endif
    if (a.modulo.compare(nome, caixa) != 0)
        return QStringLiteral("a assinatura é do módulo \"%1\", não de \"%2\"").arg(a.modulo, nome);
    // An equal release is refused too: with a floor of 7, release 7 is turned down and 8 passes.
    // Without a floor only the name is checked.
    if (piso && a.release <= *piso)
        return QStringLiteral("a assinatura é da release %1, e a release %2 já foi instalada; só uma release maior "
                              "atualiza o sistema")
            .arg(a.release)
            .arg(*piso);
    return {};
}

Verificacao verificarModulo(const QString &modulo, const QString &caminhoChave, const LimitesVerificacao &limites)
{
    Verificacao v;
    if (!iniciaSodium()) {
        v.motivo = QStringLiteral("biblioteca de assinaturas indisponível");
        return v;
    }
    const QByteArray chave = lerChavePublica(caminhoChave, &v.motivo);
    if (chave.isEmpty())
        return v;

    const AssinaturaLida lida = lerArquivoAssinatura(caminhoAssinatura(modulo));
    if (!lida.ok) {
        v.motivo = lida.motivo;
        return v;
    }
    const Assinatura &a = lida.assinatura;
    QString erro;
    // Filled in before the signature is checked, so while `ok` is false these are merely what the
    // signature file claims.
    v.modulo = a.modulo;
    v.release = a.release;

    // Cheap refusals first: a signature made for another module, or an old
    // release put back with a new file time, is refused without reading the module.
    v.motivo = recusaDaAssinatura(a, modulo, limites.releaseInstalada);
    if (!v.motivo.isEmpty())
        return v;

    const ArquivoAberto arquivo = abrirArquivoComum(modulo, limites.tamanhoMaximo, &erro);
    if (!arquivo.arquivo) {
        v.motivo = arquivo.existe ? QStringLiteral("arquivo de atualização recusado: %1").arg(erro)
                                  : QStringLiteral("arquivo de atualização não encontrado");
        return v;
    }
    QByteArray resumo;
    qint64 tamanho = 0;
    if (!resumirFonte(*arquivo.arquivo, &resumo, &tamanho, &erro)) {
        v.motivo = QStringLiteral("não foi possível ler o arquivo (%1)").arg(erro);
        return v;
    }
    if (!assinaturaConfere(a, tamanho, resumo, chave)) {
        v.motivo = textoAssinaturaNaoConfere();
        return v;
    }
    v.ok = true;
    // The digest has read the file to its end, so whoever copies from this handle must seek back
    // to the start first.
    v.arquivo = arquivo.arquivo;
    v.tamanho = tamanho;
    v.resumo = resumo;
    v.modificacao = arquivo.modificacao;
    return v;
}

QString gerarChaves(const QString &arquivoSecreto, const QString &arquivoPublico)
{
    if (!iniciaSodium())
        return QStringLiteral("libsodium não pôde ser iniciada");
    // Both paths are checked before either is written. exists() follows links and is false for a
    // dangling one, so isSymLink is asked as well.
    for (const QString &c : {arquivoSecreto, arquivoPublico}) {
        if (QFileInfo::exists(c) || QFileInfo(c).isSymLink())
            return QStringLiteral("%1 já existe; não será sobrescrito").arg(c);
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    QByteArray skTexto = QByteArray::fromRawData(reinterpret_cast<const char *>(sk), sizeof sk).toBase64();
    // The raw key is wiped as soon as it is encoded, and the encoded text right after writing,
    // before the result is examined, so a failed write wipes it too.
    sodium_memzero(sk, sizeof sk);
    QString erro = gravarTexto(arquivoSecreto, skTexto, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sodium_memzero(skTexto.data(), static_cast<size_t>(skTexto.size()));
    if (!erro.isEmpty())
        return erro;
    // Reached only once the secret key is saved, so no public key is published without its
    // counterpart.
    const QByteArray pkTexto = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64();
    return gravarTexto(arquivoPublico, pkTexto,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
}

QString assinarModulo(const QString &arquivoSecreto, const QString &modulo, quint64 release)
{
    if (!iniciaSodium())
        return QStringLiteral("libsodium não pôde ser iniciada");
    if (release == 0)
        return QStringLiteral("o número de release deve ser 1 ou mais");
    if (release == releaseSemSucessora)
        return QStringLiteral("a release %1 é a maior possível: nenhuma release posterior poderia ser instalada "
                              "depois dela")
            .arg(release);
    QByteArray texto;
    QString erro;
    if (!lerTexto(arquivoSecreto, &texto, &erro))
        return erro.isEmpty() ? QStringLiteral("chave secreta não encontrada (%1)").arg(arquivoSecreto)
                              : QStringLiteral("chave secreta recusada: %1 (%2)").arg(erro, arquivoSecreto);
    QByteArray sk = decodificar(texto, crypto_sign_SECRETKEYBYTES);
    // Wiped before the format check so that the early return below is covered as well.
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    if (sk.isEmpty())
        return QStringLiteral("chave secreta com formato inválido (%1)").arg(arquivoSecreto);
    // Placed before the remaining returns, so the decoded key is wiped whichever of them is taken.
    const auto apagarChave = qScopeGuard([&sk] { sodium_memzero(sk.data(), static_cast<size_t>(sk.size())); });

    // No size cap when signing; the limit is applied by the side that verifies.
    const ArquivoAberto arquivo = abrirArquivoComum(modulo, std::numeric_limits<qint64>::max(), &erro);
    if (!arquivo.arquivo)
        return QStringLiteral("%1: %2").arg(modulo, arquivo.existe ? erro : QStringLiteral("arquivo não encontrado"));
    QByteArray resumo;
    qint64 tamanho = 0;
    if (!resumirFonte(*arquivo.arquivo, &resumo, &tamanho, &erro))
        return QStringLiteral("%1: %2").arg(modulo, erro);
    // An empty module could not be installed anyway: the update step refuses it, and size=0 does
    // not parse in an installed record.
    if (tamanho == 0)
        return QStringLiteral("%1: o módulo está vazio").arg(modulo);

    // `tamanho` stays at -1, so textoAssinatura writes the published form, without size and
    // digest.
    Assinatura a;
    a.modulo = QFileInfo(modulo).fileName();
    a.release = release;
    const QByteArray mensagem = mensagemAssinada(a.modulo, release, tamanho, resumo);
    // The buffer must have its full size before the call, which writes crypto_sign_BYTES through
    // the pointer; the length output is null because that length is fixed.
    a.bytes.resize(crypto_sign_BYTES);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(a.bytes.data()), nullptr, bytes(mensagem),
                         static_cast<unsigned long long>(mensagem.size()), bytes(sk));
    return gravarTexto(caminhoAssinatura(modulo), textoAssinatura(a),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
}

} // namespace modl
