#include "platform/settings/settings.h"
#include "platform/machine/machine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace rh {

namespace {

struct State
{
    QString path;
    QHash<QString, QString> values;
};

State &state()
{
    static State s;
    return s;
}

QHash<QString, QString> readIni(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QHash<QString, QString> out;
    for (const QString &k : ini.allKeys()) {
        QString key = k;
        if (key.startsWith(QStringLiteral("General/")))
            key = key.mid(8);
        out.insert(key.toUpper(), ini.value(k).toString());
    }
    return out;
}

} // namespace

QString Settings::defaultFor(const QString &key)
{
    static const QHash<QString, QString> defaults = {
        {QStringLiteral("DB_HOST"), QStringLiteral("localhost")},
        {QStringLiteral("DB_PORT"), QStringLiteral("5432")},
        {QStringLiteral("DB_NAME"), QStringLiteral("rhdesk")},
        {QStringLiteral("DB_CONNECT_TIMEOUT"), QStringLiteral("10")},
        {QStringLiteral("DB_STATEMENT_TIMEOUT"), QStringLiteral("60")},
        {QStringLiteral("DB_LOCK_TIMEOUT"), QStringLiteral("10")},
        {QStringLiteral("TIMEZONE"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("QACAD_DRIVER"), QStringLiteral("QODBC")},
        {QStringLiteral("HOME_UF"), QStringLiteral("PR")},
        {QStringLiteral("HOME_CITY"), QStringLiteral("CURITIBA")},
        {QStringLiteral("HOME_CITY_CODE"), QStringLiteral("5600")},
        {QStringLiteral("INSTITUICAO_NOME"), QStringLiteral("Instituto Varcena")},
        {QStringLiteral("INSTITUICAO_SIGLA"), QStringLiteral("IV")},
    };
    return defaults.value(key);
}

void Settings::load(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists())
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não existe.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não pode ser lido.").arg(path));
    f.close();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 está mal formado.").arg(path));
    state().path = fi.absoluteFilePath();
    state().values = readIni(path);
}

void Settings::loadFromArguments(const QStringList &args)
{
    QString path;
    const int at = args.indexOf(QStringLiteral("--config"));
    if (at >= 0 && at + 1 < args.size())
        path = args.at(at + 1);
    if (path.isEmpty())
        path = qEnvironmentVariable("RHDESK_CONFIG");
    if (path.isEmpty())
        path = pastaConfiguracaoUsuario() + QStringLiteral("/rhdesk.ini");
    load(path);
}

void Settings::setValues(const QHash<QString, QString> &values, const QString &path)
{
    state().values.clear();
    for (auto it = values.begin(); it != values.end(); ++it)
        state().values.insert(it.key().toUpper(), it.value());
    state().path = path;
}

void Settings::setValue(const QString &key, const QString &value) { state().values.insert(key.toUpper(), value); }

QString Settings::path() { return state().path; }

QString Settings::value(const char *key)
{
    const QString k = QString::fromLatin1(key);
    auto it = state().values.constFind(k);
    if (it != state().values.constEnd())
        return it.value();
    return defaultFor(k);
}

QString Settings::value(const char *key, const QString &fallback)
{
    const QString v = value(key);
    return v.isEmpty() ? fallback : v;
}

int Settings::intValue(const char *key, int fallback)
{
    bool ok = false;
    const int v = value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool Settings::contains(const char *key) { return state().values.contains(QString::fromLatin1(key)); }

QHash<QString, QString> Settings::readSecretsFile(const QString &path)
{
    if (path.isEmpty())
        throw SettingsError(QStringLiteral("A chave SECRETS_FILE não está definida em %1.").arg(Settings::path()));
    QFileInfo fi(path);
    if (!fi.exists())
        throw SettingsError(QStringLiteral("O arquivo de senhas %1 não existe.").arg(path));
    if (!somenteDonoPodeLer(path))
        throw SettingsError(QStringLiteral("O arquivo de senhas %1 não foi lido: somente o seu dono pode ter "
                                           "acesso a ele (permissões 0600).")
                                .arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("O arquivo de senhas %1 não pode ser lido.").arg(path));
    f.close();
    return readIni(path);
}

QString Settings::secret(const char *key)
{
    const QHash<QString, QString> s = readSecretsFile(value(chave::SECRETS_FILE));
    return s.value(QString::fromLatin1(key));
}

} // namespace rh
