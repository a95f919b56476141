// modlauncher: updates the current module from the shared folder and starts it;
// with any argument (e.g. /CONFIG) stays in the notification area instead.
#include "launcher/aplicacao.h"
#include "launcher/mensagens.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int codigo = 1;
    modl::MensagensSistema mensagens;
    modl::protegido(mensagens, [&] {
        QStringList argumentos = QApplication::arguments();
        argumentos.removeFirst();
        codigo = modl::executarLauncher(QApplication::applicationFilePath(), argumentos, mensagens);
    });
    return codigo;
}
