// rhdesk: the data module first, then the main window and the shared dialogs,
// then the login and the version check; only then the message loop.
#include "app/frmsenha.h"
#include "app/login.h"
#include "app/principal.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <memory>

#include "activities/registro.h"
#include "framework/export/tfexport.h"
#include "exams/registro.h"
#include "framework/registro.h"
#include "organisation/registro.h"
#include "reports/registro.h"
#include "servants/registro.h"

namespace {

// Windows opened from the menu, registered by name with the window runner.
void registraJanelas()
{
    rh::registraJanelasFramework();
    rh::registraJanelasServidores();
    rh::registraJanelasRelatorios();
    rh::registraJanelasAtividades();
    rh::registraJanelasOrganizacao();
    rh::registraJanelasExames();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rhdesk"));
    QApplication::setApplicationVersion(rh::VERSAO_PROGRAMA());
    // Qt's own texts (Yes/No, file and print dialogs) in Portuguese, dates and numbers
    // the Brazilian way; a missing translation leaves Qt's texts in English.
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(ptBR);
    QTranslator tradutor;
    if (tradutor.load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&tradutor);
    const QStringList argumentos = QApplication::arguments();
    rh::instalaLarguraDosTitulos();

    std::unique_ptr<rh::TDM> dm;
    try {
        rh::carregaConfiguracao(argumentos);
        dm = rh::TDM::criaDaConfiguracao();
    } catch (const rh::SettingsError &e) {
        rh::Dialogos::instancia().erro(e.message(), QStringLiteral("rhdesk"));
        return 2;
    } catch (const rh::DbError &e) {
        rh::Dialogos::instancia().erro(e.texto(), QStringLiteral("rhdesk"));
        return 2;
    }

    rh::TForm_Principal principal;
    // The shared dialogs live for the whole run (the e-mail window joins them when built).
    rh::TfExport::criaCompartilhado(&principal);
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
