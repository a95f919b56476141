#pragma once
// TFEnviaEmail: the e-mail window. Holds the SMTP settings (read when it is created:
// the institution's mail server from the campus table, the sender, account and
// password from the installation settings) and one message, and sends it on a worker
// thread while the window shows the progress and stays responsive.
//
// The servant register uses it to send a new servant the data of his institutional
// e-mail account (EnviaAvisoEmailInstitucional).
#include "platform/mail/smtp.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace rh {

class TFEnviaEmail : public QDialog
{
    Q_OBJECT
public:
    // Loads the SMTP settings; throws DbError or SettingsError when they cannot be read.
    explicit TFEnviaEmail(QWidget *parent = nullptr);
    ~TFEnviaEmail() override;

    // "Configuração SMTP" / "Configuração Pop"
    QTabWidget *pcConfiguracao;
    QComboBox *cbTipo;        // "None", "Simple Login"
    QLineEdit *edConta, *edSenha, *edServidor, *edPorta, *edSeuEmail;
    // The message.
    QLineEdit *edPara, *edAssunto, *edCC, *edBCC;
    QComboBox *cbPrioridade;  // "Highest" .. "Lowest"
    QCheckBox *chkRetorno;
    QPlainTextEdit *mmMensagem;
    QPushButton *btnEnviar, *btnSair;
    QProgressBar *pbEnvio;
    QLabel *lbEtapa;

    // The send operation ("Enviar Email"). Runs the exchange off the user-interface
    // thread and waits for it while events keep being processed; throws ErroEmail
    // when the settings are incomplete (textoConfiguracaoIncompleta()) or the message
    // cannot be sent. When the window is hidden a small progress window is shown meanwhile.
    void Enviar();
    bool enviando() const;
    // Asks a send under way to stop; Enviar() returns once the worker has stopped.
    void cancela();

    // Time-outs of the exchange (SMTP_CONNECT_TIMEOUT, SMTP_TIMEOUT and
    // SMTP_RESPONSE_TIMEOUT settings by default).
    int tempoConexaoS;
    int tempoTotalS;
    int tempoRespostaS;
    // Extra certificate authorities for the server's certificate (SMTP_CA_FILE).
    QString arquivoCA;

    // The message the fields describe (addresses parsed and checked; throws ErroEmail).
    mail::Mensagem mensagem() const;
    // The SMTP settings the fields describe; `ok` false when a required one is missing
    // (sender, authentication, account, server, a whole-number port).
    mail::ConfigSmtp configuracao(bool *ok) const;

    static QString textoConfiguracaoIncompleta();

Q_SIGNALS:
    // A cancel was asked; the send has not stopped yet.
    void cancelando();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void FormCreate();
    void BtnEnviarClick();
    void mostraEtapa(mail::Etapa e);
    void bloqueia(bool enviando);

    mail::EnvioEmail *m_envio;
    bool m_fecharAoTerminar = false;
};

// The notice of the servant register: what it needs of the loaded servant.
struct AvisoEmail
{
    QString sexo;             // SEXO of the person row
    QString nome;             // NOME
    QString matricula;        // NUMMATRIC
    QString email;            // "EMail Institucional:" as shown
    QString login;            // "Login:" as shown
    QString emailAlternativo; // "EMail alternativo:" as shown
};

// The body of the notice, line by line.
QStringList corpoAvisoEmail(const AvisoEmail &a);
// Asks, checks the alternative address, fills a fresh e-mail window with the notice
// and sends it; reports "Email enviado!" or "Email não enviado!" followed by the reason.
// While it sends, closing `pai` cancels the send first and closes `pai` once the send
// has stopped.
void EnviaAvisoEmailInstitucional(const AvisoEmail &a, QWidget *pai);

} // namespace rh
