// A whole session on scripts/run's demo, as a person at the desk would have it: the
// password changed in the login dialog, the login with the new password, a look at the
// servants, the end of use. Driven by tests/app/log_check.sh, which then reads the
// server's statement log.
//   rh_demo_run INI REGISTRATION PASSWORD NEW_PASSWORD
#include "app/frmsenha.h"
#include "app/login.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace rh;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: rh_demo_run INI REGISTRATION PASSWORD NEW_PASSWORD\n");
        return 2;
    }
    const QString matricula = QString::fromLocal8Bit(argv[2]);
    const QString senha = QString::fromLocal8Bit(argv[3]);
    const QString nova = QString::fromLocal8Bit(argv[4]);
    const QStringList argumentos = {QStringLiteral("rhdesk")};
    try {
        carregaConfiguracao({QStringLiteral("rhdesk"), QStringLiteral("--config"), QString::fromLocal8Bit(argv[1])});
        auto dm = TDM::criaDaConfiguracao();
        DialogosRoteiro dlg;
        {
            TFrmSenha f(argumentos);
            f.edtMatricula->setText(matricula);
            f.edtSenha->setText(senha);
            f.btnAlterarSenha->click();
            f.edtNovaSenha->setText(nova);
            f.edtConfirmacao->setText(nova);
            f.btnOKSenha->click();
            if (f.alterandoSenha() || !dlg.textos().isEmpty()) {
                std::fprintf(stderr, "password change refused: %s\n", qPrintable(dlg.textos().join(QLatin1Char('|'))));
                return 1;
            }
        }
        JanelasRoteiro jan;
        jan.roteiros.enqueue([&](QDialog *d) {
            auto *f = qobject_cast<TFrmSenha *>(d);
            f->edtMatricula->setText(matricula);
            f->edtSenha->setText(nova);
            f->btnOK->click();
            return d->result();
        });
        for (int i = 0; i < 2; ++i)
            jan.roteiros.enqueue([](QDialog *d) { return d->result(); }); // the campus dialog
        if (!iniciaSessao(argumentos)) {
            std::fprintf(stderr, "login refused: %s\n", qPrintable(dlg.textos().join(QLatin1Char('|'))));
            return 1;
        }
        const int servidores = dm->conexao().valor(QStringLiteral("SELECT count(*) FROM ZENT_VW_SERVIDORES")).toInt();
        FinalizaUsoAplicacao(sessao().CodUsuario, sessao().CodAplicacao, sessao().Maquina);
        std::printf("profile %s campus %d servants %d\n", qPrintable(sessao().Perfil), sessao().CodUnidade, servidores);
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
    } catch (const SettingsError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    }
    return 1;
}
