// The login as each person's own database role: DB_USER naming the role after the typed
// registration, a registration not bound to the role, the password change and the
// other applications' changes seen on the server, a lost session replaced as the same
// role, and the encrypted connection to a verified server.
#include "app/frmsenha.h"
#include "app/login.h"
#include "base.h"
#include "data/sessao.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// Role names are the cluster's: they carry this executable's database.
QString prefixo() { return rhtest::databaseName() + QStringLiteral("_rh"); }
// The suffix is the registration given by apptest::matricula(), not the user code itself.
// prefixo() followed by {MATRICULA} in DB_USER therefore resolves to this same name once the
// registration is known, which is what lets the tests compare it with current_user.
QString papel(int codUsuario) { return prefixo() + QString::number(apptest::matricula(codUsuario)); }

// Gives 7002, 7003 and 7004 a login role and a row binding that role to the person. 7005 is left
// out on purpose: failures() uses it as the registration that has no role to connect with.
void criaPapeis()
{
    for (int u : {7002, 7003, 7004}) {
        // The result is not looked at. Roles outlive a test and are dropped at the end of the
        // class, so from the second init() on this statement fails because the role exists, and
        // the run goes on.
        QSqlQuery(rhtest::database()).exec(S("CREATE ROLE %1 LOGIN IN ROLE rhdesk_usuarios").arg(papel(u)));
        // This row ties role and person together. With papel(7002) bound to 7002, typing the
        // registration of 7003 through that role is the mismatch that failures() expects to be
        // refused.
        rhtest::exec(S("INSERT INTO RH_PAPEIS (PAPEL, CODUSUARIO) VALUES ('%1', %2)").arg(papel(u)).arg(u));
    }
}

void usuarioDoBanco(const QString &valor)
{
    Settings::setValue(QString::fromLatin1(chave::DB_USER), valor);
}

// Types registration and password and presses OK.
void entra(TFrmSenha &f, int codUsuario, const QString &senha)
{
    // Takes a user code and types the matching registration. click() runs the OK handler before it
    // returns, so callers can read falhas() or sucesso() right after entra().
    f.edtMatricula->setText(QString::number(apptest::matricula(codUsuario)));
    f.edtSenha->setText(senha);
    f.btnOK->click();
}

// Asks the server instead of the settings, so the answer is the role the open connection really
// runs as.
QString papelDaSessao(Conexao &c) { return c.valor(S("SELECT current_user")).toString(); }

} // namespace

// Qt Test runs init() before each test function and each data row, so a row that replaces DB_USER
// with a fixed role does not carry it over to the next one.
class TstPapeis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The base has to be prepared first, because criaPapeis() inserts its binding rows into
        // that database.
        apptest::preparaBase();
        criaPapeis();
        sessao() = Sessao{};
        // The placeholder is stored literally and filled in when a connection is opened. For user
        // 7004 the result is papel(7004).
        usuarioDoBanco(prefixo() + S("{MATRICULA}"));
    }

    // Roles belong to the whole PostgreSQL cluster, so dropping the test database would not remove
    // them.
    void cleanupTestCase()
    {
        // DROP OWNED comes first because PostgreSQL refuses to drop a role that still owns objects
        // or holds privileges in the database. arg() puts the same name in both %1 places.
        for (int u : {7002, 7003, 7004})
            QSqlQuery(rhtest::database()).exec(S("DROP OWNED BY %1; DROP ROLE %1").arg(papel(u)));
    }

    void roleNamedAfterTheRegistration()
    {
        // Built on an invalid QSqlDatabase, so there is no usable connection before the login.
        // Whatever dm.conexao() answers later comes from the session that iniciaSessao() opened.
        TDM dm(QSqlDatabase{});
        DialogosRoteiro dlg;
        JanelasRoteiro jan;
        // Plays the user while the login dialog is open. It must be queued before iniciaSessao(),
        // which does not return until the dialog has been answered.
        jan.roteiros.enqueue([](QDialog *d) {
            entra(*qobject_cast<TFrmSenha *>(d), 7004, apptest::senha());
            return d->result();
        });
        QVERIFY(iniciaSessao(apptest::argumentos()));
        QCOMPARE(dlg.textos(), QStringList());
        QCOMPARE(sessao().Perfil, S("G"));
        QCOMPARE(sessao().CodUnidade, 1);
        // The main session opened after the login, as the person's role, and the server
        // restricts it to the person's campus.
        QCOMPARE(papelDaSessao(dm.conexao()), papel(7004));
        // The servants of the test base are spread over several campuses, so a role without the
        // row restriction would count more than one here.
        QCOMPARE(dm.conexao().valor(S("SELECT count(DISTINCT CODUNIDADE) FROM ZENT_SERVIDORES")).toInt(), 1);
        // The usage audit was written by that role, for that person.
        QCOMPARE(rhtest::scalar(S("SELECT count(*) FROM ZENT_AUDITUSOS WHERE CODUSUARIO = 7004")).toInt(), 1);
        // Ends the usage with the same user, application and machine that the session holds. The
        // counts around it are read through the test's own connection, not through the person's
        // role.
        FinalizaUsoAplicacao(sessao().CodUsuario, sessao().CodAplicacao, sessao().Maquina);
        QCOMPARE(rhtest::scalar(S("SELECT count(*) FROM ZENT_AUDITUSOS WHERE CODUSUARIO = 7004")).toInt(), 0);
    }

    void aLostSessionComesBackAsTheSameRole()
    {
        // Takes the place of the login dialog: the registration in the session is what fills the
        // pattern in DB_USER, so the main connection opens as papel(7003).
        sessao().Matricula = QString::number(apptest::matricula(7003));
        auto dm = TDM::criaDaConfiguracao();
        dm->abreConexaoPrincipal();
        dm->conexao().setTentativas(3, 10);
        // The backend's process number identifies this one server session. It is kept to tell a
        // new connection from the old one further down.
        const int pid = dm->conexao().valor(S("SELECT pg_backend_pid()")).toInt();
        rhtest::exec(S("SELECT pg_terminate_backend(%1)").arg(pid));
        // pg_terminate_backend() only signals the process, so the wait lets the backend go away
        // before the next query meets the broken connection.
        QTest::qWait(100);
        try {
            dm->conexao().valor(S("SELECT 1"));
        } catch (const DbError &) {
            // The action that meets the loss reports it; the next one reconnects.
        }
        // The two checks belong together: the same role shows who reconnected, and the different
        // process number shows that the first session did not simply survive.
        QCOMPARE(papelDaSessao(dm->conexao()), papel(7003));
        QVERIFY(dm->conexao().valor(S("SELECT pg_backend_pid()")).toInt() != pid);
    }

    // An empty usuarioBanco keeps the pattern set by init(); otherwise it becomes a fixed DB_USER.
    // The message may be a fragment, since the test looks for it inside the text.
    void failures_data()
    {
        QTest::addColumn<QString>("usuarioBanco");
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        const QString invalida = S("Matrícula / Senha Inválida!");
        QTest::newRow("wrong password") << QString() << 7003 << S("errada") << invalida;
        // A registration without a role of its own cannot even connect: a failed login.
        QTest::newRow("registration without a role") << QString() << 7005 << apptest::senha() << invalida;
        // Another person's registration and password, through one's own fixed role.
        QTest::newRow("registration not bound to the role")
            << papel(7002) << 7003 << apptest::senha() << S("não é a do usuário do banco de dados");
        // Same expected text as the row above although the password is wrong as well, so the reply
        // does not reveal whether another person's password was right.
        QTest::newRow("not bound, wrong password too")
            << papel(7002) << 7003 << S("errada") << S("não é a do usuário do banco de dados");
    }
    void failures()
    {
        QFETCH(QString, usuarioBanco);
        QFETCH(int, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        if (!usuarioBanco.isEmpty())
            usuarioDoBanco(usuarioBanco);
        DialogosRoteiro dlg;
        TFrmSenha f(apptest::argumentos());
        // The attempts go to one and the same dialog, because the failure count lives in it and
        // has to run 1, 2, 3.
        for (int i = 1; i <= 3; ++i) {
            entra(f, usuario, senha);
            QCOMPARE(f.falhas(), i);
        }
        // Two messages, then the third failure ends the dialog silently.
        QCOMPARE(dlg.textos().size(), 2);
        for (const QString &t : dlg.textos())
            QVERIFY2(t.contains(mensagem), qPrintable(t));
        QVERIFY(!f.sucesso());
        // Counts the whole table, so a usage row left by a refused login under whatever user would
        // show up.
        QCOMPARE(rhtest::scalar(S("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 0);
    }

    void passwordChangeAndOtherApplications()
    {
        DialogosRoteiro dlg;
        {
            // The inner block destroys this form together with its one failure. The form built
            // later starts from zero, which is why it too expects falhas() to be 1 after a single
            // refusal.
            TFrmSenha f(apptest::argumentos());
            f.edtMatricula->setText(QString::number(apptest::matricula(7002)));
            f.edtSenha->setText(apptest::senha());
            f.btnAlterarSenha->click();
            QVERIFY(f.alterandoSenha());
            f.edtNovaSenha->setText(S("Trocada7"));
            f.edtConfirmacao->setText(S("Trocada7"));
            f.btnOKSenha->click();
            QVERIFY(!f.alterandoSenha());
            QCOMPARE(dlg.textos(), QStringList());
            // Compares the digest on the server through the test connection; the person's own role
            // may not read SENHA, as the "a digest" row of the refusals shows.
            QCOMPARE(rhtest::scalar(S("SELECT SENHA = md5('Trocada7') FROM ZENT_USUARIOS WHERE CODUSUARIO = 7002")).toBool(),
                     true);
            // The old password is refused, the new one accepted.
            entra(f, 7002, apptest::senha());
            QCOMPARE(f.falhas(), 1);
        }
        // Another application of the institution changes the digest in the table: the next
        // login honours it.
        rhtest::exec(S("UPDATE ZENT_USUARIOS SET SENHA = md5('DeOutroSistema') WHERE CODUSUARIO = 7002"));
        JanelasRoteiro jan;
        TFrmSenha f(apptest::argumentos());
        // Queued before the attempts because the campus dialog opens from within the click made by
        // entra(), leaving no later moment to answer it.
        jan.roteiros.enqueue([](QDialog *d) { return d->result(); }); // the campus dialog
        entra(f, 7002, S("Trocada7"));
        QCOMPARE(f.falhas(), 1);
        entra(f, 7002, S("DeOutroSistema"));
        QVERIFY(f.sucesso());
    }

    void serverRefusalsInPortuguese_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mensagem");
        // 7002 (U) and 7004 (G) serve at campus 1; 7001 at campus 2; 7003 (C) at campus 3.
        QTest::newRow("moving one's campus's servant away")
            << 7002 << S("UPDATE ZENT_SERVIDORES SET CODUNIDADE = 2 WHERE CODSERVIDOR = 7004")
            << S("Sem permissão: o registro é de uma pessoa de outro campus");
        // Setting NOME to itself would change no value, so the refusal can only come from the
        // right to write, not from the data. The campus is the user's own, which rules out the
        // campus restriction too.
        QTest::newRow("consultation profile")
            << 7003 << S("UPDATE ZENT_UNIDADES SET NOME = NOME WHERE CODUNIDADE = 3")
            << S("O perfil deste usuário permite apenas consultas: nada foi gravado.");
        QTest::newRow("a digest") << 7002 << S("SELECT SENHA FROM ZENT_USUARIOS WHERE CODUSUARIO = 7002")
                                  << S("Sem permissão no banco de dados para esta operação.");
    }
    void serverRefusalsInPortuguese()
    {
        QFETCH(int, usuario);
        QFETCH(QString, sql);
        QFETCH(QString, mensagem);
        // No login is played here: the registration alone selects the role that abreSessao()
        // connects as.
        sessao().Matricula = QString::number(apptest::matricula(usuario));
        Conexao c;
        abreSessao(c, ParametrosConexao::daConfiguracao());
        try {
            c.executa(sql);
            // QFAIL records the failure and returns from the function; it throws nothing, so the
            // handler below does not swallow it.
            QFAIL("the server accepted it");
        } catch (const DbError &e) {
            QVERIFY2(e.texto().startsWith(mensagem), qPrintable(e.texto()));
        }
    }

    void programWithoutLoginNeedsAFixedRole()
    {
        // DB_USER is a pattern of the registration and no login happened (rhdesk-batch).
        sessao().Matricula.clear();
        Conexao c;
        try {
            abreSessao(c, ParametrosConexao::daConfiguracao());
            QFAIL("connected without a role");
        } catch (const DbError &e) {
            QVERIFY2(e.texto().contains(S("precisa de um DB_USER fixo")), qPrintable(e.texto()));
        }
        // The same settings are refused when the connection is opened by name through
        // abreConexao().
        QVERIFY_THROWS_EXCEPTION(DbError, abreConexao(ParametrosConexao::daConfiguracao(), S("sem_login")));
    }

    // An empty modo means that no mode was chosen, and an empty esperado that no sslmode is passed
    // on. Socket paths and loopback names stay without one, other hosts get verify-full, and a
    // chosen mode such as require is kept.
    void tlsDefaults_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("socket") << S("/var/run/postgresql") << QString() << QString();
        QTest::newRow("loopback") << S("127.0.0.1") << QString() << QString();
        QTest::newRow("localhost") << S("localhost") << QString() << QString();
        QTest::newRow("institution's server") << S("db.varcena.edu.br") << QString() << S("verify-full");
        QTest::newRow("address of another host") << S("10.1.2.3") << QString() << S("verify-full");
        QTest::newRow("chosen mode") << S("db.varcena.edu.br") << S("require") << S("require");
    }
    // Works on the computed parameters without connecting, so the hosts in the rows need not
    // exist.
    void tlsDefaults()
    {
        QFETCH(QString, host);
        QFETCH(QString, modo);
        QFETCH(QString, esperado);
        Settings::setValue(QString::fromLatin1(chave::DB_HOST), host);
        Settings::setValue(QString::fromLatin1(chave::DB_SSLMODE), modo);
        QCOMPARE(ParametrosConexao::daConfiguracao().sslmode, esperado);
        QCOMPARE(conninfoDe(ParametrosConexao::daConfiguracao()).contains("sslmode"), !esperado.isEmpty());
        // Cleared so that a mode chosen by one row does not reach the connections of later tests.
        Settings::setValue(QString::fromLatin1(chave::DB_SSLMODE), QString());
    }

    void verifiedEncryptedConnection()
    {
        const QString ca = qEnvironmentVariable("RHDESK_TEST_SSLROOTCERT");
        if (ca.isEmpty() || !QFile::exists(ca))
            QSKIP("the test cluster offers no certificate");
        // A role that proves itself with a password over the network.
        const QString nome = prefixo() + S("tls");
        const QString senha = S("tls-%1").arg(QCoreApplication::applicationPid());
        // A run that stopped before the DROP ROLE at the end leaves this role behind, and CREATE
        // ROLE would then fail.
        QSqlQuery(rhtest::database()).exec(S("DROP ROLE IF EXISTS %1").arg(nome));
        rhtest::exec(S("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(nome, senha));
        QTemporaryDir pasta;
        QFile pgpass(pasta.filePath(S("pgpass")));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        // One line in libpq's password file format, host:port:database:user:password, with
        // wildcards for the first three.
        pgpass.write(S("*:*:*:%1:%2\n").arg(nome, senha).toUtf8());
        pgpass.close();
        // On Unix libpq ignores a password file that group or others can access, and the
        // connection would then have no password to offer.
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", pgpass.fileName().toLocal8Bit());

        Settings::setValue(QString::fromLatin1(chave::DB_USER), nome);
        Settings::setValue(QString::fromLatin1(chave::DB_PORT), QString::number(rhtest::port()));
        Settings::setValue(QString::fromLatin1(chave::DB_SSLMODE), S("verify-full"));
        // verify-full also compares the host name with the certificate, so the certificate has to
        // cover both the name and the address.
        for (const QString &host : {S("localhost"), S("127.0.0.1")}) {
            Settings::setValue(QString::fromLatin1(chave::DB_HOST), host);
            // Set inside the loop because the second half of each pass points it at a file that is
            // no certificate.
            Settings::setValue(QString::fromLatin1(chave::DB_SSLROOTCERT), ca);
            Conexao c;
            abreSessao(c, ParametrosConexao::daConfiguracao());
            // pg_stat_ssl has one row per backend; filtering by the own process number asks about
            // this connection and no other.
            QCOMPARE(c.valor(S("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).toBool(), true);

            // A server whose certificate the institution's authority did not sign: refused
            // with one message that names the server.
            Settings::setValue(QString::fromLatin1(chave::DB_SSLROOTCERT), pgpass.fileName());
            Conexao recusada;
            try {
                abreSessao(recusada, ParametrosConexao::daConfiguracao());
                QFAIL("connected to an unverified server");
            } catch (const DbError &e) {
                QVERIFY2(e.texto().startsWith(S("Não foi possível estabelecer uma conexão segura com o servidor ") + host),
                         qPrintable(e.texto()));
            }
        }
        qunsetenv("PGPASSFILE");
        Settings::setValue(QString::fromLatin1(chave::DB_SSLMODE), QString());
        Settings::setValue(QString::fromLatin1(chave::DB_SSLROOTCERT), QString());
        apptest::configura();
        QSqlQuery(rhtest::database()).exec(S("DROP ROLE %1").arg(nome));
    }
};

RH_TEST(TstPapeis)
#include "tst_papeis.moc"
