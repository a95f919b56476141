/*
 * Looks up the workstation name afresh on each call, from sources chosen at compile time by
 * platform.
 */
#include "platform/machine/machine.h"

#include <QHostInfo>
#include <QSettings>
#include <QSysInfo>

namespace rh {

QString NomeMaquina()
{
#ifdef Q_OS_WIN
    static const char *const keys[][2] = {
        {"HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS MEDIA\\WMSDK\\General", "ComputerName"},
        {"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VXD\\VNETSUP", "ComputerName"},
        {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\ComputerName\\ComputerName", "ComputerName"},
    };
    // Order matters: the current user's key wins over the machine-wide ones. If all are missing or
    // empty, the caller gets an empty name.
    for (const auto &k : keys) {
        QSettings reg(QString::fromLatin1(k[0]), QSettings::NativeFormat);
        const QString v = reg.value(QString::fromLatin1(k[1])).toString();
        if (!v.isEmpty())
            return v;
    }
    return {};
#else
    // A non-empty RHDESK_MACHINE_NAME replaces the host name; an empty one counts as unset.
    const QString override = qEnvironmentVariable("RHDESK_MACHINE_NAME");
    if (!override.isEmpty())
        return override;
    return QSysInfo::machineHostName();
#endif
}

} // namespace rh
