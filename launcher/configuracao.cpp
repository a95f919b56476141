#include "launcher/configuracao.h"

#include "launcher/assinatura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>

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

// QSettings(organisation, application) in native format maps to
// HKEY_CURRENT_USER\Software\<organisation>\<application> on Windows; the group
// adds "\1.0.0.0\Config". Fallbacks (organisation-wide and machine-wide keys)
// are switched off so only the user's own values are read.
class Loja
{
public:
    explicit Loja(const QString &nome, const QString &g = grupo)
        : s(QSettings::NativeFormat, QSettings::UserScope, organizacao, nome)
    {
        s.setFallbacksEnabled(false);
        s.beginGroup(g);
    }
    QSettings s;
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
    return Loja(m_nome).s.value(valorNovo).toString();
}

QString ConfigLauncher::atual() const
{
    return Loja(m_nome).s.value(valorAtual).toString();
}

bool ConfigLauncher::confirmacao() const
{
    return Loja(m_nome).s.value(valorConfirmacao, false).toBool();
}

bool ConfigLauncher::gravar(const QString &novo, const QString &atual) const
{
    Loja l(m_nome);
    l.s.setValue(valorNovo, novo);
    l.s.setValue(valorAtual, atual);
    // Stored as a number (a DWORD in the registry), which every reader of the
    // key takes as a boolean.
    l.s.setValue(valorConfirmacao, 0);
    l.s.sync();
    return l.s.status() == QSettings::NoError;
}

std::optional<quint64> ConfigLauncher::releaseInstalada(const QString &modulo) const
{
    Loja l(m_nome, grupoInstalado);
    if (l.s.value(valorModuloInstalado).toString() != modulo)
        return std::nullopt;
    return lerRelease(l.s.value(valorReleaseInstalada).toString());
}

bool ConfigLauncher::gravarReleaseInstalada(const QString &modulo, quint64 release) const
{
    Loja l(m_nome, grupoInstalado);
    l.s.setValue(valorModuloInstalado, modulo);
    // As text: the registry has no unsigned 64-bit type every reader agrees on.
    l.s.setValue(valorReleaseInstalada, QString::number(release));
    l.s.sync();
    return l.s.status() == QSettings::NoError;
}

std::optional<QString> valorIni(const QByteArray &texto, const QString &chave)
{
    std::optional<QString> r;
    bool geral = true;
    // A byte-order mark, as some editors write one, is not part of the first key.
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const QByteArray semBom = texto.startsWith(bom) ? texto.mid(bom.size()) : texto;
    for (QString linha : QString::fromUtf8(semBom).split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            geral = linha.mid(1, linha.size() - 2).trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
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
    return {QDir::cleanPath(pasta.absoluteFilePath(chave)), limite};
}

QString caminhoChavePublica(const QString &caminhoLauncher)
{
    return lerInstalacao(caminhoLauncher).chavePublica;
}

} // namespace modl
