#include "launcher/configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace modl {

namespace {

const QString organizacao = QStringLiteral("Kelvo");
const QString grupo = QStringLiteral("1.0.0.0/Config");
const QString valorNovo = QStringLiteral("New");
const QString valorAtual = QStringLiteral("Old");
const QString valorConfirmacao = QStringLiteral("Confirm");

// QSettings(organisation, application) in native format maps to
// HKEY_CURRENT_USER\Software\<organisation>\<application> on Windows; the group
// adds "\1.0.0.0\Config". Fallbacks (organisation-wide and machine-wide keys)
// are switched off so only the user's own values are read.
class Loja
{
public:
    explicit Loja(const QString &nome)
        : s(QSettings::NativeFormat, QSettings::UserScope, organizacao, nome)
    {
        s.setFallbacksEnabled(false);
        s.beginGroup(grupo);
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

QString caminhoChavePublica(const QString &caminhoLauncher)
{
    const QFileInfo launcher(caminhoLauncher);
    const QDir pasta = launcher.absoluteDir();
    const QString ini = pasta.filePath(nomeLauncher(caminhoLauncher) + QStringLiteral(".ini"));
    QString chave;
    if (QFileInfo::exists(ini)) {
        QSettings instalacao(ini, QSettings::IniFormat);
        chave = instalacao.value(QStringLiteral("MODULE_PUBLIC_KEY")).toString().trimmed();
    }
    if (chave.isEmpty())
        chave = QStringLiteral("modulos.pub");
    return QDir::cleanPath(pasta.absoluteFilePath(chave));
}

} // namespace modl
