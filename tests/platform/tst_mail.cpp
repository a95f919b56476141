// The e-mail sender: addresses, the message's Internet form, and real SMTP
// exchanges with a local server (with and without STARTTLS, with and without login).
#include "platform/mail/mensagem.h"
#include "platform/mail/smtp.h"
#include "support/smtpteste.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace rh::mail;

namespace {

// Decodes the literals as UTF-8, so the accented names and texts in the tests reach the code under
// test intact.
QString s(const char *t) { return QString::fromUtf8(t); }

// A valid message whose parts each exercise something: an accented name in To, a Cc without a name
// and a Bcc that must stay out of the headers. Each call returns a fresh copy, so tests can change
// fields freely.
Mensagem mensagemBase()
{
    Mensagem m;
    m.remetente = {s("Recursos Humanos"), s("rh@instituto.edu.br")};
    m.para = {{s("João da Silva"), s("joao@exemplo.com.br")}};
    m.cc = {{QString(), s("chefia@instituto.edu.br")}};
    m.cco = {{QString(), s("arquivo@instituto.edu.br")}};
    m.assunto = s("Email Institucional do VLM");
    // The body holds an empty line, a line that starts with a dot and a long accented one. SMTP
    // ends a message with a line holding a single dot, so leading dots must be doubled on the way
    // and restored by the receiver.
    m.corpo = {s("Prezado Servidor: JOÃO DA SILVA,"), QString(), s("login: joao.silva"), s(".linha com ponto"),
               s("Obs: procurar o coordenador de RH do campus para providenciar acesso ao SIAPENET, linha longa "
                 "que passa de setenta e seis caracteres com acentuação.")};
    return m;
}

// Returns every value of one header as the test server recorded it, looked up under its lower-case
// name. An absent header gives an empty list. Comparing with a list of one value therefore also
// proves that the header came exactly once.
QStringList valores(const QJsonObject &msg, const QString &cabecalho)
{
    QStringList r;
    for (const QJsonValue &v : msg.value(s("cabecalhos")).toObject().value(cabecalho.toLower()).toArray())
        r << v.toString();
    return r;
}

// Fills in the server and login fields and leaves the others at their defaults. Tests that need a
// CA file or other time-outs set them on the result.
ConfigSmtp config(const QString &servidor, int porta, bool autentica = false, const QString &conta = {},
                  const QString &senha = {})
{
    ConfigSmtp c;
    c.servidor = servidor;
    c.porta = porta;
    c.autentica = autentica;
    c.conta = conta;
    c.senha = senha;
    return c;
}

// Turns a JSON array into strings. A missing or non-array value gives an empty list, the same as
// an empty array.
QStringList lista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

} // namespace

// The tests go from address parsing and message formatting, which need no network, to exchanges
// with a local server. enviaSmtp() blocks and reports failure by throwing ErroEmail, while
// EnvioEmail runs in the background and reports through its signals. Tests that use ServidorSmtp
// are skipped when it cannot start.
class TstMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listasDeEnderecos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("emails");
        QTest::addColumn<QStringList>("nomes");
        // Blanks alone count as an empty list, not as an error.
        QTest::newRow("vazia") << s("  ") << QStringList() << QStringList();
        QTest::newRow("um") << s("ana@exemplo.com.br") << QStringList{s("ana@exemplo.com.br")}
                            << QStringList{QString()};
        // Both "," and ";" separate addresses, but not inside quotes: "Costa, Carla" remains one
        // name, so the text gives three entries. The bare address in the middle gets an empty
        // name.
        QTest::newRow("nome e endereço, vírgula e ponto e vírgula")
            << s("Ana Souza <ana@exemplo.com.br>, bia@x.org; \"Costa, Carla\" <carla@y.net>")
            << QStringList{s("ana@exemplo.com.br"), s("bia@x.org"), s("carla@y.net")}
            << QStringList{s("Ana Souza"), QString(), s("Costa, Carla")};
        QTest::newRow("acentos no nome") << s("José Conceição <jose@exemplo.com.br>")
                                         << QStringList{s("jose@exemplo.com.br")} << QStringList{s("José Conceição")};
    }
    void listasDeEnderecos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, emails);
        QFETCH(QStringList, nomes);
        const QList<Endereco> l = analisaLista(texto);
        QStringList e, n;
        for (const Endereco &x : l) {
            e << x.email;
            n << x.nome;
        }
        QCOMPARE(e, emails);
        QCOMPARE(n, nomes);
    }

    void listasRecusadas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem arroba") << s("ana.exemplo.com.br");
        QTest::newRow("sem ponto no domínio") << s("ana@localhost");
        // If let through, the line break would start a header of its own, and the text after it
        // would be read as a Bcc.
        QTest::newRow("CR LF com cabeçalho injetado") << s("ana@exemplo.com.br\r\nBcc: x@y.com");
        QTest::newRow("LF sozinho") << s("ana@exemplo.com.br\nbia@x.org");
        QTest::newRow("tabulação") << s("ana@exemplo.com.br,\tbia@x.org");
        // The NUL is appended as a QChar because s() reads a C string, which would end at a NUL
        // inside the literal.
        QTest::newRow("NUL") << (s("ana@exemplo.com.br") + QChar(0));
        QTest::newRow("dois arrobas") << s("ana@bia@exemplo.com.br");
        QTest::newRow("acento no endereço") << s("joão@exemplo.com.br");
        QTest::newRow("espaço no endereço") << s("<ana souza@exemplo.com.br>");
        QTest::newRow("texto depois do >") << s("Ana <ana@exemplo.com.br> extra");
        // One bad address refuses the whole list; the good one before it is not returned on its
        // own.
        QTest::newRow("um bom e um ruim") << s("ana@exemplo.com.br, ruim@");
        QTest::newRow("aspas abertas") << s("\"Ana <ana@exemplo.com.br>");
    }
    void listasRecusadas()
    {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(ErroEmail, analisaLista(texto));
    }

    void assuntoComControleRecusado_data()
    {
        QTest::addColumn<QString>("assunto");
        QTest::newRow("CR LF") << s("Aviso\r\nBcc: intruso@x.com");
        QTest::newRow("LF") << s("Aviso\nX-Outro: 1");
        // U+2028 is neither CR nor LF, but it is still a line break to Unicode text handling, so
        // it is refused in the same way.
        QTest::newRow("separador de linha Unicode") << (s("Aviso") + QChar(0x2028) + s("x"));
    }
    void assuntoComControleRecusado()
    {
        QFETCH(QString, assunto);
        Mensagem m = mensagemBase();
        m.assunto = assunto;
        // Assigning the subject checks nothing. The refusal comes when the message is formatted,
        // so a bad subject never reaches the wire form.
        QVERIFY_THROWS_EXCEPTION(ErroEmail, m.formata());
    }

    void formaDaMensagem()
    {
        Mensagem m = mensagemBase();
        // The accents and the dash force encoding, and the length forces the encoded subject onto
        // more than one line, which puts the line limit below to the test.
        m.assunto = s("Informações do seu novo EMAIL INSTITUCIONAL — acentuação, cedilha e travessão no assunto longo");
        m.prioridade = 0;
        m.confirmacaoLeitura = true;
        const QByteArray t = m.formata();
        // CR LF only, lines short, ASCII only.
        QVERIFY(!t.contains("\n\n"));
        for (qsizetype i = 0; i < t.size(); ++i) {
            // The cast matters: where char is signed, a byte above 0x7F would be negative and
            // would pass the comparison.
            QVERIFY2(uchar(t[i]) < 0x80, "only ASCII on the wire");
            if (t[i] == '\n')
                QVERIFY(i > 0 && t[i - 1] == '\r');
        }
        // Splitting at LF leaves the CR at the end of each piece, so the bound of 78 allows 77
        // characters of text and the CR.
        for (const QByteArray &linha : t.split('\n'))
            QVERIFY2(linha.size() <= 78, linha.constData());
        // The headers end at the first empty line. The body is cut off so that the checks below
        // cannot match text in it.
        const QByteArray cab = t.left(t.indexOf("\r\n\r\n"));
        QVERIFY(!cab.contains("Bcc"));
        QVERIFY(!cab.contains("arquivo@instituto.edu.br"));
        // The CR LF in front requires the header to begin a line of its own, so the same words
        // inside another header's value would not count.
        QVERIFY(cab.contains("\r\nX-Priority: 1 (Highest)"));
        QVERIFY(cab.contains("\r\nDisposition-Notification-To: "));
        QVERIFY(cab.contains("Content-Type: text/plain; charset=UTF-8"));
        // The Bcc address missing from the headers must still be here, since this list tells the
        // server whom to deliver to. The order is To, Cc, then Bcc.
        QCOMPARE(m.destinatarios(), (QStringList{s("joao@exemplo.com.br"), s("chefia@instituto.edu.br"),
                                                 s("arquivo@instituto.edu.br")}));
    }

    void destinatariosSemRepeticao()
    {
        Mensagem m = mensagemBase();
        m.cc << Endereco{QString(), s("JOAO@exemplo.com.br")};
        m.cco = {};
        QCOMPARE(m.destinatarios(), (QStringList{s("joao@exemplo.com.br"), s("chefia@instituto.edu.br")}));
    }

    // Real exchanges with the local server.
    void envio_data()
    {
        // The remaining combination, a login without STARTTLS, must fail and has its own test in
        // semSTARTTLSNaoHaLogin().
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("login");
        QTest::newRow("sem STARTTLS, sem login") << false << false;
        QTest::newRow("com STARTTLS, sem login: cifra assim mesmo") << true << false;
        QTest::newRow("com STARTTLS e login") << true << true;
    }
    void envio()
    {
        QFETCH(bool, tls);
        QFETCH(bool, login);
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        o.tls = tls;
        o.usuario = login ? s("rh.envio") : QString();
        o.senha = rhtest::senhaAleatoria();
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        ConfigSmtp c;
        c.servidor = s("127.0.0.1");
        c.porta = srv.porta();
        c.autentica = login;
        // The account and password are filled in even in the rows without login. Only the
        // autentica flag may cause a login, which the count of logins at the end confirms.
        c.conta = s("rh.envio");
        c.senha = o.senha;
        // The server's own certificate serves as the authority to check it against. Without it the
        // exchange would be refused, as certificadoDesconhecidoRecusado() shows.
        c.arquivoCA = tls ? srv.certificado() : QString();
        const Mensagem m = mensagemBase();
        // Returns only when the exchange is over, so the server's records can be read right after
        // it. A failure throws and ends the test.
        enviaSmtp(c, m);

        const QList<QJsonObject> recebidas = srv.mensagens();
        QCOMPARE(recebidas.size(), 1);
        const QJsonObject r = recebidas.first();
        QCOMPARE(r.value(s("tls")).toBool(), tls);
        QCOMPARE(r.value(s("autenticado")).toBool(), login);
        QCOMPARE(r.value(s("mail_from")).toString(), s("rh@instituto.edu.br"));
        // The envelope carries all three recipients, the Bcc one included, while the checks
        // further down require that address to be absent from the message itself.
        QCOMPARE(lista(r.value(s("rcpt_tos"))), m.destinatarios());
        QVERIFY2(lista(r.value(s("defeitos"))).isEmpty(), qPrintable(lista(r.value(s("defeitos"))).join(s(", "))));
        QCOMPARE(valores(r, s("Subject")), QStringList{s("Email Institucional do VLM")});
        QCOMPARE(valores(r, s("To")), QStringList{s("João da Silva <joao@exemplo.com.br>")});
        QCOMPARE(valores(r, s("From")), QStringList{s("Recursos Humanos <rh@instituto.edu.br>")});
        QCOMPARE(valores(r, s("Cc")), QStringList{s("chefia@instituto.edu.br")});
        QVERIFY(valores(r, s("Bcc")).isEmpty());
        QVERIFY(!r.value(s("conteudo")).toString().contains(s("arquivo@instituto.edu.br")));
        // Each body line arrives ended by a newline, the last one too, hence the extra one. The
        // line ".linha com ponto" must come back with a single dot.
        QCOMPARE(r.value(s("corpo")).toString(), m.corpo.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Without a login this loop has nothing to check, so the count after it is what proves
        // that no login was tried.
        for (const QJsonObject &a : srv.autenticacoes())
            QVERIFY(a.value(s("tls")).toBool());
        QCOMPARE(srv.autenticacoes().size(), login ? 1 : 0);
    }

    void assuntoCodificadoChegaIntacto_data()
    {
        QTest::addColumn<QString>("assunto");
        QTest::newRow("acentos") << s("Informações do seu EMAIL INSTITUCIONAL");
        QTest::newRow("longo, várias palavras codificadas")
            << s("Ação de recadastramento: confirmação dos dados funcionais até o fim do mês — atenção às datas");
        // This subject is plain text that has the form of an encoded word. It must be encoded in
        // its turn, or the reader would decode it and show something else.
        QTest::newRow("parece palavra codificada") << s("=?UTF-8?B?SGFja2Vk?= texto");
        // Plain ASCII needs no encoding, only folding. Breaking the line at a space lets the
        // reader join it again without losing or adding a character.
        QTest::newRow("ASCII longo, dobrado nos espaços")
            << s("Recadastramento anual dos servidores aposentados e pensionistas do instituto, prazo final em marco");
        // This character takes two UTF-16 units in a QString and four bytes in UTF-8. Cutting
        // between them when splitting the subject would destroy it.
        QTest::newRow("emoji fora do plano básico") << s("Bem-vindo 🎓 ao instituto");
    }
    void assuntoCodificadoChegaIntacto()
    {
        QFETCH(QString, assunto);
        rhtest::ServidorSmtp srv;
        QString erro;
        if (!srv.inicia({}, &erro))
            QSKIP(qPrintable(erro));
        Mensagem m = mensagemBase();
        m.assunto = assunto;
        m.para = {{s("Conceição Araújo"), s("ca@exemplo.com.br")}};
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta());
        enviaSmtp(c, m);
        // If no message arrived, value(0) gives an empty object, so the comparisons fail instead
        // of reading past the end of the list.
        const QJsonObject r = srv.mensagens().value(0);
        QCOMPARE(valores(r, s("Subject")), QStringList{assunto});
        QCOMPARE(valores(r, s("To")), QStringList{s("Conceição Araújo <ca@exemplo.com.br>")});
        QVERIFY(lista(r.value(s("defeitos"))).isEmpty());
    }

    // A login is never sent over a plain connection, even to a server that would take it.
    void semSTARTTLSNaoHaLogin()
    {
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        o.usuario = s("rh.envio");
        o.senha = rhtest::senhaAleatoria();
        o.authSemTls = true;
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta(), true, s("rh.envio"), o.senha);
        try {
            enviaSmtp(c, mensagemBase());
            QFAIL("sent without encryption");
        } catch (const ErroEmail &e) {
            // The error has to name STARTTLS, which tells this refusal from any other failure, and
            // must not repeat the password.
            QVERIFY2(e.texto().contains(s("STARTTLS")), qPrintable(e.texto()));
            QVERIFY(!e.texto().contains(o.senha));
        }
        QVERIFY(srv.autenticacoes().isEmpty());
        QVERIFY(srv.mensagens().isEmpty());
    }

    void senhaRecusada()
    {
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        o.tls = true;
        o.usuario = s("rh.envio");
        o.senha = rhtest::senhaAleatoria();
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        // A second random password, different from the one the server holds. The certificate is
        // supplied below, so the exchange gets as far as the login and fails there.
        const QString errada = rhtest::senhaAleatoria();
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta(), true, s("rh.envio"), errada);
        c.arquivoCA = srv.certificado();
        try {
            enviaSmtp(c, mensagemBase());
            QFAIL("sent with a wrong password");
        } catch (const ErroEmail &e) {
            QVERIFY2(e.texto().contains(s("recusou")), qPrintable(e.texto()));
            QVERIFY(!e.texto().contains(errada));
        }
        QVERIFY(srv.mensagens().isEmpty());
    }

    // A certificate nobody vouches for stops the exchange before anything is sent.
    void certificadoDesconhecidoRecusado()
    {
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        o.tls = true;
        o.usuario = s("rh.envio");
        o.senha = rhtest::senhaAleatoria();
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        // The login is right and only the CA file is left unset, so the certificate is the one
        // thing that can stop this exchange. The server must then have seen neither a login nor a
        // message.
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta(), true, s("rh.envio"), o.senha);
        QVERIFY_THROWS_EXCEPTION(ErroEmail, enviaSmtp(c, mensagemBase()));
        QVERIFY(srv.autenticacoes().isEmpty());
        QVERIFY(srv.mensagens().isEmpty());
    }

    // A server that accepts the connection and never answers: the time-out ends it.
    void servidorMudo()
    {
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> aceitas;
        // Accepted sockets belong to the server object and stay open until it is destroyed, so the
        // client sees a live connection that never sends a greeting.
        connect(&mudo, &QTcpServer::newConnection, &mudo, [&] { aceitas << mudo.nextPendingConnection(); });
        EnvioEmail envio;
        // The spy must exist before inicia() so that it misses no signal. The arguments of
        // terminou are whether the message was sent and the text for the user.
        QSignalSpy terminou(&envio, &EnvioEmail::terminou);
        ConfigSmtp c = config(s("127.0.0.1"), mudo.serverPort());
        c.tempoConexaoS = 1;
        c.tempoTotalS = 2;
        QVERIFY(envio.inicia(c, mensagemBase()));
        QVERIFY(envio.ocupado());
        // Runs the event loop, which also serves the local server's new connections. The 30
        // seconds are only a guard; the time-outs of 1 and 2 seconds set above should end the
        // exchange.
        QVERIFY(terminou.wait(30000));
        QCOMPARE(terminou.first().at(0).toBool(), false);
        QVERIFY2(terminou.first().at(1).toString().contains(s("não respondeu a tempo")),
                 qPrintable(terminou.first().at(1).toString()));
        QVERIFY(!envio.ocupado());
    }

    void cancelamento()
    {
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        EnvioEmail envio;
        QSignalSpy terminou(&envio, &EnvioEmail::terminou);
        ConfigSmtp c = config(s("127.0.0.1"), mudo.serverPort());
        QVERIFY(envio.inicia(c, mensagemBase()));
        // One object handles one message at a time: a second start is refused while the first is
        // running, and the first goes on until it is cancelled below.
        QVERIFY(!envio.inicia(c, mensagemBase()));
        envio.cancela();
        QVERIFY(terminou.wait(30000));
        QCOMPARE(terminou.first().at(0).toBool(), false);
        QCOMPARE(terminou.first().at(1).toString(), s("Envio do email cancelado."));
    }

    // A server that takes the message's data and then never answers (nor its QUIT): the
    // total time-out holds within a second, and so does a cancel after the data was sent.
    void servidorParaDepoisDosDados_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::newRow("tempo esgotado") << false;
        QTest::newRow("cancelado") << true;
    }
    void servidorParaDepoisDosDados()
    {
        QFETCH(bool, cancela);
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        // The server holds back its answer for 600 seconds, far longer than any time-out in this
        // test, so it never ends the wait itself.
        o.atrasoS = 600;
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        EnvioEmail envio;
        QSignalSpy terminou(&envio, &EnvioEmail::terminou);
        QSignalSpy etapas(&envio, &EnvioEmail::etapa);
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta());
        c.tempoConexaoS = 2;
        // Each row leaves one possible cause for the end. With a cancel, the total of 60 seconds
        // is too far off to matter; without one, the total of 3 seconds comes well before the 60
        // allowed for an answer.
        c.tempoTotalS = cancela ? 60 : 3;
        c.tempoRespostaS = 60;
        QElapsedTimer t;
        t.start();
        QVERIFY(envio.inicia(c, mensagemBase()));
        QTRY_VERIFY_WITH_TIMEOUT(etapas.size() >= 2, 10000); // the data is on its way
        qint64 desde = t.elapsed();
        if (cancela) {
            // Half a second lets the data finish going out, so the cancel falls while the client
            // waits for the answer. The clock is then read again, so that only the time after the
            // cancel is measured.
            QTest::qWait(500);
            desde = t.elapsed();
            envio.cancela();
        }
        QVERIFY(terminou.wait(20000));
        const qint64 duracao = t.elapsed();
        QCOMPARE(terminou.first().at(0).toBool(), false);
        const QString texto = terminou.first().at(1).toString();
        if (cancela) {
            QCOMPARE(texto, s("Envio do email cancelado."));
            QVERIFY2(duracao - desde < 1500, qPrintable(QString::number(duracao - desde)));
        } else {
            QVERIFY2(texto.contains(s("não respondeu a tempo")), qPrintable(texto));
            // The total time-out of 3000 ms, plus the one second of delay allowed, plus 200 ms for
            // a slow machine: 4200 ms in all.
            QVERIFY2(duracao < 3000 + 1200, qPrintable(QString::number(duracao)));
        }
    }

    // Each answer has its own bound: an answer that never comes ends the exchange after
    // the response time-out (and the goodbye's own), long before the total one.
    void tempoDeResposta()
    {
        rhtest::ServidorSmtp srv;
        rhtest::ServidorSmtp::Opcoes o;
        o.atrasoS = 600;
        QString erro;
        if (!srv.inicia(o, &erro))
            QSKIP(qPrintable(erro));
        ConfigSmtp c = config(s("127.0.0.1"), srv.porta());
        c.tempoTotalS = 60;
        c.tempoRespostaS = 2;
        QElapsedTimer t;
        t.start();
        try {
            enviaSmtp(c, mensagemBase());
            QFAIL("sent");
        } catch (const ErroEmail &e) {
            QVERIFY2(e.texto().contains(s("não respondeu a tempo")), qPrintable(e.texto()));
        }
        // Up to 2 seconds waiting for the answer to the data and 2 more for the answer to QUIT,
        // plus 1.5 seconds of slack, make 5.5 seconds. Waiting for the total time-out would take
        // 60.
        QVERIFY2(t.elapsed() < 2 * 2000 + 1500, qPrintable(QString::number(t.elapsed())));
    }

    void servidorInvalidoNaoViraURL_data()
    {
        // Each name holds a character that has a meaning of its own in a URL, or that no host name
        // may contain: a slash, an at sign, a colon or a space.
        QTest::addColumn<QString>("servidor");
        QTest::newRow("caminho") << s("smtp.exemplo.com/../x");
        QTest::newRow("usuário embutido") << s("user@smtp.exemplo.com");
        QTest::newRow("outro protocolo") << s("file:///etc/passwd");
        QTest::newRow("espaço") << s("smtp exemplo.com");
    }
    void servidorInvalidoNaoViraURL()
    {
        QFETCH(QString, servidor);
        ConfigSmtp c = config(servidor, 25);
        QVERIFY_THROWS_EXCEPTION(ErroEmail, enviaSmtp(c, mensagemBase()));
    }
};

RH_TEST(TstMail)
#include "tst_mail.moc"
