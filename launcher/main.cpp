// modlauncher: updates the current module from the shared folder and starts it;
// with any argument (e.g. /CONFIG) stays in the notification area instead.
#include "launcher/aplicacao.h"
#include "launcher/mensagens.h"

#include <QApplication>
#include <QTranslator>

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
    return codigo;
}
