// Tabs "Dependentes" and "Processos" of the servant register.
#include "servants/regrasservidor.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "data/util.h"
#include "framework/grade.h"
#include "framework/registers/cadastros.h"
#include "platform/dialogs/dialogos.h"
#include "servants/abas.h"
#include "servants/cadservidores.h"
#include "servants/layoututil.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

using layout::rot;

namespace {
// Drives two tabs of the servant window, each pairing a grid with editors bound to one data set
// through a Binder. Dependents use the data set shared through TDM, and their buttons follow its
// signals; processes use a data set of their own, and their buttons are switched by hand with
// botoesNavegacao and botoesEdicao. A change of servant goes through recarrega, which drops a
// pending edit and reopens the query for that code; code 0 means no servant. Saving checks the
// editors first, then posts inside a transaction and rereads the rows.
QString s(const char *t) { return QString::fromUtf8(t); }

// Turns autoDefault off because a QPushButton inside a QDialog has it on by default, and Enter
// typed in an editor could then press the button.
QPushButton *botao(const QString &texto, QLayout *l)
{
    auto *b = new QPushButton(texto);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets and binds them before any signal is connected. An open done earlier, here or
// elsewhere, was therefore not heard, and the closing estadoBotoes call is what gives the buttons
// their first state.
AbaDependentes::AbaDependentes(TForm_CadServidores &janela, QWidget *aba)
    : QObject(aba), qryDependentes(TDM::instancia().qryDependentes), m_janela(janela)
{
    auto *v = new QVBoxLayout(aba);
    auto *topo = new QHBoxLayout();
    QGridLayout *g = nullptr;
    auto *gb = layout::grupo(s(" DEPENDENTES "), &g);
    edNome = rot(g, 0, 0, s("Nome:"), new QLineEdit(), 3);
    edDtNasc = rot(g, 1, 0, s("Dt.Nascimento:"), new QLineEdit());
    edCidade = rot(g, 1, 1, s("Cidade:"), new QLineEdit());
    edUf = rot(g, 1, 2, s("UF:"), new QLineEdit());
    cbIrpf = rot(g, 2, 0, s("IRPF: "), new QComboBox());
    cbParentesco = rot(g, 2, 1, s("Parentesco:"), new QComboBox());
    edCpf = rot(g, 2, 2, s("CPF:"), new QLineEdit());
    g->setColumnStretch(1, 1);
    topo->addWidget(gb, 1);
    gbBotoes = new QGroupBox();
    auto *vb = new QVBoxLayout(gbBotoes);
    btnIncluir = botao(s("Incluir"), vb);
    btnSalvar = botao(s("Salvar"), vb);
    btnAlterar = botao(s("Alterar"), vb);
    btnExcluir = botao(s("Excluir"), vb);
    btnCancelar = botao(s("Cancelar"), vb);
    topo->addWidget(gbBotoes);
    v->addLayout(topo);
    grdDependentes = new Grade(qryDependentes, aba);
    v->addWidget(grdDependentes, 1);

    // The data set is shared and may already hold a servant's rows, so it is opened with code 0
    // only when it is still closed.
    if (!qryDependentes.isOpen()) {
        qryDependentes.setParam(s("CODUSUARIO"), 0);
        qryDependentes.open();
    }
    m_binder = new Binder(qryDependentes, this);
    using C = Binder::Caixa;
    m_binder->texto(edNome, s("NOMEDEPENDENTE"), C::Maiusculas);
    m_binder->data(edDtNasc, s("DATANASCIMENTO"));
    m_binder->texto(edCidade, s("CIDADENASCIMENTO"), C::Maiusculas);
    m_binder->texto(edUf, s("ESTADONASCIMENTO"), C::Maiusculas);
    m_binder->fixo(cbIrpf, s("DEPIMPOSTORENDA"), {s("S"), s("N")});
    m_binder->codigos(cbParentesco, s("GRAUPARENTESCO"), servidor::grausParentesco());
    m_binder->texto(edCpf, s("CPFDEPENDENTE"));
    grdDependentes->setColunas({{s("NOMEDEPENDENTE"), s("NOME DO DEPENDENTE")},
                                {s("CPFDEPENDENTE"), s("CPF")},
                                {s("DATANASCIMENTO"), s("DATA NASC.")},
                                {s("CIDADENASCIMENTO"), s("CIDADE")},
                                {s("ESTADONASCIMENTO"), s("UF")},
                                {s("DEPIMPOSTORENDA"), s("IRPF")},
                                {s("GRAUPARENTESCO"), s("Grau")}});
    layout::ajustaGrade(grdDependentes, qryDependentes,
                        {s("NOMEDEPENDENTE"), s("CPFDEPENDENTE"), s("DATANASCIMENTO"), s("CIDADENASCIMENTO"),
                         s("ESTADONASCIMENTO"), s("DEPIMPOSTORENDA"), s("GRAUPARENTESCO")});
    // The group stays off until habilitaBotoes is called. In Qt a child of a disabled widget
    // cannot be used whatever its own flag says, so estadoBotoes may enable single buttons
    // meanwhile without the user gaining access.
    gbBotoes->setEnabled(false);
    connect(&qryDependentes, &DataSet::estadoMudou, this, [this] { estadoBotoes(); });
    // Reopening can change whether there are rows, which decides Alterar and Excluir, so it is
    // listened to besides the change of state.
    connect(&qryDependentes, &DataSet::afterOpen, this, [this] { estadoBotoes(); });
    conecta(btnIncluir, &QPushButton::clicked, this, [this](auto &&...) { BtnIncluirClick(); });
    conecta(btnAlterar, &QPushButton::clicked, this, [this](auto &&...) { BtnAlterarClick(); });
    conecta(btnSalvar, &QPushButton::clicked, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(btnExcluir, &QPushButton::clicked, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(btnCancelar, &QPushButton::clicked, this, [this](auto &&...) { BtnCancelarClick(); });
    estadoBotoes();
}

// Shows the dependents of another servant. A pending edit is cancelled, not saved, before the
// close, and the new code takes effect only because the query is opened again after the parameter
// is set. The buttons follow through the signals.
void AbaDependentes::recarrega(const QVariant &codigo)
{
    if (qryDependentes.editando())
        qryDependentes.cancel();
    qryDependentes.close();
    qryDependentes.setParam(s("CODUSUARIO"), codigo);
    qryDependentes.open();
}

// Records that the window has released the buttons; the session's profile still has the last word
// in aplicaPerfil.
void AbaDependentes::habilitaBotoes()
{
    m_habilitado = true;
    aplicaPerfil();
}

// Concerns the grid alone: it is usable unless an edit is under way. The buttons and editors are
// left as they are.
void AbaDependentes::somenteLeitura() { grdDependentes->setEnabled(!qryDependentes.editando()); }

// Two conditions must hold together: the window has released the buttons and the session is not a
// consultation one. Calling it before habilitaBotoes keeps the group disabled for every profile.
void AbaDependentes::aplicaPerfil()
{
    gbBotoes->setEnabled(m_habilitado && !sessao().consulta());
    estadoBotoes();
}

// Derives each button from the data set, so no separate mode has to be kept in step. Example: with
// servant 7, no rows and no edit, only Incluir is on; after append, only Salvar and Cancelar are.
// The grid is locked during an edit so that the current row cannot be changed from it.
void AbaDependentes::estadoBotoes()
{
    const bool ed = qryDependentes.editando();
    const bool servidor = m_janela.codigoServidor() != 0;
    btnIncluir->setEnabled(!ed && servidor);
    btnAlterar->setEnabled(!ed && !qryDependentes.isEmpty());
    btnExcluir->setEnabled(!ed && !qryDependentes.isEmpty());
    btnSalvar->setEnabled(ed);
    btnCancelar->setEnabled(ed);
    grdDependentes->setEnabled(!ed);
}

void AbaDependentes::BtnIncluirClick()
{
    // Without a saved servant there is no code for the new record to belong to.
    if (m_janela.codigoServidor() == 0)
        return;
    qryDependentes.append();
    edNome->setFocus();
}

void AbaDependentes::BtnAlterarClick()
{
    if (!qryDependentes.isEmpty())
        qryDependentes.edit();
}

void AbaDependentes::BtnCancelarClick()
{
    if (qryDependentes.editando())
        qryDependentes.cancel();
}

// Asks before touching anything and does nothing during an edit. The delete is committed at once;
// there is no later save step.
void AbaDependentes::BtnExcluirClick()
{
    if (qryDependentes.isEmpty() || qryDependentes.editando())
        return;
    if (Dialogos::instancia().pergunta(s("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        qryDependentes.deleteRecord();
        guarda.commit();
    } catch (const std::exception &e) {
        // The rollback comes before the reload, so that the rows are read outside the failed
        // transaction and the list shows what the database still holds.
        guarda.rollback();
        recarrega(m_janela.codigoServidor());
        Dialogos::instancia().erro(s("Não foi possível excluir!\rErro:") + textoDoErro(e));
    }
}

// Works in stages, each leaving early: filled-in editors, conversion of the editors into the
// record, required fields of the data set, and last the transaction. Nothing reaches the database
// before the first three have passed.
void AbaDependentes::BtnSalvarClick()
{
    if (!qryDependentes.editando())
        return;
    // The checks run in this order and yield one message. The slashes are taken out of the date
    // because displayText includes the separators of a mask, which would otherwise count as typed
    // text.
    const QString falta = servidor::primeiraFalta({
        {s("Nome do Dependente não informado!!!"), edNome->text()},
        {s("Data de Nascimento do Dependente não informada!!!"), QString(edDtNasc->displayText()).remove(QLatin1Char('/'))},
        {s("Cidade do Dependente não informada!!!"), edCidade->text()},
        {s("Estado do Dependente não informado!!!"), edUf->text()},
    });
    if (!falta.isEmpty()) {
        Dialogos::instancia().aviso(falta, s("Atenção"));
        return;
    }
    try {
        // Pushes the editors' contents into the record before it is checked and posted; an editor
        // whose content is refused ends the save here with its own message.
        m_binder->gravaTodos();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto(), s("Atenção"));
        return;
    }
    if (!CamposObrigatoriosPreenchidos(qryDependentes))
        return;
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        // The owner is set just before the post, for new and changed records alike, so it does not
        // depend on any editor.
        qryDependentes.setValue(s("CODSERVIDOR"), m_janela.codigoServidor());
        qryDependentes.post();
        guarda.commit();
    } catch (const std::exception &e) {
        // A second failure during the rollback is swallowed so that the user still sees the first
        // error, the one that explains why the save failed.
        try {
            guarda.rollback();
        } catch (...) {
        }
        Dialogos::instancia().erro(s("Não foi possível salvar!\rErro:") + textoDoErro(e));
        return;
    }
    qryDependentes.refresh();
}

// ---------------------------------------------------------------------------------------------
QString AbaProcessos::sqlProcessos()
{
    return s("SELECT * FROM RECH_PROCESSOSSERVIDORES WHERE CODSERVIDOR = :CODSERVIDOR ORDER BY NUMPROCESSO");
}

// The processes query starts with code 0, while the types query is only prepared here and opened
// by carregaTipos when needed.
AbaProcessos::AbaProcessos(TForm_CadServidores &janela, QWidget *aba)
    : QObject(aba), QryProcessos(TDM::instancia().conexao()), QryTipos(TDM::instancia().conexao()), m_janela(janela)
{
    QryProcessos.setSql(sqlProcessos());
    // Names the table and the key column by which the data set writes its changes back.
    QryProcessos.setUpdateTarget(s("RECH_PROCESSOSSERVIDORES"), {s("CODPROCESSOSERV")});
    QryTipos.setSql(s("SELECT * FROM ZENT_TIPOPROCESSOS WHERE TIPOPROCESSO_RH = 'S' ORDER BY descricao"));
    auto *v = new QVBoxLayout(aba);
    pnlDados = new QWidget();
    auto *g = layout::grade(pnlDados);
    edProcesso = rot(g, 0, 0, s("Processo: "), new QLineEdit());
    cbTipo = rot(g, 0, 1, s("Tipo de Processo:"), new QComboBox());
    btnTipos = new QPushButton(s("..."));
    btnTipos->setToolTip(s("Cadastrar Tipo de Processo"));
    btnTipos->setAutoDefault(false);
    g->addWidget(btnTipos, 1, 2);
    edLocalizacao = rot(g, 0, 3, s("Localização:"), new QLineEdit());
    g->setColumnStretch(1, 1);
    v->addWidget(pnlDados);
    pnlBotoes = new QWidget();
    auto *hb = new QHBoxLayout(pnlBotoes);
    btnIncluir = botao(s("&Incluir"), hb);
    btnAlterar = botao(s("&Alterar"), hb);
    btnExcluir = botao(s("E&xcluir"), hb);
    btnSalvar = botao(s("&Salvar"), hb);
    btnCancelar = botao(s("&Cancelar"), hb);
    hb->addStretch(1);
    v->addWidget(pnlBotoes);
    grdProcessos = new Grade(QryProcessos, aba);
    v->addWidget(grdProcessos, 1);

    QryProcessos.setParam(s("CODSERVIDOR"), 0);
    QryProcessos.open();
    m_binder = new Binder(QryProcessos, this);
    m_binder->texto(edProcesso, s("NUMPROCESSO"), Binder::Caixa::Maiusculas);
    m_binder->lookup(cbTipo, s("CODTIPOPROCESSO"), QryTipos, s("CODTIPOPROCESSO"), s("DESCRICAO"));
    m_binder->texto(edLocalizacao, s("LOCALIZACAO"), Binder::Caixa::Maiusculas);
    grdProcessos->setColunas({{s("NUMPROCESSO"), s("NUM. DO PROCESSO")}, {s("LOCALIZACAO"), s("LOCALIZAÇÃO")}});
    layout::ajustaGrade(grdProcessos, QryProcessos, {s("NUMPROCESSO"), s("LOCALIZACAO")});
    // Leaves room for about 22 digits in the current font.
    edProcesso->setMinimumWidth(edProcesso->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);

    conecta(btnIncluir, &QPushButton::clicked, this, [this](auto &&...) { BtnIncluirClick(); });
    conecta(btnAlterar, &QPushButton::clicked, this, [this](auto &&...) { BtnAlterarClick(); });
    conecta(btnExcluir, &QPushButton::clicked, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(btnSalvar, &QPushButton::clicked, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(btnCancelar, &QPushButton::clicked, this, [this](auto &&...) { BtnCancelarClick(); });
    conecta(btnTipos, &QPushButton::clicked, this, [this](auto &&...) {
        TFcadTiposProcesso::executar(&m_janela);
        // Closing and reopening makes types registered in the dialog appear in the combo without
        // leaving the tab.
        QryTipos.close();
        QryTipos.open();
    });
    // The types are read the first time the tab is shown.
    aba->installEventFilter(this);
    connect(m_janela.pcDados, &QTabWidget::currentChanged, this, [this, aba](int) {
        if (m_janela.pcDados->currentWidget() == aba)
            protege([this] { carregaTipos(); });
    });
    botoesNavegacao();
}

// Opens the types once; later calls cost nothing. Both edit paths call it too, so the combo has
// its list even if the tab's first display did not load it.
void AbaProcessos::carregaTipos()
{
    if (!QryTipos.isOpen())
        QryTipos.open();
}

// Keeps the code in m_codigo, which the buttons, new records and the reload after a save rely on.
// A pending edit is discarded before the query is reopened.
void AbaProcessos::recarrega(const QVariant &codigo)
{
    m_codigo = codigo;
    if (QryProcessos.editando())
        QryProcessos.cancel();
    QryProcessos.close();
    QryProcessos.setParam(s("CODSERVIDOR"), codigo);
    QryProcessos.open();
    botoesNavegacao();
}

// Acts on the panel and not on the buttons, so the later enabling of single buttons by
// botoesNavegacao cannot undo it.
void AbaProcessos::aplicaPerfil() { pnlBotoes->setEnabled(!sessao().consulta()); }

// State for browsing: the editors are locked and what is offered depends on the servant and the
// rows. It must be called after each reload, cancel or delete, since no signal does it here.
void AbaProcessos::botoesNavegacao()
{
    const bool servidor = m_codigo.toInt() != 0;
    btnIncluir->setEnabled(servidor);
    btnAlterar->setEnabled(servidor && !QryProcessos.isEmpty());
    btnExcluir->setEnabled(servidor && !QryProcessos.isEmpty());
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    pnlDados->setEnabled(false);
}

// Counterpart of botoesNavegacao for an edit. It has to run before focus is given to an editor,
// because a widget in a disabled panel cannot take it.
void AbaProcessos::botoesEdicao()
{
    btnIncluir->setEnabled(false);
    btnAlterar->setEnabled(false);
    btnExcluir->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    pnlDados->setEnabled(true);
}

void AbaProcessos::BtnIncluirClick()
{
    carregaTipos();
    botoesEdicao();
    edProcesso->setFocus();
    QryProcessos.append();
    // The owner is filled in at once, as no editor shows it and the save does not set it again.
    QryProcessos.setValue(s("CODSERVIDOR"), m_codigo);
    QryProcessos.setValue(s("CODPROCESSO"), QVariant());
}

void AbaProcessos::BtnAlterarClick()
{
    if (QryProcessos.isEmpty())
        return;
    carregaTipos();
    QryProcessos.edit();
    botoesEdicao();
    edProcesso->setFocus();
}

void AbaProcessos::BtnCancelarClick()
{
    if (QryProcessos.editando())
        QryProcessos.cancel();
    botoesNavegacao();
}

void AbaProcessos::BtnExcluirClick()
{
    if (QryProcessos.isEmpty())
        return;
    if (Dialogos::instancia().pergunta(s("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        QryProcessos.deleteRecord();
        guarda.commit();
    } catch (const std::exception &e) {
        guarda.rollback();
        Dialogos::instancia().erro(s("Não foi possível excluir!\rErro:") + textoDoErro(e));
    }
    // Runs after success and after failure, since the delete may have removed the last row.
    botoesNavegacao();
}

void AbaProcessos::BtnSalvarClick()
{
    if (!QryProcessos.editando())
        return;
    // One entry per required field: the box to focus, its content and the message. The loop stops
    // at the first blank one, so only one message appears; spaces alone count as blank.
    const struct
    {
        QWidget *w;
        QString texto;
        QString msg;
    } regras[] = {{edProcesso, edProcesso->text(), s("Processo. Preenchimento obrigatório!")},
                  {cbTipo, cbTipo->currentText(), s("Tipo de Processo. Preenchimento obrigatório!")},
                  {edLocalizacao, edLocalizacao->text(), s("Localização. Preenchimento obrigatório!")}};
    for (const auto &r : regras) {
        if (r.texto.trimmed().isEmpty()) {
            Dialogos::instancia().erro(r.msg);
            r.w->setFocus();
            return;
        }
    }
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        QryProcessos.post();
        guarda.commit();
    } catch (const std::exception &e) {
        try {
            guarda.rollback();
        } catch (...) {
        }
        Dialogos::instancia().erro(s("Não foi possível salvar!\rErro:") + textoDoErro(e));
        return;
    }
    // Rereads the rows in query order and returns the buttons to browsing; on failure the early
    // return above skips this and the edit buttons stay on.
    recarrega(m_codigo);
}

} // namespace rh
