#pragma once
// Installation settings: one INI file (UTF-8) chosen by --config PATH, else the
// RHDESK_CONFIG variable, else rhdesk.ini in the per-user configuration folder.
// Secrets (SMTP, academic database, default academic password) live in a separate
// file, named by SECRETS_FILE, that is read only when no one but its owner can read it.
// The main database password is never a setting: libpq reads it from PGPASSFILE or ~/.pgpass.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rh {

// Every key the program reads, with its default (empty when the installation must supply it).
namespace chave {
inline constexpr const char *DB_HOST = "DB_HOST";
inline constexpr const char *DB_PORT = "DB_PORT";
inline constexpr const char *DB_NAME = "DB_NAME";
inline constexpr const char *DB_USER = "DB_USER";
inline constexpr const char *DB_SERVICE = "DB_SERVICE";
inline constexpr const char *DB_CONNECT_TIMEOUT = "DB_CONNECT_TIMEOUT";
inline constexpr const char *DB_STATEMENT_TIMEOUT = "DB_STATEMENT_TIMEOUT";
inline constexpr const char *DB_LOCK_TIMEOUT = "DB_LOCK_TIMEOUT";
// TLS of the main connection: libpq's sslmode (verify-full for a server that is not on
// the workstation) and the institution's certificate authority (PEM file).
inline constexpr const char *DB_SSLMODE = "DB_SSLMODE";
inline constexpr const char *DB_SSLROOTCERT = "DB_SSLROOTCERT";
inline constexpr const char *TIMEZONE = "TIMEZONE";
inline constexpr const char *QACAD_DRIVER = "QACAD_DRIVER";
inline constexpr const char *QACAD_DATA_SOURCE = "QACAD_DATA_SOURCE";
inline constexpr const char *QACAD_USER = "QACAD_USER";
inline constexpr const char *DOWNLOAD_LOCATION = "DOWNLOAD_LOCATION";
inline constexpr const char *SUPPORT_CONTACT = "SUPPORT_CONTACT";
inline constexpr const char *HOME_UF = "HOME_UF";
inline constexpr const char *HOME_CITY = "HOME_CITY";
inline constexpr const char *HOME_CITY_CODE = "HOME_CITY_CODE";
inline constexpr const char *SMTP_SENDER = "SMTP_SENDER";
inline constexpr const char *SMTP_ACCOUNT = "SMTP_ACCOUNT";
inline constexpr const char *WELCOME_MAIL_BCC = "WELCOME_MAIL_BCC";
inline constexpr const char *WELCOME_MAIL_PASSWORD_LINE = "WELCOME_MAIL_PASSWORD_LINE";
inline constexpr const char *GEAP_CODINSTITUICAO = "GEAP_CODINSTITUICAO";
inline constexpr const char *GEAP_SIGLA = "GEAP_SIGLA";
inline constexpr const char *GEAP_UF = "GEAP_UF";
inline constexpr const char *GEAP_CODCONVENIADA = "GEAP_CODCONVENIADA";
inline constexpr const char *DECL_CIDADE = "DECL_CIDADE";
inline constexpr const char *DECL_SIGNATARIO = "DECL_SIGNATARIO";
inline constexpr const char *INSTITUICAO_NOME = "INSTITUICAO_NOME";
inline constexpr const char *INSTITUICAO_SIGLA = "INSTITUICAO_SIGLA";
inline constexpr const char *LOGO_FILE = "LOGO_FILE";
// Folder the export dialog proposes (default: the user's documents folder, else home).
inline constexpr const char *EXPORT_FOLDER = "EXPORT_FOLDER";
inline constexpr const char *SECRETS_FILE = "SECRETS_FILE";
// Secrets (read from the secrets file only).
inline constexpr const char *SMTP_PASSWORD = "SMTP_PASSWORD";
inline constexpr const char *QACAD_PASSWORD = "QACAD_PASSWORD";
inline constexpr const char *QACAD_DEFAULT_PASSWORD = "QACAD_DEFAULT_PASSWORD";
} // namespace chave

class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &msg) : std::runtime_error(msg.toStdString()), m_msg(msg) {}
    QString message() const { return m_msg; }

private:
    QString m_msg;
};

class Settings
{
public:
    // Loads the INI file; throws SettingsError naming the file when it cannot be read.
    static void load(const QString &path);
    // Picks the file from the command line / environment / per-user folder and loads it.
    static void loadFromArguments(const QStringList &args);
    // Replaces every value (tests).
    static void setValues(const QHash<QString, QString> &values, const QString &path = {});
    static void setValue(const QString &key, const QString &value);

    static QString path();
    static QString value(const char *key);
    static QString value(const char *key, const QString &fallback);
    static int intValue(const char *key, int fallback);
    static bool contains(const char *key);

    // A secret from the secrets file; throws SettingsError naming the file when it is
    // missing, unreadable or readable by anyone but its owner.
    static QString secret(const char *key);
    // Checks a secrets file and returns its values (throws as above).
    static QHash<QString, QString> readSecretsFile(const QString &path);

    static QString defaultFor(const QString &key);
};

} // namespace rh
