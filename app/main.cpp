// rhdesk: the data module first, then the main window and the shared dialogs,
// then the login and the version check; only then the message loop.
#include "app/frmsenha.h"
#include "app/principal.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QApplication>
#include <QScreen>
#include <memory>

#if __has_include("framework/registro.h")
#include "framework/registro.h"
#define RH_TEM_REGISTRO_FRAMEWORK 1
#endif

namespace {

// Windows opened from the menu, registered by name with the window runner.
void registraJanelas()
{
#ifdef RH_TEM_REGISTRO_FRAMEWORK
    rh::registraJanelasFramework();
#endif
    // Each subsystem's registration is added here as its windows land.
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rhdesk"));
    const QStringList argumentos = QApplication::arguments();

    std::unique_ptr<rh::TDM> dm;
    try {
        rh::Settings::loadFromArguments(argumentos);
        dm = rh::TDM::criaDaConfiguracao();
    } catch (const rh::SettingsError &e) {
        rh::Dialogos::instancia().erro(e.message(), QStringLiteral("rhdesk"));
        return 2;
    } catch (const rh::DbError &e) {
        rh::Dialogos::instancia().erro(e.texto(), QStringLiteral("rhdesk"));
        return 2;
    }

    rh::TForm_Principal principal;
    // The shared search, export and e-mail dialogs are created here, in that order,
    // as they are built.
    registraJanelas();

    bool continua = false;
    rh::protege([&] { continua = rh::iniciaSessao(argumentos); });
    if (!continua)
        return 1;

    // Already the screen's size where no window manager maximises it.
    if (QScreen *tela = principal.screen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    return app.exec();
}
