#pragma once
// Wiring of the launcher's windows and steps, shared by main() and the tests.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTranslator;

namespace modl {

class Mensagens;
class RegistroJanelas;

// Registers every window the notification-area menu may open.
void registrarJanelas(RegistroJanelas &janelas, Mensagens &mensagens, const QString &caminhoLauncher);

// The program's arguments, without its own path, as given: read before
// QApplication exists, since Qt removes the options it understands (-style,
// -platform, -reverse...) and any argument at all asks for the configuration run.
QStringList argumentosBrutos(int argc, char **argv);

// Qt's own texts (standard buttons, file dialogs) in Brazilian Portuguese, and
// pt-BR as the application's locale. `tradutor` must outlive the application's use of it.
void usarPortugues(QTranslator &tradutor);

// The message boxes and dialogs the program uses (the real ones; a test build
// links its own).
std::unique_ptr<Mensagens> criarMensagens();

// The whole program after QApplication exists; returns the exit code.
int executarLauncher(const QString &caminhoLauncher, const QStringList &argumentos, Mensagens &mensagens);

} // namespace modl
