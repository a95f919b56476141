/*
 * Runs the login dialog and starts the session. iniciaSessao calls AutenticaUsuario, which shows
 * TFrmSenha; its OK button checks the fields, connects, verifies user and authorization, lets
 * aplicaPerfil set campus and access filter, and records the start of use. The results travel
 * through the global sessao(), while m_sucesso tells the caller whether the login succeeded.
 * Failed attempts of the OK and "Alterar Senha" buttons share one counter, m_falhas. After a good
 * login iniciaSessao brings up the main connection and compares the program version.
 */
#include "app/frmsenha.h"

#include "app/selecionaunidade.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace rh {

namespace {

QPushButton *botao(const QString &texto, const char *nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Enter clicks the button that has the focus; the dialog has no default button,
    // so Enter in a text box runs only what that box's rule says.
    b->setAutoDefault(true);
    b->setDefault(false);
    return b;
}

QLineEdit *campo(const char *nome, bool senha, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (senha) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    }
    return e;
}

// One of the read-only information panels at the foot of the dialog.
QLabel *painel(const QString &titulo, const QString &valor, const char *nome, QWidget *pai, QHBoxLayout *linha)
{
    // Returns only the value label, which the caller keeps; the frame and the title belong to the
    // parent. Every panel gets the same stretch, so they share the row equally.
    auto *f = new QFrame(pai);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(new QLabel(titulo, f));
    auto *v = new QLabel(valor, f);
    v->setObjectName(QString::fromLatin1(nome));
    l->addWidget(v, 1);
    linha->addWidget(f, 1);
    return v;
}

} // namespace

// Hands out a reference, so the source of the machine name can be replaced. The replacement stays
// in force for later dialogs because the function object is static.
std::function<QString()> &TFrmSenha::fonteNomeMaquina()
{
    static std::function<QString()> f = [] { return NomeMaquina(); };
    return f;
}

// The window flags ask for a title bar without naming a close button, so the normal ways out are
// the buttons and Esc in a text box. The dialog has a connection of its own, apart from the main
// one in TDM.
TFrmSenha::TFrmSenha(const QStringList &argumentos, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_argumentos(argumentos),
      m_conexao()
{
    montaTela();
}

TFrmSenha::~TFrmSenha() = default;

void TFrmSenha::montaTela()
{
    setObjectName(QStringLiteral("FrmSenha"));
    setWindowTitle(QStringLiteral("Controle de Acesso de Sistemas"));
    setModal(true);

    auto *titulo = new QLabel(QStringLiteral("Autenticação de Usuários"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.4);
    titulo->setFont(fonte);
    titulo->setAlignment(Qt::AlignCenter);

    edtMatricula = campo("edtMatricula", false, this);
    // Digits only, but the pattern also accepts an empty text; camposPreenchidos is what refuses
    // that.
    edtMatricula->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    edtSenha = campo("edtSenha", true, this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Matrícula"), this), 0, 0);
    grade->addWidget(edtMatricula, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    grade->addWidget(edtSenha, 1, 1);

    btnOK = botao(QStringLiteral("OK"), "btnOK", this);
    btnCancelar = botao(QStringLiteral("Cancelar"), "btnCancelar", this);
    btnAlterarSenha = botao(QStringLiteral("Alterar Senha"), "btnAlterarSenha", this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnAlterarSenha);

    pnlSenha = new QGroupBox(QStringLiteral("Alteração de Senha"), this);
    pnlSenha->setObjectName(QStringLiteral("pnlSenha"));
    edtNovaSenha = campo("edtNovaSenha", true, pnlSenha);
    edtConfirmacao = campo("edtConfirmacao", true, pnlSenha);
    btnOKSenha = botao(QStringLiteral("OK"), "btnOKSenha", pnlSenha);
    btnCancelarSenha = botao(QStringLiteral("Cancelar"), "btnCancelarSenha", pnlSenha);
    auto *gs = new QGridLayout(pnlSenha);
    gs->addWidget(new QLabel(QStringLiteral("Nova Senha"), pnlSenha), 0, 0);
    gs->addWidget(edtNovaSenha, 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("Confirmação da Senha"), pnlSenha), 1, 0);
    gs->addWidget(edtConfirmacao, 1, 1);
    auto *bs = new QHBoxLayout;
    bs->addStretch();
    bs->addWidget(btnOKSenha);
    bs->addWidget(btnCancelarSenha);
    gs->addLayout(bs, 2, 0, 1, 2);
    // Whether this panel is hidden is also the dialog's state: alterandoSenha reads it from here.
    pnlSenha->hide();

    // Read once, so date and time belong to the same instant even around midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    auto *rodape = new QHBoxLayout;
    lblMaquina = painel(QStringLiteral(" Máquina:"), fonteNomeMaquina()(), "lblMaquina", this, rodape);
    lblData = painel(QStringLiteral(" Data:"), agora.date().toString(QStringLiteral("dd/MM/yyyy")), "lblData", this,
                     rodape);
    lblHora = painel(QStringLiteral(" Hora:"), agora.time().toString(QStringLiteral("HH:mm:ss")), "lblHora", this,
                     rodape);

    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addSpacing(8);
    l->addLayout(grade);
    l->addLayout(botoes);
    l->addWidget(pnlSenha);
    l->addLayout(rodape);
    // The window follows its content: it grows when the password panel is shown and shrinks when
    // it is hidden.
    l->setSizeConstraint(QLayout::SetFixedSize);
    edtMatricula->setMinimumWidth(260);

    conecta(btnOK, &QPushButton::clicked, this, [this](auto &&...) { BtnOKClick(); });
    conecta(btnCancelar, &QPushButton::clicked, this, [this](auto &&...) { BtnCancelarClick(); });
    conecta(btnAlterarSenha, &QPushButton::clicked, this, [this](auto &&...) { BtnAlterarSenhaClick(); });
    conecta(btnOKSenha, &QPushButton::clicked, this, [this](auto &&...) { BtnOKSenhaClick(); });
    conecta(btnCancelarSenha, &QPushButton::clicked, this, [this](auto &&...) { BtnCancelarSenhaClick(); });
    // Enter in a box calls the handler directly and not through the button, so a disabled button
    // does not stop it. That is why the handlers test isEnabled() or alterandoSenha() themselves.
    conecta(edtMatricula, &QLineEdit::returnPressed, this, [this](auto &&...) { BtnOKClick(); });
    conecta(edtSenha, &QLineEdit::returnPressed, this, [this](auto &&...) { BtnOKClick(); });
    conecta(edtNovaSenha, &QLineEdit::returnPressed, this, [this](auto &&...) { BtnOKSenhaClick(); });
    conecta(edtConfirmacao, &QLineEdit::returnPressed, this, [this](auto &&...) { BtnOKSenhaClick(); });
    for (QLineEdit *e : {edtMatricula, edtSenha, edtNovaSenha, edtConfirmacao})
        e->installEventFilter(this);
    edtMatricula->setFocus();
}

// isHidden() reports the panel's own flag; isVisible() would also be false whenever the dialog
// itself is not on screen.
bool TFrmSenha::alterandoSenha() const { return !pnlSenha->isHidden(); }

void TFrmSenha::mensagem(const QString &texto)
{
    Dialogos::instancia().mensagem(TipoMensagem::Informacao, QStringLiteral("Atenção"), texto, QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
}

// Stops at the first empty box, so the user gets one message at a time and the focus goes where it
// is needed.
bool TFrmSenha::camposPreenchidos()
{
    if (edtMatricula->text().isEmpty()) {
        mensagem(QStringLiteral("A Matrícula não foi Informada!"));
        edtMatricula->setFocus();
        return false;
    }
    if (edtSenha->text().isEmpty()) {
        mensagem(QStringLiteral("A Senha não foi Informada!"));
        edtSenha->setFocus();
        return false;
    }
    return true;
}

// Returns the connection to verify the user through, or null when the role was refused. In that
// case the failure is already counted and shown, or the dialog closed, so callers just return and
// must not count it again.
Conexao *TFrmSenha::conectaComoUsuario()
{
    // The registration names the database role when DB_USER is a pattern of it.
    sessao().Matricula = edtMatricula->text();
    // With a fixed role a connection error has nothing to do with the registration typed, so it
    // goes to the caller unfiltered.
    if (!ParametrosConexao::usuarioPorMatricula())
        return &m_conexao.conexao();
    try {
        return &m_conexao.conexao();
    } catch (const DbError &e) {
        // A registration without a role of its own, or a role the workstation cannot
        // prove, is a failed login like a wrong password; anything else (the server
        // unreachable) is the connection's error.
        static const QRegularExpression recusa(
            QStringLiteral("authentication failed|does not exist|no password supplied|autentica|não existe"),
            QRegularExpression::CaseInsensitiveOption);
        // The server's message is the only thing examined, in English or Portuguese and in any
        // case. A text that fits none of the fragments is rethrown unchanged and does not cost the
        // user an attempt.
        if (!recusa.match(e.texto()).hasMatch())
            throw;
        if (contaFalha())
            done(QDialog::Rejected);
        return nullptr;
    }
}

// Counts one failure and says whether the attempts are used up. The first and second show a
// message and return false; the third returns true with no message, and the caller must then close
// the dialog.
bool TFrmSenha::contaFalha(Login::Verificacao motivo)
{
    ++m_falhas;
    if (m_falhas < 3) {
        mensagem(motivo == Login::Verificacao::NaoVinculado ? mensagemMatriculaNaoVinculada()
                                                            : QStringLiteral("Matrícula / Senha Inválida!"));
        // The refused password is selected, so what is typed next replaces it.
        edtSenha->setFocus();
        edtSenha->selectAll();
        return false;
    }
    return true;
}

namespace {
// One source for the statement, so the read sent ahead in BtnOKClick and the one opened in
// aplicaPerfil have the same text.
QString sqlUnidades() { return QStringLiteral("SELECT CODUNIDADE, SIGLA FROM ZENT_UNIDADES ORDER BY CODUNIDADE"); }
} // namespace

void TFrmSenha::BtnOKClick()
{
    // Enter in the registration or password box still gets here while the password panel is open;
    // the disabled button marks that state.
    if (!btnOK->isEnabled())
        return;
    if (!camposPreenchidos())
        return;
    Sessao &s = sessao();
    // The name is asked for again here, not taken from the panel, and is needed below to record
    // the start of use. Without it the login cannot go on, and the dialog closes without counting
    // an attempt.
    s.Maquina = fonteNomeMaquina()();
    if (s.Maquina.isEmpty()) {
        mensagem(QStringLiteral("O sistema não achou o Nome da Máquina.\rA Aplicação será finalizada!"));
        m_sucesso = false;
        done(QDialog::Rejected);
        return;
    }
    Conexao *con = conectaComoUsuario();
    if (!con)
        return;
    Login login(*con);
    // The campus list the next step shows travels with the user's look-up.
    std::vector<Pedido> pedidos{{sqlUnidades(), {}}};
    // When no look-up can be formed from what was typed, only the campus list is sent ahead.
    if (auto u = Login::pedidoDoUsuario(edtMatricula->text(), edtSenha->text()))
        pedidos.push_back(*u);
    // Stays in scope until the method returns, so it covers both the verification and the campus
    // list opened in aplicaPerfil.
    Antecipacao antes(*con, pedidos);
    Login::Verificacao verificacao = Login::Verificacao::Invalido;
    const std::optional<UsuarioLogin> u =
        login.verificaUsuario(edtMatricula->text(), edtSenha->text(), &verificacao);
    // From here on each exit counts as a failed login unless IniciaUsoAplicacao succeeds at the
    // end.
    m_sucesso = false;
    if (!u) {
        if (contaFalha(verificacao))
            done(QDialog::Rejected);
        return;
    }
    const std::optional<Autorizacao> a = login.verificaAutorizacao(u->codUsuario, Login::nomeExecutavel(m_argumentos));
    // Means no campus yet. It is set before the authorization is tested, so a refused user does
    // not keep the campus of an earlier session.
    s.CodUnidade = -1;
    if (!a) {
        mensagem(QStringLiteral("O usuário ") + u->nome + QStringLiteral("\rnão está autorizado a utilizar aplicação!"));
        // The password was right, so trying again would not help: the attempts are marked as used
        // up and the dialog closes.
        m_falhas = 3;
        done(QDialog::Rejected);
        return;
    }
    // Runs before the session receives the user's identification, so aplicaPerfil must take it
    // from its arguments and not from sessao().
    aplicaPerfil(*u, *a);
    s.CodUsuario = u->codUsuario;
    s.CodAplicacao = a->codAplicacao;
    s.Perfil = a->perfil;
    s.Versao = a->versao;
    s.NomeUsuario = u->nome;
    // Last step, once the session is filled in. If it returns false the dialog stays open and the
    // login does not count as done.
    m_sucesso = login.IniciaUsoAplicacao(s.CodUsuario, s.CodAplicacao, s.Maquina, u->nome);
    if (m_sucesso)
        done(QDialog::Accepted);
}

// Sets the session's campus and access filter from the profile letter. A takes the campus chosen
// in the dialog and U the user's own, with the authorization's parameter as filter. C and G take
// the user's campus and the condition "0=0", which is true for every row. D takes the user's
// campus and a filter obtained from filtroDepartamento.
void TFrmSenha::aplicaPerfil(const UsuarioLogin &u, const Autorizacao &a)
{
    Sessao &s = sessao();
    m_unidades = std::make_unique<DataSet>(m_conexao.conexao());
    m_unidades->setSql(sqlUnidades());
    m_unidades->open();
    // Puts the current row on the user's own campus before the selection window opens.
    m_unidades->locate(QStringLiteral("CODUNIDADE"), u.codUnidade);

    const QString perfil = a.perfil;
    if (perfil == QLatin1String("A") || perfil == QLatin1String("U")) {
        const bool escolhe = perfil == QLatin1String("A");
        TForm_SelecionaUnidade frm(u.nome, *m_unidades,
                                   escolhe ? QStringLiteral("SELECIONE A UNIDADE") : QStringLiteral("VOCÊ ESTÁ NA UNIDADE"),
                                   escolhe, this);
        Janelas::instancia().executa(&frm);
        if (escolhe) {
            // The choice comes back as the current row of m_unidades, not as a result of the
            // window, so it must be read before the set is closed. An empty list gives -1.
            s.CodUnidade = m_unidades->isEmpty() ? -1 : m_unidades->value(QStringLiteral("CODUNIDADE")).toInt();
            s.FiltroAcesso = QStringLiteral("0=0");
        } else {
            // U only sees the window as information: the campus comes from the user's record,
            // whatever row is current.
            s.CodUnidade = u.codUnidade.isNull() ? -1 : u.codUnidade.toInt();
            s.FiltroAcesso = a.parametro.isNull() ? QString() : a.parametro.toString();
        }
        m_unidades->close();
    } else if (perfil == QLatin1String("C") || perfil == QLatin1String("G")) {
        s.CodUnidade = u.codUnidade.isNull() ? -1 : u.codUnidade.toInt();
        s.FiltroAcesso = QStringLiteral("0=0");
    } else if (perfil == QLatin1String("D")) {
        s.CodUnidade = u.codUnidade.isNull() ? -1 : u.codUnidade.toInt();
        s.FiltroAcesso = Login(m_conexao.conexao()).filtroDepartamento(u.codUsuario);
    }
    // Any other letter: the campus stays -1 and the filter keeps its value.
}

void TFrmSenha::BtnCancelarClick()
{
    // Esc in the first two boxes also leads here, and must do nothing while the password panel is
    // open.
    if (!btnCancelar->isEnabled())
        return;
    m_sucesso = false;
    done(QDialog::Rejected);
}

void TFrmSenha::reject()
{
    // Only reached by closing the window through the window manager.
    if (alterandoSenha())
        BtnCancelarSenhaClick();
    m_sucesso = false;
    done(QDialog::Rejected);
}

// Verifies the current password just as a login does, with the same limit of attempts, and then
// switches the dialog to the password panel.
void TFrmSenha::BtnAlterarSenhaClick()
{
    if (!btnAlterarSenha->isEnabled())
        return;
    if (!camposPreenchidos())
        return;
    Conexao *con = conectaComoUsuario();
    if (!con)
        return;
    Login::Verificacao verificacao = Login::Verificacao::Invalido;
    const std::optional<UsuarioLogin> u = Login(*con).verificaUsuario(edtMatricula->text(), edtSenha->text(), &verificacao);
    if (!u) {
        if (contaFalha(verificacao)) {
            m_sucesso = false;
            done(QDialog::Rejected);
        }
        return;
    }
    // Kept because the boxes are cleared next; BtnOKSenhaClick needs the user's code and current
    // password from it.
    m_usuarioEmEdicao = u;
    edtMatricula->clear();
    edtSenha->clear();
    edtNovaSenha->clear();
    edtConfirmacao->clear();
    defineBotoes(false);
    pnlSenha->show();
    edtNovaSenha->setFocus();
}

void TFrmSenha::BtnOKSenhaClick()
{
    if (!alterandoSenha() || !m_usuarioEmEdicao)
        return;
    // Five characters are refused, six pass. The length is tested before the confirmation, and
    // either refusal leaves the panel open with what was typed.
    if (edtNovaSenha->text().size() < 6) {
        mensagem(QStringLiteral("A Senha deve conter no mínimo 6 caracteres!"));
        return;
    }
    if (edtNovaSenha->text() != edtConfirmacao->text()) {
        mensagem(QStringLiteral("A Nova Senha e sua Confirmação não Conferem!"));
        return;
    }
    // Should saving throw, the line after it is not reached, so the panel stays open and the user
    // can try again.
    Login(m_conexao.conexao())
        .gravaSenha(m_usuarioEmEdicao->codUsuario, m_usuarioEmEdicao->senha, edtNovaSenha->text());
    // Also the way back after success: the dialog returns to the login state, and the user still
    // has to log in with the new password.
    BtnCancelarSenhaClick();
}

// Forgets the verified user and empties the new password before going back to the login boxes. The
// focus is set last because hiding the panel may move it.
void TFrmSenha::BtnCancelarSenhaClick()
{
    m_usuarioEmEdicao.reset();
    edtNovaSenha->clear();
    edtConfirmacao->clear();
    defineBotoes(true);
    pnlSenha->hide();
    edtMatricula->setFocus();
}

void TFrmSenha::defineBotoes(bool habilitados)
{
    btnOK->setEnabled(habilitados);
    btnCancelar->setEnabled(habilitados);
    btnAlterarSenha->setEnabled(habilitados);
}

bool TFrmSenha::eventFilter(QObject *o, QEvent *e)
{
    // Esc cancels whatever the box belongs to: the login from the first two, only the password
    // change from the others. Returning true keeps the key from the box and from the dialog.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        if (o == edtMatricula || o == edtSenha) {
            protege([this] { BtnCancelarClick(); });
            return true;
        }
        if (o == edtNovaSenha || o == edtConfirmacao) {
            protege([this] { BtnCancelarSenhaClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmSenha::keyPressEvent(QKeyEvent *e)
{
    // Esc and Enter act only in the text boxes (see eventFilter and returnPressed),
    // never as the dialog's cancel or default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

bool AutenticaUsuario(const QStringList &argumentos)
{
    TFrmSenha frm(argumentos);
    Janelas::instancia().executa(&frm);
    // The answer is the dialog's own flag, not the code it was closed with.
    return frm.sucesso();
}

// Returns true only when the login succeeded and the program has the version the authorization
// asks for; otherwise the main window should not open.
bool iniciaSessao(const QStringList &argumentos)
{
    if (!AutenticaUsuario(argumentos))
        return false;
    // The login ran on a connection of its own: make sure the main one is alive too
    // (a server restarted meanwhile leaves it dead; a read replaces a dead session).
    // The main window's first read (the campus heading) goes now, and a session found
    // dead by it is replaced here.
    if (TDM::existe()) {
        TDM &dm = TDM::instancia();
        // With DB_USER naming the role after the registration, the main session opens now,
        // as the role the login was checked through.
        dm.abreConexaoPrincipal();
        // Works on a copy of the parameters with the campus of this login put in, so the query
        // object itself is not changed.
        QVariantMap p = dm.QryUnidadeSEDE.params();
        p.insert(QStringLiteral("CODUNIDADE"), sessao().CodUnidade);
        dm.conexao().antecipa({{dm.QryUnidadeSEDE.sql(), p}});
        dm.conexao().garanteSessao();
    }
    // Any difference is refused, whether the program is older or newer than expected.
    if (sessao().Versao != VERSAO_PROGRAMA()) {
        // The campus heading read sent ahead will not be used, since the main window is not going
        // to open.
        if (TDM::existe())
            TDM::instancia().conexao().esqueceAntecipados();
        QString titulo = QCoreApplication::applicationName();
        if (titulo.isEmpty())
            titulo = QStringLiteral("rhdesk");
        Dialogos::instancia().mensagem(TipoMensagem::Informacao, titulo,
                                       mensagemVersaoIncorreta(sessao().Versao,
                                                               Settings::value(chave::DOWNLOAD_LOCATION)),
                                       QMessageBox::Ok);
        return false;
    }
    return true;
}

} // namespace rh
