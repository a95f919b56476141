/*
 * Gives the system's dialogs their keyboard rules, a ready-made record-editing window, and an
 * about box. The editing window opens its Query before it is shown and again takes stock on
 * activation, then alternates between browsing and editing, with the commands enabled to match.
 * Starting an edit takes a transaction level on the shared connection; saving, cancelling,
 * deleting and closing give it back, and the window remembers whether it holds one so that it is
 * returned once. SQL_ORIGINAL is the statement these operations restore in Query. Closing passes
 * through one rule that asks about pending changes, and that rule learns from m_salvo whether the
 * save it requested succeeded.
 */
#include "framework/tmaster.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "data/util.h"
#include "framework/pesquisapadrao.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace rh {

namespace {

QString nomeInstituicao() { return Settings::value(chave::INSTITUICAO_NOME, QStringLiteral("Instituto Varcena")); }

} // namespace

// The contact that ends the text is read from the settings at each call, so a changed setting
// shows in the next message.
QString mensagemExclusaoRecusada()
{
    return QStringLiteral("Não foi possível excluir!\rEm algum lugar no sistema este registro está sendo utilizado.\r"
                          "Para que seja possível apagá-lo, é necessário localizar o\rponto do sistema que este está "
                          "sendo utilizado.\r\rPara maiores informações, entre contato com a Gerência de Tecnologia "
                          "da Informação - GTI.\r\r") +
           Settings::value(chave::SUPPORT_CONTACT);
}

// ---------------------------------------------------------------------------------------------
TMaster::TMaster(QWidget *parent) : QDialog(parent) {}

// Makes Enter walk through the fields as Tab does, and Esc close the window. It sees only keys the
// focused control did not consume itself.
void TMaster::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        // Lists, combo boxes and multi-line editors have their own use for Enter, so the focus
        // stays in them. It also stays put when no control has the focus.
        const bool fica = !f || qobject_cast<QAbstractItemView *>(f) || qobject_cast<QComboBox *>(f) ||
                          qobject_cast<QPlainTextEdit *>(f) || qobject_cast<QTextEdit *>(f);
        if (!fica)
            focusNextChild();
        e->accept(); // never "clicks" a default button
        return;
    }
    // Calls close() and not reject(), so the closeEvent of the derived window decides. Esc with a
    // modifier falls through to QDialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
TMasterCad::TMasterCad(QWidget *parent) : TMaster(parent), Query(TDM::instancia().conexao())
{
    // CustomizeWindowHint turns the default decorations off, so the window has just the title, the
    // system menu and the close box listed here, with no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    m_binder = new Binder(Query, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // single border: not resizable
    m_menu = new QMenuBar(this);
    m_menu->setNativeMenuBar(false);
    layout->setMenuBar(m_menu);
    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barra->setIconSize(QSize(24, 24));
    m_barra->setMovable(false);
    layout->addWidget(m_barra);
    m_centro = new QWidget(this);
    layout->addWidget(m_centro, 1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_painelEstado = new QLabel(m_status);
    m_painelEstado->setMinimumWidth(150);
    m_painelInstituicao = new QLabel(nomeInstituicao(), m_status);
    m_painelInstituicao->setAlignment(Qt::AlignCenter);
    m_status->addWidget(m_painelEstado, 1);
    m_status->addWidget(m_painelInstituicao, 2);
    layout->addWidget(m_status);

    // Must come after the menu and the tool bar exist, since it fills both, and before Query is
    // opened, since the afterOpen handler below uses the actions it creates.
    criaComandos();

    connect(&Query, &DataSet::afterInsert, this, [this] { m_painelEstado->setText(QStringLiteral("Cadastrando NOVO...")); });
    // An insertion has its own signal above, so this one answers only the change to Editando. The
    // text then stays until a post, a cancel or a new open clears it.
    connect(&Query, &DataSet::estadoMudou, this, [this] {
        if (Query.estado() == DataSet::Estado::Editando)
            m_painelEstado->setText(QStringLiteral("EDITANDO..."));
    });
    connect(&Query, &DataSet::afterPost, this, [this] { m_painelEstado->clear(); });
    connect(&Query, &DataSet::afterCancel, this, [this] { m_painelEstado->clear(); });
    // m_imprimir is read at the moment of opening, so a window that prints has to set it before
    // its Query opens. Even then an empty result keeps the print command disabled.
    connect(&Query, &DataSet::afterOpen, this, [this] {
        m_painelEstado->clear();
        actLocalizarProxima->setEnabled(!Query.isEmpty());
        actImprimir->setEnabled(m_imprimir && !Query.isEmpty());
    });
}

TMasterCad::~TMasterCad()
{
    // A window destroyed without its close rule leaves nothing pending on the connection.
    try {
        // The edit is dropped before the level is given back. The exceptions are swallowed because
        // one leaving a destructor would end the program.
        if (Query.editando())
            Query.cancel();
        saiEdicao(false);
    } catch (...) {
    }
}

void TMasterCad::criaComandos()
{
    QStyle *st = style();
    // Each action is owned by the window and also added to it, so its shortcut works from the
    // window itself and does not depend on the menu or the tool bar.
    auto cria = [this](const QString &texto, const QString &dica, const QIcon &icone) {
        auto *a = new QAction(icone, texto, this);
        a->setToolTip(dica); // a tool tip only: a status tip would cover the status panels
        addAction(a);
        return a;
    };
    actNovo = cria(QStringLiteral("&Novo"), QStringLiteral("novo"), st->standardIcon(QStyle::SP_FileIcon));
    actNovo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actEditar = cria(QStringLiteral("&Editar"), QStringLiteral("Editar"),
                     st->standardIcon(QStyle::SP_FileDialogDetailedView));
    actExcluir = cria(QStringLiteral("Excluir"), QStringLiteral("Excluir"), st->standardIcon(QStyle::SP_TrashIcon));
    actSalvar = cria(QStringLiteral("&Salvar"), QStringLiteral("Salvar"), st->standardIcon(QStyle::SP_DialogSaveButton));
    actSalvar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    actCancelar = cria(QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"),
                       st->standardIcon(QStyle::SP_DialogCancelButton));
    actLocalizar = cria(QStringLiteral("Localizar..."), QStringLiteral("Localizar"),
                        st->standardIcon(QStyle::SP_FileDialogContentsView));
    actLocalizar->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_F3)});
    actLocalizarProxima = cria(QStringLiteral("Próximo >"), QStringLiteral("Localizar Próxima"),
                               st->standardIcon(QStyle::SP_ArrowRight));
    actLocalizarProxima->setShortcut(QKeySequence(Qt::Key_F3));
    actLocalizarProxima->setEnabled(false);
    actImprimir = cria(QStringLiteral("Imprimir..."), QStringLiteral("Imprimir"), QIcon());
    actImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actImprimir->setEnabled(false);
    actAjuda = cria(QStringLiteral("Tópicos da Ajuda"), QStringLiteral("Ajuda"), QIcon());
    actAjuda->setShortcut(QKeySequence(Qt::Key_F1));
    actSobre = cria(QStringLiteral("Sobre ..."), QString(), QIcon());
    actFechar = cria(QStringLiteral("Fechar"), QStringLiteral("Fechar"), st->standardIcon(QStyle::SP_DialogCloseButton));

    QMenu *espaco = m_menu->addMenu(QStringLiteral(" "));
    espaco->menuAction()->setEnabled(false);
    QMenu *acao = m_menu->addMenu(QStringLiteral("   Ação   "));
    acao->addActions({actNovo, actEditar, actExcluir});
    acao->addSeparator();
    acao->addActions({actSalvar, actCancelar});
    acao->addSeparator();
    acao->addActions({actLocalizar, actLocalizarProxima, actImprimir});
    acao->addSeparator();
    acao->addAction(actFechar);
    QMenu *ajuda = m_menu->addMenu(QStringLiteral("   Ajuda   "));
    ajuda->addAction(actAjuda);
    ajuda->addSeparator();
    ajuda->addAction(actSobre);

    m_barra->addActions({actNovo, actEditar, actExcluir, actSalvar, actCancelar, actLocalizar, actLocalizarProxima,
                         actFechar});

    // The generic parameter pack absorbs the checked flag that triggered() sends, which none of
    // these commands needs.
    conecta(actNovo, &QAction::triggered, this, [this](auto &&...) { actNovoExecute(); });
    conecta(actEditar, &QAction::triggered, this, [this](auto &&...) { actEditarExecute(); });
    conecta(actExcluir, &QAction::triggered, this, [this](auto &&...) { actExcluirExecute(); });
    conecta(actSalvar, &QAction::triggered, this, [this](auto &&...) { actSalvarExecute(); });
    conecta(actCancelar, &QAction::triggered, this, [this](auto &&...) { actCancelarExecute(); });
    conecta(actLocalizar, &QAction::triggered, this, [this](auto &&...) { actLocalizarExecute(); });
    conecta(actLocalizarProxima, &QAction::triggered, this, [this](auto &&...) { actLocalizarProximaExecute(); });
    conecta(actImprimir, &QAction::triggered, this, [this](auto &&...) { actImprimirExecute(); });
    conecta(actSobre, &QAction::triggered, this, [this](auto &&...) { actSobreExecute(); });
    conecta(actFechar, &QAction::triggered, this, [this](auto &&...) { close(); });
}

// Prepares the data before the window appears. The activation event then runs ativacao again,
// which finds Query open and just renews SQL_ORIGINAL, the field origins and the buttons.
int TMasterCad::roda()
{
    protege([this] { ativacao(); });
    return Janelas::instancia().executa(this);
}

// After the child closes, ativacao reopens Query if it was left closed and updates the buttons,
// unless this window is in the middle of an edit. A failure there goes to the caller.
int TMasterCad::executaFilha(QDialog *filha)
{
    const int r = Janelas::instancia().executa(filha);
    ativacao();
    return r;
}

bool TMasterCad::event(QEvent *e)
{
    // While closing, Query is closed on purpose; without the m_fechando test a late activation
    // would open it again.
    if (e->type() == QEvent::WindowActivate && !m_fechando) {
        // Closing an error box re-activates this window: the same failure is shown once,
        // not again on every activation it causes.
        try {
            ativacao();
            m_falhaAtivacao.clear();
        } catch (const std::exception &ex) {
            const QString texto = textoDoErro(ex);
            if (texto != m_falhaAtivacao) {
                // Stored before the box opens, because closing the box can activate the window
                // while this call is still running. A successful activation clears the text, so
                // the same failure is reported again if it returns later.
                m_falhaAtivacao = texto;
                Dialogos::instancia().erro(texto);
            }
        } catch (...) {
        }
    }
    return TMaster::event(e);
}

// Can run any number of times: Query is opened only when closed, and an edit in progress keeps its
// buttons.
void TMasterCad::ativacao()
{
    // Whatever statement Query carries now becomes the one that save, cancel and a refused
    // deletion restore. Code that changes the statement must count on the next activation adopting
    // it.
    SQL_ORIGINAL = Query.sql();
    for (const Field &f : Query.fields()) {
        // A field without an origin gets its own name; an origin set by the window is kept.
        if (f.origin.isEmpty())
            Query.field(f.name).origin = f.name;
    }
    if (!Query.isOpen())
        Query.open();
    // A warning closed in the middle of an edit must leave Salvar and Cancelar usable.
    if (!Query.editando())
        HabilitaNavegacao();
}

// Sets the commands for browsing. Printing is not touched here or in HabilitaEdicao: it depends on
// the last open.
void TMasterCad::HabilitaNavegacao()
{
    // A consulta session loses the five editing commands, and the return leaves the search
    // commands as they were.
    if (sessao().consulta()) {
        for (QAction *a : {actNovo, actEditar, actExcluir, actSalvar, actCancelar})
            a->setEnabled(false);
        return;
    }
    actNovo->setEnabled(true);
    actEditar->setEnabled(Query.isOpen() && !Query.isEmpty());
    actExcluir->setEnabled(Query.isOpen() && !Query.isEmpty());
    actSalvar->setEnabled(false);
    actCancelar->setEnabled(false);
    actLocalizar->setEnabled(true);
    actLocalizarProxima->setEnabled(true);
}

// Searching and moving on are disabled too, as they would leave the record being edited.
void TMasterCad::HabilitaEdicao()
{
    for (QAction *a : {actNovo, actEditar, actExcluir, actLocalizar, actLocalizarProxima})
        a->setEnabled(false);
    actSalvar->setEnabled(true);
    actCancelar->setEnabled(true);
}

QString TMasterCad::statusEstado() const { return m_painelEstado->text(); }
QString TMasterCad::statusInstituicao() const { return m_painelInstituicao->text(); }

// Defines a field and records its place in the order in which actSalvarExecute checks required
// fields. The first declaration fixes the place: Nome, CPF and then nome again gives NOME, CPF.
Field &TMasterCad::campo(const QString &nome, const QString &titulo, Flag flag)
{
    if (!m_ordem.contains(nome.toUpper()))
        m_ordem << nome.toUpper();
    return Query.defineField(nome, titulo, flag);
}

// Takes one transaction level for this window, however often it is called. If the level was taken
// in generation 3 and the connection is now at 4, the old level is forgotten and a new one taken.
void TMasterCad::entraEdicao()
{
    // A level taken in a session that was since lost holds nothing: take it again.
    if (m_nivel && m_geracao == Query.conexao().geracao())
        return;
    // Cleared before the call, so that if the connection refuses, saiEdicao does not give back a
    // level that was never obtained.
    m_nivel = false;
    Query.conexao().entraEdicao();
    m_geracao = Query.conexao().geracao();
    m_nivel = true;
}

// Gives the level back if the window holds one, otherwise does nothing, so callers need not check
// first.
void TMasterCad::saiEdicao(bool confirma)
{
    if (!m_nivel)
        return;
    // Cleared before the connection is called: when a saiEdicao(true) throws, the saiEdicao(false)
    // in the caller's handler finds no level and returns at once.
    m_nivel = false;
    if (m_geracao != Query.conexao().geracao())
        return; // its transaction went with the lost session
    Query.conexao().saiEdicao(confirma);
}

// Unlike the refresh used after saving or cancelling, this closes Query and runs the statement
// anew, for a result that is empty or whose deletion failed.
void TMasterCad::reabreOriginal()
{
    Query.close();
    Query.setSql(SQL_ORIGINAL);
    Query.open();
}

// The level is taken before the record is appended. If that fails, Query is still browsing and the
// buttons have not changed.
void TMasterCad::actNovoExecute()
{
    m_salvo = false;
    entraEdicao();
    if (Query.estado() == DataSet::Estado::Navegando)
        Query.append();
    HabilitaEdicao();
}

// On an empty result there is nothing to edit, so the command starts a new record instead.
void TMasterCad::actEditarExecute()
{
    m_salvo = false;
    entraEdicao();
    if (Query.estado() == DataSet::Estado::Navegando) {
        if (Query.isEmpty())
            Query.append();
        else
            Query.edit();
    }
    HabilitaEdicao();
}

// Moves the controls' values into Query, checks required fields, posts, commits and rereads. Each
// refusal returns with m_salvo still false, which is how podeFechar knows that the window must
// stay open.
void TMasterCad::actSalvarExecute()
{
    m_salvo = false;
    if (!Query.editando()) {
        HabilitaNavegacao();
        return;
    }
    try {
        binder().gravaTodos();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto());
        return;
    }
    // Fields declared through campo come first, in that order, then the rest. With CPF, NOME and
    // OBS in Query and NOME, CPF declared, the check runs NOME, CPF, OBS, and the user is told of
    // the first one missing.
    QList<Field> campos;
    for (const QString &n : std::as_const(m_ordem))
        campos << Query.field(n);
    for (const Field &f : Query.fields()) {
        if (!m_ordem.contains(f.name))
            campos << f;
    }
    for (const Field &f : std::as_const(campos)) {
        // A field with a negative index is not checked, even when it is marked as required.
        if (f.obrigatorio() && f.index >= 0 && Query.asString(f.name).isEmpty()) {
            Dialogos::instancia().aviso(QStringLiteral("O campo ") + maiusculasAZ(f.title) +
                                        QStringLiteral(" deve ser preenchido obrigatoriamente!"));
            return;
        }
    }
    // Tells a refused post from a refused commit: only in the second case had Query already left
    // the edit, which desfazPost has to restore.
    bool postou = false;
    try {
        // After a refused save this window gave its level back; a new attempt takes it
        // again, so the retry is protected and never commits an outer window's work.
        entraEdicao();
        Query.post();
        postou = true;
        saiEdicao(true);
    } catch (const std::exception &e) {
        // A second failure here is swallowed so that the user sees the first. The level is given
        // back before the message opens, so it is not held while the box waits for an answer.
        try {
            saiEdicao(false);
        } catch (...) {
        }
        // A commit refused after the row was sent: nothing was saved, the edit goes on.
        if (postou)
            Query.desfazPost();
        Dialogos::instancia().erro(QStringLiteral("Não foi possível salvar!\rErro:") + textoDoErro(e));
        return;
    }
    Query.setSql(SQL_ORIGINAL);
    Query.refresh(); // keys filled by the database are seen; the saved row stays current
    m_salvo = true;
    HabilitaNavegacao();
}

// Drops the edit, gives the level back unconfirmed, and only then rereads, so the rows shown are
// read after the undo.
void TMasterCad::actCancelarExecute()
{
    m_salvo = true;
    Query.cancel();
    saiEdicao(false);
    Query.setSql(SQL_ORIGINAL);
    Query.refresh();
    HabilitaNavegacao();
}

// Deletes the current record after confirmation, within a level of its own. It does nothing during
// an edit or when there is no record.
void TMasterCad::actExcluirExecute()
{
    if (Query.editando() || !Query.isOpen() || Query.isEmpty())
        return;
    if (Dialogos::instancia().pergunta(QStringLiteral("Deseja realmente EXCLUIR?"),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        try {
            entraEdicao();
            Query.deleteRecord();
            saiEdicao(true);
        } catch (const std::exception &) {
            try {
                saiEdicao(false);
            } catch (...) {
            }
            Dialogos::instancia().erro(mensagemExclusaoRecusada());
            reabreOriginal();
        }
    }
    // Removing the last row shown leaves the result empty, so the statement is run again before
    // the buttons are set.
    if (Query.isEmpty())
        reabreOriginal();
    HabilitaNavegacao();
}

void TMasterCad::actLocalizarExecute()
{
    PesquisaPadrao(Query, SQL_ORIGINAL, TITULO_PESQUISA, FILTRO_FIXO, LISTA_CAMPOS, FONTE_PESQUISA, LIMITE_PESQUISA,
                   this);
    // The search dialog has closed and this window is active again.
    ativacao();
    HabilitaNavegacao();
}

// Reaching the end asks in the same click whether to go back to the first record. After a No,
// Query stays at the end, so the next click skips the move and asks again.
void TMasterCad::actLocalizarProximaExecute()
{
    if (!Query.eof())
        Query.next();
    if (Query.eof() &&
        Dialogos::instancia().pergunta(QStringLiteral("Não há mais registros. Deseja voltar ao início?"),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        Query.first();
}

void TMasterCad::actSobreExecute()
{
    auto *sobre = new TFSobre(this);
    // The box is deleted by hand below; deleting itself on close as well would free it twice.
    sobre->setAttribute(Qt::WA_DeleteOnClose, false);
    Janelas::instancia().executa(sobre);
    delete sobre;
}

// Decides whether the window may close, settling a pending edit first: Yes saves, No discards, and
// Cancel or a box dismissed without a choice keeps the window open.
bool TMasterCad::podeFechar()
{
    if (Query.editando()) {
        const auto r = Dialogos::instancia().pergunta(QStringLiteral("Deseja SALVAR?"),
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Cancel || r == QMessageBox::NoButton)
            return false;
        if (r == QMessageBox::Yes) {
            actSalvarExecute();
            // The save reports its own errors and returns nothing, so m_salvo is the only sign
            // that it worked.
            if (!m_salvo)
                return false;
        } else {
            m_salvo = true;
            Query.cancel();
            saiEdicao(false);
        }
    }
    // Whatever level this window still holds is given back; at level 0 nothing may stay open.
    saiEdicao(false);
    // With NivelTransacao above 0 an outer window still has work in progress, and a rollback here
    // would discard it.
    Conexao &c = Query.conexao();
    if (c.NivelTransacao == 0 && c.emTransacao())
        c.rollback();
    return true;
}

void TMasterCad::reject()
{
    if (m_fechando)
        return;
    // Starts as false, so a closing rule that fails before answering keeps the window open.
    bool pode = false;
    protege([&] { pode = podeFechar(); });
    if (!pode)
        return;
    // Set before Query is closed and before the base class hides the window, so that an activation
    // does not reopen Query and a closeEvent arriving meanwhile is accepted without asking again.
    m_fechando = true;
    FONTE_PESQUISA.clear();
    TITULO_PESQUISA.clear();
    LISTA_CAMPOS.clear();
    FILTRO_FIXO.clear();
    SQL_ORIGINAL.clear();
    Query.close();
    TMaster::reject();
}

void TMasterCad::closeEvent(QCloseEvent *e)
{
    // The close box, Esc and Fechar all go through the close rule.
    if (!m_fechando)
        reject();
    // After reject, m_fechando holds the answer: still false means the closing was refused, and
    // ignoring the event keeps the window on screen.
    if (m_fechando)
        e->accept();
    else
        e->ignore();
}

// ---------------------------------------------------------------------------------------------
TFSobre::TFSobre(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(nomeInstituicao());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window, the pixmap and the label share the size 500 by 273, and the text bands below
    // span the same width to be centred; change them together.
    setFixedSize(500, 273);
    QPixmap figura(500, 273);
    figura.fill(QColor(0x1f, 0x4e, 0x79));
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&figura);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 60, 500, 60), Qt::AlignCenter, nomeInstituicao());
        f.setPointSize(11);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 130, 500, 30), Qt::AlignCenter,
                   QStringLiteral("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"));
        p.drawText(QRect(0, 170, 500, 30), Qt::AlignCenter,
                   QStringLiteral("Versão %1").arg(QCoreApplication::applicationVersion()));
    }
    auto *l = new QLabel(this);
    l->setPixmap(figura);
    l->setGeometry(0, 0, 500, 273);
}

// The box has no buttons, so Enter and Esc both dismiss it. Esc also ends in accept here, where
// QDialog alone would reject.
void TFSobre::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace rh
