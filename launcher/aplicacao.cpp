#include "launcher/aplicacao.h"

#include "launcher/configuracao.h"
#include "launcher/frmconfiguracao.h"
#include "launcher/frmcopia.h"
#include "launcher/frmprincipal.h"
#include "launcher/inicio.h"
#include "launcher/janelas.h"
#include "launcher/mensagens.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTranslator>

namespace modl {

void registrarJanelas(RegistroJanelas &janelas, Mensagens &mensagens, const QString &caminhoLauncher)
{
    janelas.registrar(QStringLiteral("TfrmConfiguracao"), [&mensagens, caminhoLauncher](QWidget *pai) -> QDialog * {
        return new TfrmConfiguracao(mensagens, ConfigLauncher(caminhoLauncher), pai);
    });
}

QStringList argumentosBrutos(int argc, char **argv)
{
    QStringList r;
    for (int i = 1; i < argc; ++i)
        r << QString::fromLocal8Bit(argv[i]);
    return r;
}

void usarPortugues(QTranslator &tradutor)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(ptBR);
    // A missing translation leaves Qt's texts in English; nothing else changes.
    if (tradutor.load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&tradutor);
}

int executarLauncher(const QString &caminhoLauncher, const QStringList &argumentos, Mensagens &mensagens)
{
    // Closing a message box must not end the loop of a window still to come
    // (the copy window); the launcher ends by returning from here or by "Sair".
    QApplication::setQuitOnLastWindowClosed(false);
    InicioLauncher inicio(caminhoLauncher, argumentos,
                          {&mensagens,
                           [&mensagens](const PedidoAtualizacao &p, std::chrono::milliseconds prazo) {
                               return atualizarComJanela(p, mensagens, prazo);
                           },
                           [](const QString &m) { iniciarModulo(m); }});
    if (inicio.executar() == InicioLauncher::Resultado::Encerrar)
        return 0;

    RegistroJanelas janelas(mensagens, caminhoLauncher);
    registrarJanelas(janelas, mensagens, caminhoLauncher);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a notification area the menu could never be reached: open the
        // configuration right away and end when it is closed.
        janelas.abrirPorMenu(QStringLiteral("popConfiguracao1"));
        return 0;
    }
    TfrmPrincipal principal(mensagens, janelas);
    return QApplication::exec();
}

} // namespace modl
