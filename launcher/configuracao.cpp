#include "launcher/configuracao.h"

#include "launcher/assinatura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>
#include <memory>

namespace modl {

namespace {

const QString organizacao = QStringLiteral("Kelvo");
const QString grupo = QStringLiteral("1.0.0.0/Config");
const QString valorNovo = QStringLiteral("New");
const QString valorAtual = QStringLiteral("Old");
const QString valorConfirmacao = QStringLiteral("Confirm");
const QString grupoInstalado = QStringLiteral("1.0.0.0/Instalado");
const QString valorModuloInstalado = QStringLiteral("Modulo");
const QString valorReleaseInstalada = QStringLiteral("Release");

// The installation file is a few lines; a larger one is not an installation file.
constexpr qint64 tamanhoMaximoIni = 64 * 1024;
// Nor is a settings file of this size the launcher's.
constexpr qint64 tamanhoMaximoLoja = 1024 * 1024;

#ifndef Q_OS_WIN
// A settings format that reads and writes nothing: a store of it only tells
// which file names QSettings would use, without opening the real ones.
bool lerNada(QIODevice &, QSettings::SettingsMap &) { return true; }
bool gravarNada(QIODevice &, const QSettings::SettingsMap &) { return true; }
const QString extensaoSonda = QStringLiteral("conf-sonda");

// The files a native store of `nome` reads: the user's own, the
// organisation-wide one beside it, and the system-wide pair.
QStringList arquivosDaLoja(const QString &nome)
{
    static const QSettings::Format sonda = QSettings::registerFormat(extensaoSonda, lerNada, gravarNada);
    QStringList r;
    for (const auto escopo : {QSettings::UserScope, QSettings::SystemScope}) {
        const QSettings s(sonda, escopo, organizacao, nome);
        QString app = s.fileName();
        app.chop(extensaoSonda.size());
        app += QStringLiteral("conf");
        r << app << QFileInfo(app).absolutePath() + QStringLiteral(".conf");
    }
    return r;
}
#endif

// QSettings(organisation, application) in native format maps to
// HKEY_CURRENT_USER\Software\<organisation>\<application> on Windows; the group
// adds "\1.0.0.0\Config". Fallbacks (organisation-wide and machine-wide keys)
// are switched off so only the user's own values are read.
//
// Where the store is a file, QSettings would open it and wait on a named pipe:
// every file it would read is looked at first, without waiting, and a store
// with one that is not a regular file is left alone.
class Loja
{
public:
    explicit Loja(const QString &nome, const QString &g = grupo)
        : m_grupo(g)
    {
#ifndef Q_OS_WIN
        const QStringList arquivos = arquivosDaLoja(nome);
        for (const QString &arquivo : arquivos) {
            QString erro;
            const ArquivoAberto a = abrirArquivoComum(arquivo, tamanhoMaximoLoja, &erro);
            if (a.existe && !a.arquivo) {
                problema = QStringLiteral("%1: %2").arg(arquivo, erro);
                return;
            }
            if (arquivo == arquivos.first() && a.arquivo)
                m_texto = a.arquivo->readAll();
        }
#endif
        s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organizacao, nome);
        s->setFallbacksEnabled(false);
        s->beginGroup(g);
    }

    // A value as text. An unquoted comma makes QSettings read a list; the text
    // written in the file is what the user meant.
    QString texto(const QString &chave) const
    {
        if (!s)
            return {};
        const QVariant v = s->value(chave);
        if (v.typeId() != QMetaType::QStringList)
            return v.toString();
        const qsizetype barra = m_grupo.indexOf(QLatin1Char('/'));
        const QString secao = barra < 0 ? QStringLiteral("General") : m_grupo.left(barra);
        QString chaveIni = barra < 0 ? chave : m_grupo.mid(barra + 1) + QLatin1Char('/') + chave;
        chaveIni.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return valorIni(m_texto, chaveIni, secao).value_or(v.toStringList().join(QLatin1Char(',')));
    }

    std::unique_ptr<QSettings> s; // null when the store cannot be used
    QString problema;

private:
    QString m_grupo;
    QByteArray m_texto;
};

} // namespace

QString nomeLauncher(const QString &caminhoLauncher)
{
    QString nome = QFileInfo(caminhoLauncher).fileName();
    if (nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nome.chop(4);
    return nome;
}

ConfigLauncher::ConfigLauncher(const QString &caminhoLauncher)
    : m_nome(nomeLauncher(caminhoLauncher))
{
}

QString ConfigLauncher::chave() const
{
    return QStringLiteral("Software\\%1\\%2\\1.0.0.0\\Config").arg(organizacao, m_nome);
}

QString ConfigLauncher::novo() const
{
    return Loja(m_nome).texto(valorNovo);
}

QString ConfigLauncher::atual() const
{
    return Loja(m_nome).texto(valorAtual);
}

bool ConfigLauncher::confirmacao() const
{
    const Loja l(m_nome);
    return l.s && l.s->value(valorConfirmacao, false).toBool();
}

QString ConfigLauncher::problemaDaLoja() const
{
    return Loja(m_nome).problema;
}

bool ConfigLauncher::gravar(const QString &novo, const QString &atual) const
{
    Loja l(m_nome);
    if (!l.s)
        return false;
    l.s->setValue(valorNovo, novo);
    l.s->setValue(valorAtual, atual);
    // Stored as a number (a DWORD in the registry), which every reader of the
    // key takes as a boolean.
    l.s->setValue(valorConfirmacao, 0);
    l.s->sync();
    return l.s->status() == QSettings::NoError;
}

ConfigLauncher::RegistroRelease ConfigLauncher::registroRelease(const QString &modulo) const
{
    RegistroRelease r;
    const Loja l(m_nome, grupoInstalado);
    const auto invalido = [&r](const QString &motivo) {
        r.estado = RegistroRelease::Estado::Invalido;
        r.motivo = motivo;
        return r;
    };
    if (!l.s)
        return invalido(QStringLiteral("configuração do usuário ilegível (%1)").arg(l.problema));
    if (l.s->status() != QSettings::NoError)
        return invalido(QStringLiteral("configuração do usuário ilegível"));
    if (!l.s->contains(valorModuloInstalado) && !l.s->contains(valorReleaseInstalada))
        return r;
    const QString nome = l.texto(valorModuloInstalado);
    const QString texto = l.texto(valorReleaseInstalada);
    if (nome != modulo)
        return invalido(QStringLiteral("o registro da release instalada é do módulo \"%1\"").arg(nome));
    const auto release = lerRelease(texto);
    if (!release || *release == releaseSemSucessora)
        return invalido(QStringLiteral("release registrada inválida: \"%1\"").arg(texto));
    r.estado = RegistroRelease::Estado::Valido;
    r.release = *release;
    return r;
}

bool ConfigLauncher::gravarReleaseInstalada(const QString &modulo, quint64 release) const
{
    Loja l(m_nome, grupoInstalado);
    if (!l.s)
        return false;
    l.s->setValue(valorModuloInstalado, modulo);
    // As text: the registry has no unsigned 64-bit type every reader agrees on.
    l.s->setValue(valorReleaseInstalada, QString::number(release));
    l.s->sync();
    return l.s->status() == QSettings::NoError;
}

std::optional<QString> valorIni(const QByteArray &texto, const QString &chave, const QString &secao)
{
    std::optional<QString> r;
    bool geral = secao.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
    // A byte-order mark, as some editors write one, is not part of the first key.
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const QByteArray semBom = texto.startsWith(bom) ? texto.mid(bom.size()) : texto;
    for (QString linha : QString::fromUtf8(semBom).split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            geral = linha.mid(1, linha.size() - 2).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (!geral || igual <= 0 || linha.left(igual).trimmed() != chave)
            continue;
        QString valor = linha.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
            valor = valor.mid(1, valor.size() - 2);
        r = valor;
    }
    return r;
}

Instalacao lerInstalacao(const QString &caminhoLauncher)
{
    const QFileInfo launcher(caminhoLauncher);
    const QDir pasta = launcher.absoluteDir();
    const QString ini = pasta.filePath(nomeLauncher(caminhoLauncher) + QStringLiteral(".ini"));
    // Read as plain text: QSettings would take a value holding a comma for a
    // list, and would wait on a named pipe.
    QByteArray texto;
    QString motivo;
    const ArquivoAberto arquivo = abrirArquivoComum(ini, tamanhoMaximoIni, &motivo);
    if (arquivo.arquivo)
        texto = arquivo.arquivo->readAll();

    QString chave = valorIni(texto, QStringLiteral("MODULE_PUBLIC_KEY")).value_or(QString());
    if (chave.isEmpty())
        chave = QStringLiteral("modulos.pub");
    qint64 limite = tamanhoMaximoModuloPadrao;
    if (const auto v = valorIni(texto, QStringLiteral("MODULE_MAX_BYTES"))) {
        const auto n = lerRelease(*v); // the same strict reading: digits only, 1 or more
        if (n && *n <= quint64(std::numeric_limits<qint64>::max()))
            limite = qint64(*n);
    }
    std::chrono::milliseconds prazo = prazoSemProgressoPadrao;
    if (const auto v = valorIni(texto, QStringLiteral("MODULE_TIMEOUT_SECONDS"))) {
        const auto n = lerRelease(*v);
        if (n && *n <= 24ull * 3600)
            prazo = std::chrono::seconds(*n);
    }
    return {QDir::cleanPath(pasta.absoluteFilePath(chave)), limite, prazo};
}

QString caminhoChavePublica(const QString &caminhoLauncher)
{
    return lerInstalacao(caminhoLauncher).chavePublica;
}

} // namespace modl
