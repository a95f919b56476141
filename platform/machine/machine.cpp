/*
 * On systems other than Windows, takes the workstation name, settings folder and file permissions
 * from Qt, letting an environment variable replace the name.
 */
#include "platform/machine/machine.h"

#ifndef Q_OS_WIN

#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace rh {

QString NomeMaquina()
{
    const QString override = qEnvironmentVariable("RHDESK_MACHINE_NAME");
    if (!override.isEmpty())
        return override;
    return QSysInfo::machineHostName();
}

QString pastaConfiguracaoUsuario() { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }

bool somenteDonoPodeLer(const QString &path)
{
    // Mode 0640 sets ReadGroup and gives false; 0600 shares no bit with this mask and gives true.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    return !(QFileInfo(path).permissions() & others);
}

} // namespace rh

#endif
