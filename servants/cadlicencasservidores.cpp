/*
 * Edits the leave records of a single servant, whose code the caller passes in and which filters
 * the main query for the life of the window. Base class actions do the record work; the overrides
 * here add the status rules around them and then call regraFinalizar so that the finish action
 * follows the state of Query. The status text is the shared state: code sets it on a new leave and
 * on finishing, and the checks for inserting, deleting and finishing read it back.
 */
#include "servants/cadlicencasservidores.h"

#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "framework/registers/cadastros.h"
#include "platform/dialogs/dialogos.h"
#include "servants/layoututil.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace rh {

using layout::rot;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
// These two texts are both stored in SITUACAO and compared with it, so changing one would leave
// rows already saved under the old text unrecognised by the checks below.
const QString kEmLicenca = QStringLiteral("EM LICENÇA");
const QString kFinalizada = QStringLiteral("FINALIZADA");
} // namespace

TFormCadLicencasServidores::TFormCadLicencasServidores(QWidget *parent, int codUsuario)
    : TMasterCad(parent), QryTipos(Query.conexao()), QryServidor(Query.conexao())
{
    setObjectName(s("TFormCadLicencasServidores"));
    setWindowTitle(s("Cadastro de Licenças de Servidores"));
    // The search settings stay empty because the list is already limited to one servant; the two
    // locate actions are hidden further down for the same reason.
    FONTE_PESQUISA.clear();
    TITULO_PESQUISA.clear();
    LISTA_CAMPOS.clear();
    FILTRO_FIXO.clear();
    QryTipos.setSql(s("SELECT * FROM RECH_LICENCAS ORDER BY DESCLICENCA"));
    QryTipos.open();
    QryServidor.setSql(s("SELECT CODUSUARIO, NOME, NUMMATRIC FROM ZENT_USUARIOS WHERE CODUSUARIO = :CODUSUARIO"));
    QryServidor.setParam(s("CODUSUARIO"), codUsuario);
    QryServidor.open();
    // Sorting by SITUACAO first puts "EM LICENÇA" ahead of "FINALIZADA", so a running leave heads
    // the grid, and within each status the leaves run by start date.
    Query.setSql(s("SELECT * FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = :CODUSUARIO ORDER BY SITUACAO, DATALICENCA"));
    Query.setParam(s("CODUSUARIO"), codUsuario);
    Query.setUpdateTarget(s("RECH_LICENCASSERVIDORES"), {s("CODLICENCASERVIDOR")});
    campo(s("CODLICENCA"), s("Motivo"), Flag::Obrigatorio);
    campo(s("DATALICENCA"), s("Data Início"), Flag::Obrigatorio);

    actLocalizar->setVisible(false);
    actLocalizarProxima->setVisible(false);
    actFinalizar = new QAction(s("Finalizar"), this);
    actFinalizar->setToolTip(s("Finalizar a licença"));
    barra()->insertAction(actFechar, actFinalizar);

    auto *v = new QVBoxLayout(centro());
    QGridLayout *gs = nullptr;
    auto *gbServ = layout::grupo(s("SERVIDOR:"), &gs);
    edMatricula = rot(gs, 0, 0, s("Matrícula:"), new QLineEdit());
    edNome = rot(gs, 0, 1, s("Nome:"), new QLineEdit());
    gs->setColumnStretch(1, 1);
    edMatricula->setReadOnly(true);
    edNome->setReadOnly(true);
    edMatricula->setText(QryServidor.asString(s("NUMMATRIC")));
    edNome->setText(QryServidor.asString(s("NOME")));
    v->addWidget(gbServ);
    QGridLayout *gl = nullptr;
    auto *gbLic = layout::grupo(s("DADOS DA LICENÇA:"), &gl);
    cbMotivo = rot(gl, 0, 0, s("Motivo:"), new QComboBox(), 3);
    btnInserirMotivo = new QPushButton(s("Inserir Motivo"));
    btnInserirMotivo->setToolTip(s("Inserir Outro Motivo"));
    btnInserirMotivo->setAutoDefault(false);
    gl->addWidget(btnInserirMotivo, 1, 3);
    edPortaria = rot(gl, 1, 0, s("Nº Portaria:"), new QLineEdit());
    edInicio = rot(gl, 1, 1, s("Data Início:"), new QLineEdit());
    edTermino = rot(gl, 1, 2, s("Data Término:"), new QLineEdit());
    edSituacao = rot(gl, 1, 3, s("Situação:"), new QLineEdit());
    // The user can't type the status: it is set in code, by actNovoExecute and FinalizarClick.
    edSituacao->setEnabled(false);
    gl->setColumnStretch(0, 1);
    v->addWidget(gbLic);
    auto *gbGrade = new QGroupBox(s("LICENÇAS DO SERVIDOR"));
    auto *vg = new QVBoxLayout(gbGrade);
    grdLicencas = new Grade(Query, gbGrade);
    grdLicencas->setColunas({{s("NUMPORTARIA"), s("Nº Portaria")},
                             {s("DATALICENCA"), s("Data Início")},
                             {s("DATATERMINO"), s("Data término")},
                             {s("SITUACAO"), s("Situação")}});
    layout::ajustaGrade(grdLicencas, Query, {s("NUMPORTARIA"), s("DATALICENCA"), s("DATATERMINO"), s("SITUACAO")});
    grdLicencas->setMinimumHeight(180);
    vg->addWidget(grdLicencas);
    v->addWidget(gbGrade, 1);
    centro()->setMinimumWidth(560);

    binder().lookup(cbMotivo, s("CODLICENCA"), QryTipos, s("CODLICENCA"), s("DESCLICENCA"));
    binder().texto(edPortaria, s("NUMPORTARIA"), Binder::Caixa::Maiusculas);
    binder().data(edInicio, s("DATALICENCA"));
    binder().data(edTermino, s("DATATERMINO"));
    binder().texto(edSituacao, s("SITUACAO"));

    conecta(actFinalizar, &QAction::triggered, this, [this](auto &&...) { FinalizarClick(); });
    conecta(btnInserirMotivo, &QPushButton::clicked, this, [this](auto &&...) {
        TFormCadLicencas::executar(this);
        // Closing and reopening runs the SELECT again, so reasons saved from the dialog can be
        // read into the rows behind the combo.
        QryTipos.close();
        QryTipos.open();
    });
    connect(&Query, &DataSet::afterOpen, this, [this] { regraFinalizar(); });
    connect(&Query, &DataSet::estadoMudou, this, [this] { regraFinalizar(); });
}

void TFormCadLicencasServidores::regraFinalizar()
{
    // Finishing needs a user who isn't limited to consultation, no edit in progress and a row to
    // act on. The status isn't tested here, so the action is also enabled on a finished leave and
    // FinalizarClick turns it down.
    actFinalizar->setEnabled(!sessao().consulta() && !Query.editando() && Query.isOpen() && !Query.isEmpty());
}

void TFormCadLicencasServidores::actNovoExecute()
{
    // Scans the loaded rows by index, without going through the current record. With rows
    // "FINALIZADA" and "EM LICENÇA", r = 1 matches, the message appears and the base insert is
    // never reached. With no rows the loop is skipped and the insert goes on.
    for (int r = 0; r < Query.recordCount(); ++r) {
        if (Query.value(r, s("SITUACAO")).toString().toUpper() == kEmLicenca) {
            Dialogos::instancia().erro(s("Este servidor possui uma licença ativa! Você deve finalizá-la antes de "
                                         "cadastrar uma nova licença!"));
            return;
        }
    }
    cbMotivo->setFocus();
    TMasterCad::actNovoExecute();
    // These values go in after the base call, since they belong to the record it starts. The form
    // has no control for CODUSUARIO, so the owner is copied from QryServidor here; without it the
    // leave would not match this window's own filter.
    Query.setValue(s("CODUSUARIO"), QryServidor.value(s("CODUSUARIO")));
    Query.setValue(s("SITUACAO"), kEmLicenca);
    regraFinalizar();
}

void TFormCadLicencasServidores::actEditarExecute()
{
    TMasterCad::actEditarExecute();
    cbMotivo->setFocus();
    regraFinalizar();
}

void TFormCadLicencasServidores::actSalvarExecute()
{
    TMasterCad::actSalvarExecute();
    regraFinalizar();
}

void TFormCadLicencasServidores::actCancelarExecute()
{
    TMasterCad::actCancelarExecute();
    regraFinalizar();
}

void TFormCadLicencasServidores::actExcluirExecute()
{
    // The empty test comes first so that SITUACAO is read only when there is a record; an empty
    // list goes on to the base method.
    if (!Query.isEmpty() && Query.asString(s("SITUACAO")) == kFinalizada) {
        Dialogos::instancia().erro(s("Esta licença já está finalizada!"));
        return;
    }
    TMasterCad::actExcluirExecute();
    regraFinalizar();
}

void TFormCadLicencasServidores::FinalizarClick()
{
    // Finishing starts and saves an edit of its own, so it does nothing while another is open;
    // otherwise a half-typed record would be saved along with the status.
    if (Query.editando())
        return;
    if (Dialogos::instancia().pergunta(s("Deseja finalizar esta licença?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    if (Query.isEmpty()) {
        Dialogos::instancia().erro(s("Não há registro de licença para ser finalizado!"));
        return;
    }
    if (Query.asString(s("SITUACAO")) == kFinalizada) {
        Dialogos::instancia().erro(s("Esta licença já está finalizada!"));
        return;
    }
    // Calls the base edit directly, which skips the focus change of this class's override. The
    // save goes through the override, so regraFinalizar runs again at the end. SITUACAO is the one
    // field set here; the end date is not filled in.
    TMasterCad::actEditarExecute();
    Query.setValue(s("SITUACAO"), kFinalizada);
    actSalvarExecute();
}

} // namespace rh
