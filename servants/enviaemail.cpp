#include "servants/enviaemail.h"

#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace rh {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Settings of the exchange that are not secrets (defaults when absent).
constexpr const char *kSmtpConnectTimeout = "SMTP_CONNECT_TIMEOUT";
constexpr const char *kSmtpTimeout = "SMTP_TIMEOUT";
constexpr const char *kSmtpResponseTimeout = "SMTP_RESPONSE_TIMEOUT";
constexpr const char *kSmtpCaFile = "SMTP_CA_FILE";

const char *const kPrioridades[] = {"Highest", "High", "Normal", "Low", "Lowest"};

QLineEdit *campo(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

// The progress of a send made without showing the e-mail window. "Cancelar" (or Esc, or
// the close box) asks the send to stop; the window stays, saying "Cancelando…", until
// the worker has really stopped and its owner deletes it.
class JanelaProgresso : public QDialog
{
    Q_OBJECT
public:
    JanelaProgresso(const QString &titulo, QWidget *pai) : QDialog(pai)
    {
        setObjectName(s("JanelaProgresso"));
        setWindowTitle(titulo);
        setWindowModality(Qt::ApplicationModal);
        rotulo = new QLabel(s("Enviando email..."));
        rotulo->setObjectName(s("lbProgresso"));
        auto *barra = new QProgressBar;
        barra->setRange(0, 0);
        btnCancelar = new QPushButton(s("Cancelar"));
        btnCancelar->setObjectName(s("btnCancelar"));
        btnCancelar->setAutoDefault(false);
        auto *v = new QVBoxLayout(this);
        v->addWidget(rotulo);
        v->addWidget(barra);
        auto *h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(btnCancelar);
        v->addLayout(h);
        connect(btnCancelar, &QPushButton::clicked, this, &JanelaProgresso::pedeCancelamento);
    }
    void mostra(const QString &texto)
    {
        if (!m_cancelando && !texto.isEmpty())
            rotulo->setText(texto);
    }
    void cancelando()
    {
        m_cancelando = true;
        rotulo->setText(s("Cancelando…"));
        btnCancelar->setEnabled(false);
    }
    void reject() override { pedeCancelamento(); }

Q_SIGNALS:
    void cancelar();

protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->ignore();
        pedeCancelamento();
    }

private:
    void pedeCancelamento()
    {
        if (m_cancelando)
            return;
        cancelando();
        Q_EMIT cancelar();
    }
    QLabel *rotulo;
    QPushButton *btnCancelar;
    bool m_cancelando = false;
};

namespace {

// While a notice is sending, the window it was sent from cannot close under it: a close
// asks the send to stop and is done once the send has stopped.
class GuardaFechamento : public QObject
{
public:
    GuardaFechamento(QWidget *origem, TFEnviaEmail *janela) : m_origem(origem), m_janela(janela)
    {
        if (origem)
            origem->installEventFilter(this);
    }
    ~GuardaFechamento() override
    {
        if (!m_origem)
            return;
        m_origem->removeEventFilter(this);
        if (m_fechar)
            QTimer::singleShot(0, m_origem.data(), [o = m_origem] {
                if (o)
                    o->close();
            });
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_origem && e->type() == QEvent::Close && m_janela->enviando()) {
            m_fechar = true;
            m_janela->cancela();
            e->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_origem;
    TFEnviaEmail *m_janela;
    bool m_fechar = false;
};

} // namespace

QString TFEnviaEmail::textoConfiguracaoIncompleta()
{
    return s("A configuração SMTP está incompleta (remetente, tipo de autenticação, conta, servidor e porta).");
}

TFEnviaEmail::TFEnviaEmail(QWidget *parent) : QDialog(parent), m_envio(new mail::EnvioEmail(this))
{
    setObjectName(s("TFEnviaEmail"));
    setWindowTitle(s("Envio de Emails"));

    pcConfiguracao = new QTabWidget;
    auto *tsSmtp = new QWidget;
    auto *fs = new QFormLayout(tsSmtp);
    cbTipo = new QComboBox;
    cbTipo->setObjectName(s("cbTipo"));
    cbTipo->addItems({s("None"), s("Simple Login")});
    edConta = campo("edConta");
    edSenha = campo("edSenha");
    edSenha->setEchoMode(QLineEdit::Password);
    edServidor = campo("edServidor");
    edPorta = campo("edPorta");
    edPorta->setMaximumWidth(80);
    for (QLineEdit *e : {edConta, edSenha, edServidor})
        e->setMinimumWidth(190);
    fs->addRow(s("Tipo:"), cbTipo);
    fs->addRow(s("Conta de Usuário:"), edConta);
    fs->addRow(s("Senha:"), edSenha);
    fs->addRow(s("Servidor de e-mail (SMTP):"), edServidor);
    fs->addRow(s("Porta:"), edPorta);
    pcConfiguracao->addTab(tsSmtp, s("Configuração SMTP"));
    auto *tsPop = new QWidget;
    auto *fp = new QFormLayout(tsPop);
    edSeuEmail = campo("edSeuEmail");
    fp->addRow(s("Seu e-mail:"), edSeuEmail);
    pcConfiguracao->addTab(tsPop, s("Configuração Pop"));

    auto *gbMensagem = new QWidget;
    auto *fm = new QFormLayout(gbMensagem);
    edPara = campo("edPara");
    edAssunto = campo("edAssunto");
    edCC = campo("edCC");
    edBCC = campo("edBCC");
    cbPrioridade = new QComboBox;
    cbPrioridade->setObjectName(s("cbPrioridade"));
    for (const char *p : kPrioridades)
        cbPrioridade->addItem(QString::fromLatin1(p));
    cbPrioridade->setCurrentIndex(2);
    chkRetorno = new QCheckBox(s("Return &Reciept"));
    chkRetorno->setObjectName(s("chkRetorno"));
    auto rotulo = [](const QString &t, QWidget *buddy) {
        auto *l = new QLabel(t);
        l->setBuddy(buddy);
        return l;
    };
    fm->addRow(rotulo(s("&Para:"), edPara), edPara);
    fm->addRow(rotulo(s("&Assunto:"), edAssunto), edAssunto);
    fm->addRow(rotulo(s("&CC:"), edCC), edCC);
    fm->addRow(rotulo(s("BCC:"), edBCC), edBCC);
    auto *linhaPrioridade = new QHBoxLayout;
    linhaPrioridade->addWidget(cbPrioridade);
    linhaPrioridade->addStretch();
    linhaPrioridade->addWidget(chkRetorno);
    fm->addRow(rotulo(s("&Prioridade:"), cbPrioridade), linhaPrioridade);

    mmMensagem = new QPlainTextEdit;
    mmMensagem->setObjectName(s("mmMensagem"));
    mmMensagem->setLineWrapMode(QPlainTextEdit::NoWrap);

    btnEnviar = new QPushButton(s("Enviar Email"));
    btnEnviar->setObjectName(s("btnEnviar"));
    btnSair = new QPushButton(s("Sair"));
    btnSair->setObjectName(s("btnSair"));
    btnEnviar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    pbEnvio = new QProgressBar;
    pbEnvio->setRange(0, 0);
    pbEnvio->setMaximumWidth(160);
    pbEnvio->hide();
    lbEtapa = new QLabel;
    lbEtapa->setObjectName(s("lbEtapa"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(pcConfiguracao, 2);
    topo->addWidget(gbMensagem, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(pbEnvio);
    botoes->addWidget(lbEtapa, 1);
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnSair);
    auto *v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(new QLabel(s("Mensagem a ser enviada:")));
    v->addWidget(mmMensagem, 1);
    v->addLayout(botoes);
    resize(760, 520);

    conecta(btnEnviar, &QPushButton::clicked, this, [this](auto &&...) { BtnEnviarClick(); });
    conecta(btnSair, &QPushButton::clicked, this, [this](auto &&...) { close(); });
    connect(m_envio, &mail::EnvioEmail::etapa, this, &TFEnviaEmail::mostraEtapa);

    FormCreate();
}

TFEnviaEmail::~TFEnviaEmail() = default;

void TFEnviaEmail::FormCreate()
{
    tempoConexaoS = Settings::intValue(kSmtpConnectTimeout, 15);
    tempoTotalS = Settings::intValue(kSmtpTimeout, 120);
    tempoRespostaS = Settings::intValue(kSmtpResponseTimeout, 30);
    arquivoCA = Settings::value(kSmtpCaFile);

    DataSet &q = TDM::instancia().QryEmailReitoria;
    q.close();
    q.open();
    if (!q.isEmpty()) {
        edServidor->setText(q.asString(s("EMAIL_SERVIDOR_SMTP")));
        edPorta->setText(q.asString(s("EMAIL_PORTA_SMTP")));
        // Only the two known choices: anything else leaves the choice empty.
        cbTipo->setCurrentIndex(cbTipo->findText(q.asString(s("EMAIL_TIPO_AUTENTICACAO")), Qt::MatchExactly));
    } else {
        cbTipo->setCurrentIndex(-1);
    }
    q.close();
    edSeuEmail->setText(Settings::value(chave::SMTP_SENDER));
    edConta->setText(Settings::value(chave::SMTP_ACCOUNT));
    // The password is needed only to log in; without a login a missing secrets file is
    // no reason to refuse the window.
    try {
        edSenha->setText(Settings::secret(chave::SMTP_PASSWORD));
    } catch (const SettingsError &) {
        if (cbTipo->currentText() == QLatin1String("Simple Login"))
            throw;
    }
}

mail::ConfigSmtp TFEnviaEmail::configuracao(bool *ok) const
{
    mail::ConfigSmtp c;
    bool portaOk = false;
    const int porta = edPorta->text().trimmed().toInt(&portaOk);
    *ok = !edSeuEmail->text().trimmed().isEmpty() && !cbTipo->currentText().trimmed().isEmpty() &&
          cbTipo->currentIndex() >= 0 && !edConta->text().trimmed().isEmpty() &&
          !edServidor->text().trimmed().isEmpty() && portaOk;
    c.servidor = edServidor->text().trimmed();
    c.porta = porta;
    c.autentica = cbTipo->currentText() == QLatin1String("Simple Login");
    c.conta = edConta->text().trimmed();
    c.senha = edSenha->text();
    c.tempoConexaoS = tempoConexaoS;
    c.tempoTotalS = tempoTotalS;
    c.tempoRespostaS = tempoRespostaS;
    c.arquivoCA = arquivoCA;
    return c;
}

mail::Mensagem TFEnviaEmail::mensagem() const
{
    mail::Mensagem m;
    m.remetente = mail::analisaEndereco(edSeuEmail->text());
    m.para = mail::analisaLista(edPara->text());
    m.cc = mail::analisaLista(edCC->text());
    m.cco = mail::analisaLista(edBCC->text());
    m.assunto = edAssunto->text();
    QString corpo = mmMensagem->toPlainText();
    corpo.remove(QLatin1Char('\r'));
    m.corpo = corpo.split(QLatin1Char('\n'));
    m.prioridade = std::max(0, cbPrioridade->currentIndex());
    m.confirmacaoLeitura = chkRetorno->isChecked();
    m.verifica();
    return m;
}

bool TFEnviaEmail::enviando() const { return m_envio->ocupado(); }

void TFEnviaEmail::cancela()
{
    if (!enviando())
        return;
    m_envio->cancela();
    lbEtapa->setText(s("Cancelando…"));
    Q_EMIT cancelando();
}

void TFEnviaEmail::bloqueia(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{pcConfiguracao, edPara, edAssunto, edCC, edBCC, cbPrioridade,
                                                       chkRetorno, btnEnviar})
        w->setEnabled(!sim);
    mmMensagem->setReadOnly(sim);
    pbEnvio->setVisible(sim);
}

void TFEnviaEmail::mostraEtapa(mail::Etapa e)
{
    switch (e) {
    case mail::Etapa::Conectando:
        lbEtapa->setText(s("Conectando ao servidor de email..."));
        break;
    case mail::Etapa::Enviando:
        lbEtapa->setText(s("Enviando a mensagem..."));
        break;
    case mail::Etapa::Terminado:
        lbEtapa->setText(s("Mensagem enviada."));
        break;
    }
}

void TFEnviaEmail::Enviar()
{
    bool ok = false;
    const mail::ConfigSmtp cfg = configuracao(&ok);
    if (!ok)
        throw mail::ErroEmail(textoConfiguracaoIncompleta());
    const mail::Mensagem msg = mensagem();
    if (enviando())
        throw mail::ErroEmail(s("Já há um envio em andamento."));

    bool sucesso = false;
    QString erro;
    QEventLoop espera;
    QObject contexto;
    connect(m_envio, &mail::EnvioEmail::terminou, &contexto, [&](bool ok2, const QString &e) {
        sucesso = ok2;
        erro = e;
        espera.quit();
    });
    // Hidden (the register's notice): a small modal progress window keeps the user from
    // starting anything else meanwhile and offers to cancel. It stays until the worker
    // has stopped, saying so while a cancel is under way.
    std::unique_ptr<JanelaProgresso> progresso;
    if (!isVisible()) {
        progresso = std::make_unique<JanelaProgresso>(windowTitle(), parentWidget());
        connect(progresso.get(), &JanelaProgresso::cancelar, m_envio, &mail::EnvioEmail::cancela);
        connect(m_envio, &mail::EnvioEmail::etapa, progresso.get(),
                [this, p = progresso.get()](mail::Etapa) { p->mostra(lbEtapa->text()); });
        connect(this, &TFEnviaEmail::cancelando, progresso.get(), &JanelaProgresso::cancelando);
        progresso->show();
    }
    bloqueia(true);
    lbEtapa->clear();
    m_envio->inicia(cfg, msg);
    espera.exec();
    bloqueia(false);
    progresso.reset();
    if (m_fecharAoTerminar)
        QTimer::singleShot(0, this, &QWidget::close);
    if (!sucesso)
        throw mail::ErroEmail(erro);
    lbEtapa->setText(s("Mensagem enviada."));
}

void TFEnviaEmail::BtnEnviarClick() { Enviar(); }

void TFEnviaEmail::closeEvent(QCloseEvent *e)
{
    // Closing while sending cancels the exchange; the window closes once it has stopped.
    if (enviando()) {
        m_fecharAoTerminar = true;
        cancela();
        e->ignore();
        return;
    }
    e->accept();
}

void TFEnviaEmail::reject() { close(); }

// ---------------------------------------------------------------------------------------------

QStringList corpoAvisoEmail(const AvisoEmail &a)
{
    const QString saudacao = a.sexo == QLatin1String("M") ? s("Prezado Servidor: ") : s("Prezada Servidora: ");
    return {
        saudacao + a.nome + s(","),
        s("Seu número de matrícula (SIAPE) é:") + a.matricula,
        QString(),
        s("Seu email institucional é:"),
        QString(),
        s("email: ") + a.email,
        s("login: ") + a.login,
        Settings::value(chave::WELCOME_MAIL_PASSWORD_LINE),
        QString(),
        s("A senha inicial deverá ser alterada no primeiro acesso."),
        s("Para alterar vá no menu: Opções >> Alterar Senha"),
        QString(),
        s("Vá também no menu: Opções >> Informações Pessoais"),
        s("e altere também os seguintes campos:"),
        QString(),
        s("Nome completo: (digite aqui seu nome)"),
        s("E-mail Address: (digite aqui o seu email)"),
        s("Responder a: (digite aqui o seu email)"),
        QString(),
        s("depois confirme no botão [Executar]"),
        QString(),
        s("Obs: procurar o coordenador de RH do campus para providenciar acesso ao SIAPENET."),
    };
}

void EnviaAvisoEmailInstitucional(const AvisoEmail &a, QWidget *pai)
{
    Dialogos &d = Dialogos::instancia();
    if (d.pergunta(s("Envia as informações do novo EMAIL INSTITUCIONAL para o email alternativo do servidor."),
                   QMessageBox::Yes | QMessageBox::No, s("Confirmação")) != QMessageBox::Yes)
        return;
    if (!a.emailAlternativo.contains(QLatin1Char('@'))) {
        d.informacao(s("EMAIL ALTERNATIVO INVÁLIDO OU NÃO CADASTRADO"));
        return;
    }
    bool enviado = false;
    QString motivo;
    try {
        // The one owner of the window is this function: it has no Qt parent, so closing or
        // deleting `pai` meanwhile cannot delete it under the send.
        auto janela = std::make_unique<TFEnviaEmail>();
        janela->edPara->setText(a.emailAlternativo.trimmed());
        janela->edAssunto->setText(s("Email Institucional do VLM"));
        janela->edBCC->setText(Settings::value(chave::WELCOME_MAIL_BCC));
        janela->mmMensagem->setPlainText(corpoAvisoEmail(a).join(QLatin1Char('\n')));
        GuardaFechamento guarda(pai, janela.get());
        janela->Enviar();
        enviado = true;
    } catch (const mail::ErroEmail &e) {
        motivo = e.texto();
    } catch (const SettingsError &e) {
        motivo = e.message();
    } catch (const DbError &e) {
        motivo = e.texto();
    } catch (const std::exception &e) {
        motivo = QString::fromUtf8(e.what());
    }
    d.informacao(enviado ? s("Email enviado!") : s("Email não enviado!") + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo));
}

} // namespace rh

#include "enviaemail.moc"
