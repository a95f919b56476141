#pragma once
// Access-control rows shared by the login and main-window tests.
#include <QString>
#include <QStringList>

namespace apptest {

// Passwords of every test user.
inline QString senha() { return QStringLiteral("Segredo1"); }
// A workstation name longer than the 15 characters the audit table keeps.
inline QString maquina() { return QStringLiteral("ESTACAO-DE-TESTE-LONGA"); }
inline QString maquinaGravada() { return QStringLiteral("ESTACAO-DE-TEST"); }
// Command line of a direct start on this platform.
inline QStringList argumentos() { return {QStringLiteral("/opt/rh/rhdesk")}; }

// Campuses 1 NORTE, 2 SUL, 3 REIT; users (registration = code + 693000):
//  7001 A campus 2 · 7002 U campus 1 parameter 55 · 7003 C campus 3 · 7004 G campus 1
//  7005 D campus 2, heads department 1 (courses 11, 12) and coordinates 2 (course 21)
//  7006 D campus 1 without courses · 7007 profile "X" · 7008 not authorised
// Program RHDESK.EXE version "2"; every authorisation is for it.
void preparaBase();
// Points the settings of the dialogs' own connections at the test database.
void configura();
int matricula(int codUsuario);

} // namespace apptest
