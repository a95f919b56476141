#pragma once
#include <QString>

// What the workstation's system gives the program, one implementation per system
// (machine.cpp for Linux and other Unix systems, machine_win.cpp for Windows).
namespace rh {
// The workstation name: on Windows the first non-empty of the three registry values
// the institution's programs have always read, then the computer name; elsewhere the
// host name.
QString NomeMaquina();

// Folder of the per-user settings file: ~/.config/rhdesk on Linux,
// %APPDATA%\rhdesk on Windows.
QString pastaConfiguracaoUsuario();

// True when no one but the file's owner may read it: on Linux no group or other
// permission bit; on Windows no entry of the file's access list lets anyone read it
// but its owner (the system account and the administrators, who can read every file
// anyway, are not counted).
bool somenteDonoPodeLer(const QString &path);
} // namespace rh
