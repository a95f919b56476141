#pragma once
// Wiring of the launcher's windows and steps, shared by main() and the tests.
#include "launcher/copiamodulo.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace modl {

class Mensagens;
class RegistroJanelas;

// Registers every window the notification-area menu may open.
void registrarJanelas(RegistroJanelas &janelas, Mensagens &mensagens, const QString &caminhoLauncher);

// The copy step of the start: shows TfrmCopia modally (through `mensagens`).
std::function<void(const ModuloVerificado &, const QString &)> copiaComJanela(Mensagens &mensagens);

// The whole program after QApplication exists; returns the exit code.
int executarLauncher(const QString &caminhoLauncher, const QStringList &argumentos, Mensagens &mensagens);

} // namespace modl
