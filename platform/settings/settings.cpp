/*
 * Parses KEY=VALUE files into one process-wide map and answers lookups from it, with a table of
 * built-in defaults behind it. loadFromArguments picks a path and hands it to load, which fills
 * the map; until load, setValues or setValue has run, lookups find just the defaults. Keys are
 * stored in upper case but looked up exactly as given, so callers must pass upper-case names.
 * Secrets go through the same parser, but secret reads their file again at each call and does not
 * keep them in the map.
 */
#include "platform/settings/settings.h"
#include "platform/machine/machine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace rh {

namespace {

struct State
{
    QString path;
    QHash<QString, QString> values;
};

// Built on first use, so it is ready even when a static object elsewhere asks for a setting during
// start-up.
State &state()
{
    static State s;
    return s;
}

// Each line "KEY=VALUE" gives its key the whole rest of the line: a "," or ";" inside a
// value is part of it (passwords, address lists, ODBC connection strings). Only a line
// that begins with ";" or "#" is a comment. Keys under a section other than [General]
// are named "SECTION/KEY".
QHash<QString, QString> readIni(const QString &path, bool *ok = nullptr)
{
    // Sets ok to false both when the file cannot be opened and when a line is malformed. A
    // malformed line is skipped and the rest is still read, so the caller decides whether a
    // partial result counts. A repeated key keeps its last value.
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return out;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString secao;
    bool bemFormado = true;
    for (QString linha : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const QString aparado = linha.trimmed();
        if (aparado.isEmpty() || aparado.startsWith(QLatin1Char(';')) || aparado.startsWith(QLatin1Char('#')))
            continue;
        if (aparado.startsWith(QLatin1Char('['))) {
            if (!aparado.endsWith(QLatin1Char(']'))) {
                bemFormado = false;
                continue;
            }
            secao = aparado.mid(1, aparado.size() - 2).trimmed();
            // Clearing the name puts the keys of [General] beside those written before the first
            // heading: DB_HOST in either place is stored as DB_HOST.
            if (secao.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                secao.clear();
            continue;
        }
        // Splits at the first "=", so under [smtp] the line "host = a=b" is stored as SMTP/HOST
        // with the value "a=b". A line with no "=", or with nothing before it, is malformed.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString chave = igual < 0 ? QString() : linha.left(igual).trimmed();
        if (chave.isEmpty()) {
            bemFormado = false;
            continue;
        }
        const QString nome = secao.isEmpty() ? chave : secao + QLatin1Char('/') + chave;
        out.insert(nome.toUpper(), linha.mid(igual + 1).trimmed());
    }
    if (ok)
        *ok = bemFormado;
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
    // A key without a default gives an empty string, not an error. The match is case-sensitive.
    return defaults.value(key);
}

void Settings::load(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists())
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não existe.").arg(path));
    // readIni reports an unreadable file and a malformed one alike, so this trial open is what
    // lets the two have different messages.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 não pode ser lido.").arg(path));
    f.close();
    bool ok = true;
    QHash<QString, QString> values = readIni(path, &ok);
    if (!ok)
        throw SettingsError(QStringLiteral("O arquivo de configuração %1 está mal formado.").arg(path));
    // The state changes after the last check that can throw, so a failed load keeps the earlier
    // path and values.
    state().path = fi.absoluteFilePath();
    state().values = values;
}

void Settings::loadFromArguments(const QStringList &args)
{
    QString path;
    // The path must be the argument after --config; "--config=PATH" is not recognised. A --config
    // at the end of the list falls through to the environment variable, as does an empty path.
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

// Changes the map in memory; the INI file is not written.
void Settings::setValue(const QString &key, const QString &value) { state().values.insert(key.toUpper(), value); }

QString Settings::path() { return state().path; }

QString Settings::value(const char *key)
{
    const QString k = QString::fromLatin1(key);
    // A key present with an empty value counts as found: "DB_PORT=" gives an empty string here,
    // not the default 5432.
    auto it = state().values.constFind(k);
    if (it != state().values.constEnd())
        return it.value();
    return defaultFor(k);
}

QString Settings::value(const char *key, const QString &fallback)
{
    // The fallback comes after the built-in default, but it also replaces a value left empty in
    // the file.
    const QString v = value(key);
    return v.isEmpty() ? fallback : v;
}

int Settings::intValue(const char *key, int fallback)
{
    bool ok = false;
    // The built-in default wins over fallback: with DB_LOCK_TIMEOUT unset the result is 10
    // whatever the caller passes. Text that is not a whole number, or overflows int, gives
    // fallback.
    const int v = value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// True for a key stored with an empty value, false for one that has just a default.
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
    // Called without ok, so malformed lines are skipped here, where load would refuse the whole
    // file.
    return readIni(path);
}

QString Settings::secret(const char *key)
{
    const QHash<QString, QString> s = readSecretsFile(value(chave::SECRETS_FILE));
    // A key missing from the file gives an empty string; exceptions are for problems with the file
    // itself.
    return s.value(QString::fromLatin1(key));
}

} // namespace rh
