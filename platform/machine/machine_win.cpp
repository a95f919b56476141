// Windows: the registry, the user's folders, file access lists and the fonts the
// program carries.
#include "platform/machine/machine.h"

#ifdef Q_OS_WIN

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>

#include <memory>
#include <string>

namespace rh {

QString NomeMaquina()
{
    static const char *const valores[][2] = {
        {"HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS MEDIA\\WMSDK\\General", "ComputerName"},
        {"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VXD\\VNETSUP", "ComputerName"},
        {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\ComputerName\\ComputerName", "ComputerName"},
    };
    for (const auto &v : valores) {
        // Opened for reading only; a missing key or value reads as empty.
        const QSettings reg(QString::fromLatin1(v[0]), QSettings::NativeFormat);
        const QString nome = reg.value(QString::fromLatin1(v[1])).toString().trimmed();
        if (!nome.isEmpty())
            return nome;
    }
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(buf, &n))
        return QString::fromWCharArray(buf, int(n));
    return {};
}

QString pastaConfiguracaoUsuario()
{
    // The roaming application-data folder, so the settings follow the user between
    // workstations of the domain.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::fromNativeSeparators(base) + QStringLiteral("/rhdesk");
}

namespace {

// The SID of the user this process runs as (null when it cannot be read).
std::unique_ptr<char[]> usuarioDoProcesso()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const auto fecha = qScopeGuard([&] { CloseHandle(token); });
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &n);
    if (n == 0)
        return {};
    std::unique_ptr<char[]> buf(new char[n]);
    if (!GetTokenInformation(token, TokenUser, buf.get(), n, &n))
        return {};
    return buf;
}

bool ehConta(PSID sid, WELL_KNOWN_SID_TYPE tipo)
{
    BYTE buf[SECURITY_MAX_SID_SIZE];
    DWORD n = sizeof buf;
    return CreateWellKnownSid(tipo, nullptr, buf, &n) && EqualSid(sid, buf);
}

} // namespace

bool somenteDonoPodeLer(const QString &path)
{
    const std::wstring nome = QDir::toNativeSeparators(QDir(path).absolutePath()).toStdWString();
    PSID dono = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(nome.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &dono, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const auto libera = qScopeGuard([&] { LocalFree(sd); });
    // No access list at all lets everyone do everything.
    if (!dacl)
        return false;
    const std::unique_ptr<char[]> usuario = usuarioDoProcesso();
    const PSID eu = usuario ? reinterpret_cast<TOKEN_USER *>(usuario.get())->User.Sid : nullptr;
    const ACCESS_MASK leitura = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            return false;
        const auto *cab = static_cast<const ACE_HEADER *>(ace);
        if (cab->AceFlags & INHERIT_ONLY_ACE)
            continue; // applies to the folder's future children, not to this file
        PSID sid = nullptr;
        ACCESS_MASK direitos = 0;
        switch (cab->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE: {
            auto *a = static_cast<ACCESS_ALLOWED_ACE *>(ace);
            sid = &a->SidStart;
            direitos = a->Mask;
            break;
        }
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            auto *a = static_cast<ACCESS_ALLOWED_CALLBACK_ACE *>(ace);
            sid = &a->SidStart;
            direitos = a->Mask;
            break;
        }
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
            return false; // not used on files; not worth reading to accept one
        default:
            continue; // denials and audit entries give nobody a right
        }
        if (!(direitos & leitura))
            continue;
        if ((dono && EqualSid(sid, dono)) || (eu && EqualSid(sid, eu)) || ehConta(sid, WinLocalSystemSid) ||
            ehConta(sid, WinBuiltinAdministratorsSid) || ehConta(sid, WinCreatorOwnerRightsSid))
            continue;
        return false;
    }
    return true;
}

} // namespace rh

namespace {

// The reports are laid out with the DejaVu and Liberation fonts, which a Windows desktop
// does not have: the program carries them in its "fonts" folder and makes them known to
// its own process when the application starts (nothing is installed on the system).
void registraFontesDoPrograma()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList arquivos = dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString &f : arquivos)
        QFontDatabase::addApplicationFont(dir.filePath(f));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registraFontesDoPrograma)

#endif
