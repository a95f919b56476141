// modlauncher: updates the current module from the shared folder and starts it;
// with any argument (e.g. /CONFIG) stays in the notification area instead.
#include "launcher/aplicacao.h"
#include "launcher/frmcopia.h"
#include "launcher/mensagens.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Before QApplication, which takes its own options out of argv.
    const QStringList argumentos = modl::argumentosBrutos(argc, argv);
    QApplication app(argc, argv);
    QTranslator tradutor;
    modl::usarPortugues(tradutor);
    const auto mensagens = modl::criarMensagens();
    int codigo = 1;
    modl::protegido(*mensagens, [&] {
        codigo = modl::executarLauncher(QApplication::applicationFilePath(), argumentos, *mensagens);
    });
    // A job left blocked on a shared folder that stopped answering is not
    // waited for, nor run into while the program's objects are destroyed.
    if (modl::haTarefaAbandonada()) {
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}
