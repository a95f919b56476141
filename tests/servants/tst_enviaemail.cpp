// The e-mail window and the servant register's institutional e-mail notice, sent to
// a local SMTP server (aiosmtpd) with and without STARTTLS.
#include "ambiente.h"
#include "servants/cadservidores.h"
#include "servants/enviaemail.h"
#include "support/smtpteste.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// A missing key, or a value that is not an array, yields an empty list rather than an error,
// because QJsonValue::toArray falls back to an empty array.
QStringList lista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

// The server's report keeps each header as a list, since a header may occur more than once.
// Comparing the result with a one-element list therefore checks both the text and that the header
// appears exactly once. The key is matched with its case, and the tests ask for it in lower case.
QStringList cabecalho(const QJsonObject &msg, const char *nome)
{
    return lista(msg.value(s("cabecalhos")).toObject().value(QString::fromLatin1(nome)));
}

} // namespace

// Tests that need the server follow one path: inicia starts a server of their own, configura
// points the institution's mail row and a fresh settings file at it, the notice or the window
// sends, and the checks read both the dialogs recorded in amb and what the server received. The
// server has to start before configura, which needs its port and certificate. Answers to questions
// are queued before the send, because the send does not return until it is over.
class TstEnviaEmail : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;
    // Holds the settings file and the secrets file. Each configura call truncates and rewrites
    // both, so the last call decides what the sender sees; the directory goes away with the test
    // object.
    QTemporaryDir pasta;
    // The password the server expects, made once in initTestCase. A test passes it to configura
    // for a login that works, or another one for a login that must fail.
    QString senhaSmtp;

    // The institution's mail row and the settings of the sender, through a real settings
    // file, with the password in a secrets file only its owner may read. The Bcc list
    // and the password hold "," and ";", which are part of their values.
    void configura(const rhtest::ServidorSmtp &srv, const QString &tipo, const QString &senhaNoArquivo,
                   int tempoTotalS = 30)
    {
        // This is an UPDATE alone, so unit 8 has to exist already; initTestCase inserts it. The
        // port differs from server to server, which is why the row is rewritten in each test.
        rhtest::exec(s("UPDATE ZENT_UNIDADES SET EMAIL_SERVIDOR_SMTP = '127.0.0.1', EMAIL_PORTA_SMTP = '%1', "
                       "EMAIL_TIPO_AUTENTICACAO = '%2' WHERE CODUNIDADE = 8")
                         .arg(srv.porta())
                         .arg(tipo));
        const QString segredos = pasta.filePath(s("segredos-smtp.ini"));
        QFile f(segredos);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The password goes in raw, without quotes, so its ending ";a,b" arrives whole only if the
        // reader takes everything after the equals sign. The "STARTTLS e login" case depends on
        // this: a shortened password would be refused.
        f.write("SMTP_PASSWORD=" + senhaNoArquivo.toUtf8() + "\n");
        // Closing writes out the buffered bytes; the permissions are narrowed after that and
        // before the settings are loaded.
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString ini = pasta.filePath(s("rhdesk.ini"));
        QFile g(ini);
        QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The two Bcc addresses share one line, separated by a comma and a space, and must come
        // out as two recipients. The password line contains ";" and parentheses and must reach the
        // body unchanged. SMTP_TIMEOUT comes from tempoTotalS, 30 seconds unless a test passes
        // less, while the connection limit stays at 10.
        g.write((s("[General]\n"
                   "SMTP_SENDER=rh@instituto.edu.br\n"
                   "SMTP_ACCOUNT=rh.envio\n"
                   "WELCOME_MAIL_BCC=arquivo.rh@instituto.edu.br, copia.rh@instituto.edu.br\n"
                   "WELCOME_MAIL_PASSWORD_LINE=senha inicial: a data de nascimento (ddmmaaaa); troque-a\n"
                   "SMTP_CA_FILE=%1\n"
                   "SMTP_CONNECT_TIMEOUT=10\n"
                   "SMTP_TIMEOUT=%2\n"
                   "SECRETS_FILE=%3\n")
                     .arg(srv.certificado())
                     .arg(tempoTotalS)
                     .arg(segredos))
                    .toUtf8());
        g.close();
        // Loaded last, when both files are closed and complete, because the settings name the
        // secrets file by its path.
        Settings::load(ini);
    }

    // The send under way, and a way to act on it from inside the nested loop.
    static QWidget *janelaProgresso()
    {
        // The progress window is created inside the send, so no test holds a pointer to it and it
        // has to be found by object name. Requiring it to be visible makes a window that is
        // already hidden count as absent.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("JanelaProgresso") && w->isVisible())
                return w;
        return nullptr;
    }

    // Returns false instead of failing, so that the caller can skip. QSKIP leaves only the
    // function it stands in, hence it is written in each test and not here.
    bool inicia(rhtest::ServidorSmtp &srv, bool tls, double atraso = 0)
    {
        rhtest::ServidorSmtp::Opcoes o;
        o.tls = tls;
        o.usuario = s("rh.envio");
        o.senha = senhaSmtp;
        // Delay in seconds before the server answers: 1.5 makes a slow but successful send, and
        // 600 lies far beyond the limits set in configura, so such a send can end only by
        // cancelling or by timeout.
        o.atrasoS = atraso;
        QString erro;
        if (!srv.inicia(o, &erro)) {
            // The reason goes to the log here, because the skip message of the callers is the same
            // for every cause.
            qWarning("%s", qPrintable(erro));
            return false;
        }
        return true;
    }

    // The structure is filled by position, so the order of these values must follow the order of
    // its fields. Only the alternative address, where the notice is sent, varies between tests.
    static AvisoEmail aviso(const QString &alternativo)
    {
        return {s("F"), s("ANA MARIA SOUZA"), s("1234567"), s("ana.souza@centro.edu.br"), s("ana.souza"),
                alternativo};
    }

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        // A random part keeps the password from matching by chance, and the fixed ending puts in
        // the separators that a settings reader might split at.
        senhaSmtp = rhtest::senhaAleatoria() + s(";a,b");
        // The insert tolerates a unit 8 that is already there, so it works on a database another
        // test has used.
        rhtest::exec(s("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (8, 'REITORIA', 'REITORIA') "
                       "ON CONFLICT (CODUNIDADE) DO NOTHING"));
    }
    // Qt Test runs init and cleanup around every data row, so amb.inicia is called many times, the
    // first of them already in initTestCase.
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void saudacao_data()
    {
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("primeira");
        QTest::newRow("masculino") << s("M") << s("Prezado Servidor: ANA MARIA SOUZA,");
        QTest::newRow("feminino") << s("F") << s("Prezada Servidora: ANA MARIA SOUZA,");
        // An empty sex gets the feminine greeting, the same as "F"; of the three rows only "M"
        // gives the masculine one.
        QTest::newRow("vazio") << QString() << s("Prezada Servidora: ANA MARIA SOUZA,");
    }
    void saudacao()
    {
        QFETCH(QString, sexo);
        QFETCH(QString, primeira);
        AvisoEmail a = aviso(s("ana@exemplo.com.br"));
        a.sexo = sexo;
        Settings::setValue(QString::fromLatin1(chave::WELCOME_MAIL_PASSWORD_LINE), s("senha inicial: 1234"));
        const QStringList c = corpoAvisoEmail(a);
        QCOMPARE(c.size(), 22);
        QCOMPARE(c.first(), primeira);
        QCOMPARE(c[1], s("Seu número de matrícula (SIAPE) é:1234567"));
        QCOMPARE(c[5], s("email: ana.souza@centro.edu.br"));
        QCOMPARE(c[6], s("login: ana.souza"));
        QCOMPARE(c[7], s("senha inicial: 1234"));
        QCOMPARE(c.last(), s("Obs: procurar o coordenador de RH do campus para providenciar acesso ao SIAPENET."));
    }

    // Nothing is sent here. The server runs only to supply a real port, which must travel from the
    // unit's row into the window's field.
    void janelaCarregaAConfiguracao()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false))
            QSKIP("SMTP test server unavailable");
        // Has to come before the window is built, since the fields are checked straight after
        // construction with no further loading step.
        configura(srv, s("Simple Login"), senhaSmtp);
        TFEnviaEmail w;
        QCOMPARE(w.windowTitle(), s("Envio de Emails"));
        QCOMPARE(w.pcConfiguracao->tabText(0), s("Configuração SMTP"));
        QCOMPARE(w.pcConfiguracao->tabText(1), s("Configuração Pop"));
        QCOMPARE(w.edServidor->text(), s("127.0.0.1"));
        QCOMPARE(w.edPorta->text(), QString::number(srv.porta()));
        QCOMPARE(w.cbTipo->currentText(), s("Simple Login"));
        QCOMPARE(w.edSeuEmail->text(), s("rh@instituto.edu.br"));
        QCOMPARE(w.edConta->text(), s("rh.envio"));
        QCOMPARE(w.edSenha->echoMode(), QLineEdit::Password);
        QCOMPARE(w.cbPrioridade->currentText(), s("Normal"));
        QVERIFY(!w.chkRetorno->isChecked());
        QCOMPARE(w.btnEnviar->text(), s("Enviar Email"));
    }

    // The notice from the register, as a real receiver gets it.
    void avisoPeloCadastro_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sem STARTTLS, sem login") << false << s("None");
        // TLS and login are switched on together: this row needs the server's certificate accepted
        // and the account of configura recognised.
        QTest::newRow("STARTTLS e login") << true << s("Simple Login");
    }
    void avisoPeloCadastro()
    {
        QFETCH(bool, tls);
        QFETCH(QString, tipo);
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, tls))
            QSKIP("SMTP test server unavailable");
        // The password is in the secrets file for both rows. With type "None" it must stay unused,
        // which the "autenticado" check below confirms.
        configura(srv, tipo, senhaSmtp);
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        // The fields are typed into during an edit that is never saved: actCancelar ends it after
        // the send.
        w.actEditar->trigger();
        w.edEmail->setText(s("ana.souza@centro.edu.br"));
        w.edLogin->setText(s("ana.souza"));
        w.edEmailAlt->setText(s("ana.particular@exemplo.com.br"));
        QVERIFY(w.btnEnviar->isEnabled());
        // The question is asked inside the click, so its answer must be waiting beforehand.
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        // The click comes back only when the send is over, so the dialogs and the server's
        // messages can be checked at once, without waiting.
        w.btnEnviar->click();
        // Exactly two dialogs in this order: the question, then the outcome. An extra warning
        // would make the lists differ.
        QCOMPARE(amb.dialogos->textos(),
                 (QStringList{s("Envia as informações do novo EMAIL INSTITUCIONAL para o email alternativo do servidor."),
                              s("Email enviado!")}));
        QCOMPARE(amb.dialogos->mensagens.first().titulo, s("Confirmação"));
        w.actCancelar->trigger();
        w.close();

        const QList<QJsonObject> msgs = srv.mensagens();
        // One message carries all three recipients; the hidden copies are not sent as separate
        // messages.
        QCOMPARE(msgs.size(), 1);
        const QJsonObject m = msgs.first();
        QCOMPARE(m.value(s("tls")).toBool(), tls);
        QCOMPARE(m.value(s("autenticado")).toBool(), tipo == s("Simple Login"));
        // The envelope lists the alternative address first, then the Bcc addresses in the order of
        // the setting, each without the space that followed the comma.
        QCOMPARE(lista(m.value(s("rcpt_tos"))),
                 (QStringList{s("ana.particular@exemplo.com.br"), s("arquivo.rh@instituto.edu.br"),
                              s("copia.rh@instituto.edu.br")}));
        QCOMPARE(m.value(s("mail_from")).toString(), s("rh@instituto.edu.br"));
        QCOMPARE(cabecalho(m, "to"), QStringList{s("ana.particular@exemplo.com.br")});
        QCOMPARE(cabecalho(m, "subject"), QStringList{s("Email Institucional do VLM")});
        // The Bcc addresses may appear in the envelope only. They must be absent both as a header
        // and anywhere in the raw text, or the recipient would see who got a copy.
        QVERIFY(cabecalho(m, "bcc").isEmpty());
        QVERIFY(!m.value(s("conteudo")).toString().contains(s("arquivo.rh@")));
        QVERIFY(!m.value(s("conteudo")).toString().contains(senhaSmtp));
        QVERIFY(lista(m.value(s("defeitos"))).isEmpty());
        // Lines are read with value(), which gives an empty string past the end, so a body that is
        // too short fails a comparison instead of stopping the program.
        const QStringList corpo = m.value(s("corpo")).toString().split(QLatin1Char('\n'));
        QCOMPARE(corpo.value(0), s("Prezada Servidora: ANA MARIA SOUZA,"));
        QCOMPARE(corpo.value(1), s("Seu número de matrícula (SIAPE) é:1234567"));
        QCOMPARE(corpo.value(5), s("email: ana.souza@centro.edu.br"));
        QCOMPARE(corpo.value(6), s("login: ana.souza"));
        QCOMPARE(corpo.value(7), s("senha inicial: a data de nascimento (ddmmaaaa); troque-a"));
        QCOMPARE(corpo.value(10), s("Para alterar vá no menu: Opções >> Alterar Senha"));
        QCOMPARE(corpo.value(21), s("Obs: procurar o coordenador de RH do campus para providenciar acesso ao SIAPENET."));
        // CR LF line ends on the wire.
        const QString bruto = m.value(s("conteudo")).toString();
        // The pattern finds a line feed preceded by something other than a carriage return: "a\n"
        // matches, "a\r\n" does not.
        QVERIFY(!bruto.contains(QRegularExpression(s("[^\\r]\\n"))));
    }

    // Refused before any connection is opened.
    void naoConecta_data()
    {
        QTest::addColumn<QString>("alternativo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem arroba") << s("ana.exemplo.com.br") << s("None")
                                    << s("EMAIL ALTERNATIVO INVÁLIDO OU NÃO CADASTRADO");
        QTest::newRow("vazio") << QString() << s("None") << s("EMAIL ALTERNATIVO INVÁLIDO OU NÃO CADASTRADO");
        // A type the program does not know counts as incomplete configuration; the notice must not
        // fall back to sending without a login.
        QTest::newRow("autenticação desconhecida")
            << s("ana@exemplo.com.br") << s("CRAM-MD5")
            << s("Email não enviado!\n") + TFEnviaEmail::textoConfiguracaoIncompleta();
        // A line break inside the address would start a header line of its own, here a second Bcc.
        // The asterisk marks the expected text as a pattern, since the wording after the first
        // line is not fixed by this test.
        QTest::newRow("cabeçalho injetado no endereço")
            << s("ana@exemplo.com.br\r\nBcc: intruso@x.com") << s("None") << s("Email não enviado!\n*");
        QTest::newRow("endereço inválido com arroba") << s("ana@@exemplo") << s("None")
                                                      << s("Email não enviado!\n*ana@@exemplo*");
    }
    void naoConecta()
    {
        QFETCH(QString, alternativo);
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false))
            QSKIP("SMTP test server unavailable");
        configura(srv, tipo, senhaSmtp);
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        EnviaAvisoEmailInstitucional(aviso(alternativo), nullptr);
        // An expected text with an asterisk is matched as an unanchored wildcard, so it may be
        // found anywhere in the message; any other must be equal to the message in full.
        if (mensagem.contains(QLatin1Char('*')))
            QVERIFY2(QRegularExpression::fromWildcard(mensagem, Qt::CaseSensitive, QRegularExpression::UnanchoredWildcardConversion)
                         .match(amb.dialogos->ultimaMensagem())
                         .hasMatch(),
                     qPrintable(amb.dialogos->ultimaMensagem()));
        else
            QCOMPARE(amb.dialogos->ultimaMensagem(), mensagem);
        // The server was running and reachable, so zero connections shows that the refusal came
        // from the program's own checks and not from a failed attempt.
        QCOMPARE(srv.conexoes(), 0);
    }

    void respostaNaoNaoEnvia()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false))
            QSKIP("SMTP test server unavailable");
        configura(srv, s("None"), senhaSmtp);
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        EnviaAvisoEmailInstitucional(aviso(s("ana@exemplo.com.br")), nullptr);
        // Only the question was shown: after "No" the notice ends silently, without an outcome
        // message.
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QCOMPARE(srv.conexoes(), 0);
    }

    void senhaErradaNaoEnvia()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, true))
            QSKIP("SMTP test server unavailable");
        // The server expects senhaSmtp while the secrets file gets a newly made password, so the
        // connection and TLS succeed and only the login fails.
        configura(srv, s("Simple Login"), rhtest::senhaAleatoria());
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        EnviaAvisoEmailInstitucional(aviso(s("ana@exemplo.com.br")), nullptr);
        QCOMPARE(amb.dialogos->ultimaMensagem(),
                 s("Email não enviado!\nO servidor de email 127.0.0.1:%1 recusou a conta ou a senha.").arg(srv.porta()));
        QVERIFY(srv.mensagens().isEmpty());
        // A single attempt: a refused password is not tried again. It was also made with TLS
        // already on, so the password did not cross the connection in the clear.
        QCOMPARE(srv.autenticacoes().size(), 1);
        QVERIFY(srv.autenticacoes().first().value(s("tls")).toBool());
    }

    // While the server takes its time, the user-interface thread keeps handling events.
    void interfaceRespondeDuranteOEnvio()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, true, 1.5))
            QSKIP("SMTP test server unavailable");
        configura(srv, s("Simple Login"), senhaSmtp);
        // The timer belongs to this thread, so it ticks only while the send lets the thread's
        // event loop run. A 1.5 second delay leaves room for about 30 ticks of 50 ms; asking for 5
        // allows for a slow machine.
        int batidas = 0;
        QTimer relogio;
        relogio.setInterval(50);
        connect(&relogio, &QTimer::timeout, &relogio, [&] { ++batidas; });
        relogio.start();
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        EnviaAvisoEmailInstitucional(aviso(s("ana@exemplo.com.br")), nullptr);
        relogio.stop();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("Email enviado!"));
        QVERIFY2(batidas >= 5, qPrintable(QString::number(batidas)));
        QCOMPARE(srv.mensagens().size(), 1);
    }

    // "Cancelar" on the progress: the progress stays, saying "Cancelando…", until the
    // worker has stopped; the notice then says why it was not sent.
    void cancelarMantemOProgresso()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false, 600))
            QSKIP("SMTP test server unavailable");
        configura(srv, s("None"), senhaSmtp);
        // Filled in by the timer's function and checked after the send, because a failed QVERIFY
        // inside the lambda would leave only the lambda and the send would go on.
        bool cancelado = false, mostradoAoCancelar = false;
        QString rotulo;
        QTimer relogio;
        relogio.setInterval(100);
        connect(&relogio, &QTimer::timeout, &relogio, [&] {
            QWidget *p = janelaProgresso();
            // Acts once, and only when the progress is visible and the server has been reached, so
            // that the cancel hits a send already under way and not one still starting.
            if (!p || cancelado || srv.conexoes() == 0)
                return;
            QTest::qWait(300);
            p->findChild<QPushButton *>(s("btnCancelar"))->click();
            cancelado = true;
            // Visibility and label are read right after the click, before control returns to the
            // send, which is the moment when the progress must still be there.
            mostradoAoCancelar = p->isVisible();
            rotulo = p->findChild<QLabel *>(s("lbProgresso"))->text();
        });
        relogio.start();
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        QElapsedTimer t;
        t.start();
        EnviaAvisoEmailInstitucional(aviso(s("ana@exemplo.com.br")), nullptr);
        relogio.stop();
        QVERIFY(cancelado);
        QVERIFY(mostradoAoCancelar);
        QCOMPARE(rotulo, s("Cancelando…"));
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("Email não enviado!\nEnvio do email cancelado."));
        QVERIFY(!janelaProgresso());
        // Ten seconds is well below the 30 of SMTP_TIMEOUT, so passing means that the cancel ended
        // the send and not the timeout.
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(srv.mensagens().isEmpty());
    }

    // A server that stalls after the message's data: the notice ends at SMTP_TIMEOUT.
    void servidorParadoEsgotaOTempo()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false, 600))
            QSKIP("SMTP test server unavailable");
        // The last argument sets SMTP_TIMEOUT to 3 seconds, so the test need not wait out the
        // usual 30.
        configura(srv, s("None"), senhaSmtp, 3);
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        QElapsedTimer t;
        t.start();
        EnviaAvisoEmailInstitucional(aviso(s("ana@exemplo.com.br")), nullptr);
        // The limit is 4500 ms: the 3 seconds of the setting plus 1.5 for starting up, stopping
        // and showing the message.
        QVERIFY2(t.elapsed() < 3000 + 1500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(amb.dialogos->ultimaMensagem(),
                 s("Email não enviado!\nO servidor de email 127.0.0.1:%1 não respondeu a tempo.").arg(srv.porta()));
    }

    // Closing the register while its notice is sending: the send is cancelled first, the
    // register closes once it has stopped, and nothing is freed twice.
    void fecharCadastroDuranteOEnvio()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, false, 600))
            QSKIP("SMTP test server unavailable");
        configura(srv, s("None"), senhaSmtp);
        // Allocated on the heap because WA_DeleteOnClose makes the window delete itself; a local
        // variable would be destroyed a second time at the end of the test.
        auto *w = new TForm_CadServidores;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Becomes null by itself when the window is deleted, so it can be asked whether the window
        // still exists when the plain pointer no longer may be used.
        QPointer<TForm_CadServidores> vivo(w);
        w->show();
        QVERIFY(w->carregaServidor(900));
        w->edEmailAlt->setText(s("ana.particular@exemplo.com.br"));
        bool recusou = false;
        QTimer relogio;
        relogio.setInterval(100);
        connect(&relogio, &QTimer::timeout, &relogio, [&] {
            if (recusou || !janelaProgresso() || srv.conexoes() == 0)
                return;
            QTest::qWait(300);
            // The order matters: close() runs first and must return false, then vivo shows that
            // the window was not deleted, and only then is the window itself asked whether it is
            // visible.
            recusou = !w->close() && vivo && w->isVisible();
        });
        relogio.start();
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w->BtnEnviarClick();
        relogio.stop();
        QVERIFY(recusou);
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("Email não enviado!\nEnvio do email cancelado."));
        // The test does not close the window again: the refused close must be completed by the
        // window after the send. The deletion comes through the event loop, so the check is
        // repeated for a while instead of being made once.
        QTRY_VERIFY(!vivo);
    }

    // The window sent by hand: progress shown, window usable again afterwards.
    void envioPelaJanela()
    {
        rhtest::ServidorSmtp srv;
        if (!inicia(srv, true))
            QSKIP("SMTP test server unavailable");
        configura(srv, s("Simple Login"), senhaSmtp);
        TFEnviaEmail w;
        w.show();
        // The accents here and the dash in the subject cannot stand as they are in plain ASCII
        // headers. The comparisons below expect the text back unchanged after it has been encoded
        // and decoded.
        w.edPara->setText(s("Conceição Araújo <ca@exemplo.com.br>"));
        w.edCC->setText(s("chefia@instituto.edu.br"));
        w.edAssunto->setText(s("Recadastramento — atenção"));
        // Index 0 is the highest priority and must arrive as "1 (Highest)"; a new window starts at
        // "Normal".
        w.cbPrioridade->setCurrentIndex(0);
        w.chkRetorno->setChecked(true);
        w.mmMensagem->setPlainText(s("Linha um\nLinha dois com acentuação"));
        w.btnEnviar->click();
        QVERIFY(w.btnEnviar->isEnabled());
        QCOMPARE(w.lbEtapa->text(), s("Mensagem enviada."));
        // With no message received, value(0) gives an empty object, and the comparisons below fail
        // instead of reading past the end.
        const QJsonObject m = srv.mensagens().value(0);
        QCOMPARE(cabecalho(m, "subject"), QStringList{s("Recadastramento — atenção")});
        QCOMPARE(cabecalho(m, "to"), QStringList{s("Conceição Araújo <ca@exemplo.com.br>")});
        QCOMPARE(cabecalho(m, "cc"), QStringList{s("chefia@instituto.edu.br")});
        QCOMPARE(cabecalho(m, "x-priority"), QStringList{s("1 (Highest)")});
        // The read receipt is asked for at the sender's own address, the SMTP_SENDER of the
        // settings.
        QCOMPARE(cabecalho(m, "disposition-notification-to"), QStringList{s("rh@instituto.edu.br")});
        // The text typed has no line break at its end; the body received has one.
        QCOMPARE(m.value(s("corpo")).toString(), s("Linha um\nLinha dois com acentuação\n"));
        w.close();
    }
};

RH_TEST(TstEnviaEmail)
#include "tst_enviaemail.moc"
