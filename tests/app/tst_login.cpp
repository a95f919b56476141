/*
 * Exercises the login below its dialogs, against a live test database and real files: how a
 * password becomes a digest and reaches the server, how the audit row of a session is written, how
 * the executable's name and the course filter are built. It also checks how start-up treats a
 * secrets file others may read and how a password file libpq would ignore is explained. The tests
 * that need users call apptest::preparaBase() themselves, so they do not lean on rows of an
 * earlier one. Settings and environment variables belong to the whole process, so a test that
 * changes them clears or restores them at its end.
 */
#include "app/login.h"
#include "data/conexao.h"
#include "base.h"
#include "support/testdb.h"

#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace rh;

class TstLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void digestIsLowerCaseHexMd5_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        // An empty expected value means no digest is written down for the row, which is then
        // compared with the server's md5() alone.
        QTest::newRow("mixed case") << QStringLiteral("Segredo1") << QString();
        QTest::newRow("lower case") << QStringLiteral("segredo1") << QString();
        // The server is given the same text with its blanks, so a digest that trimmed the password
        // would differ.
        QTest::newRow("blanks kept") << QStringLiteral(" segredo1 ") << QString();
        // MD5 works on bytes, not letters: the digest agrees with the server's only if the accents
        // are encoded the way the database encodes them.
        QTest::newRow("accents") << QStringLiteral("Ação-çé9") << QString();
    }
    void digestIsLowerCaseHexMd5()
    {
        QFETCH(QString, senha);
        QFETCH(QString, esperado);
        const QString d = Login::digest(senha);
        // MD5 has 16 bytes, written as two hexadecimal digits each. The server's md5() writes them
        // in lower case, so an upper-case digest would never compare equal.
        QCOMPARE(d.size(), 32);
        QCOMPARE(d, d.toLower());
        // The digest the institution's server computes for the same text.
        QCOMPARE(d, rhtest::scalar(QStringLiteral("SELECT md5('%1')").arg(senha)).toString());
        if (!esperado.isEmpty())
            QCOMPARE(d, esperado);
    }

    void passwordDigestTravelsOnlyAsABoundParameter()
    {
        apptest::preparaBase();
        rhtest::exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        // Cleared after preparaBase(), so the statements that load the rows are not among the
        // texts searched below.
        rhtest::exec(QStringLiteral("SELECT pg_stat_statements_reset()"));
        Conexao con(rhtest::database());
        Login login(con);
        const QString digest = Login::digest(apptest::senha());
        QVERIFY(login.verificaUsuario(QString::number(apptest::matricula(7001)), apptest::senha()).has_value());
        // A wrong password gives an empty result and not an exception. Both outcomes are tried
        // before the statements are read.
        QVERIFY(!login.verificaUsuario(QString::number(apptest::matricula(7001)), QStringLiteral("errada")));
        // The server compares: the check's statement carries the registration and the digest
        // as parameters, and no statement text the server saw holds the digest.
        const QString texto = rhtest::scalar(QStringLiteral("SELECT string_agg(query, ' | ') FROM pg_stat_statements "
                                                            "WHERE query ILIKE '%rh_verifica_usuario%'"))
                                  .toString();
        // Had the check never run, string_agg() would give null and the text would be empty, so
        // this fails in that case too.
        QVERIFY2(texto.contains(QStringLiteral("$1")) && texto.contains(QStringLiteral("$2")), qPrintable(texto));
        // arg() replaces the %1 in the middle, and the percent signs around it remain as the
        // wildcards of LIKE.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM pg_stat_statements WHERE query LIKE '%%1%'")
                                    .arg(digest))
                     .toInt(),
                 0);
    }

    void secretsFileOthersMayReadIsRefusedAtStartUp_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("0644") << 0644 << false;
        // Read access for the group is enough for a refusal: 0640 still has the bit 040 set, while
        // 0600 has none of the bits of group and others.
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0600") << 0600 << true;
    }
    void secretsFileOthersMayReadIsRefusedAtStartUp()
    {
        QFETCH(int, modo);
        QFETCH(bool, aceito);
        QTemporaryDir pasta;
        const QString segredos = pasta.filePath(QStringLiteral("segredos.ini"));
        const QString config = pasta.filePath(QStringLiteral("rhdesk.ini"));
        {
            // The inner block closes the file, which writes its content out before the mode is
            // changed and the settings are read.
            QFile f(segredos);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SMTP_PASSWORD=x\n");
        }
        // Set after the file exists, because the mode it is created with depends on the umask of
        // whoever runs the tests.
        QVERIFY(::chmod(QFile::encodeName(segredos).constData(), mode_t(modo)) == 0);
        {
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SECRETS_FILE=" + segredos.toUtf8() + "\n");
        }
        // Both outcomes are checked: coming back without an exception is right just for an
        // accepted mode, and a SettingsError just for a refused one, with the path in its message
        // so the user knows which file to correct.
        try {
            carregaConfiguracao({QStringLiteral("/opt/rh/rhdesk"), QStringLiteral("--config"), config});
            QVERIFY2(aceito, "a secrets file others may read was accepted");
        } catch (const SettingsError &e) {
            QVERIFY2(!aceito, qPrintable(e.message()));
            QVERIFY2(e.message().contains(segredos), qPrintable(e.message()));
        }
        // The settings outlive the test, so they are emptied and later tests do not see the path
        // in the temporary folder.
        Settings::setValues({}, QString());
    }

#ifdef Q_OS_WIN
    // libpq on Windows reads %APPDATA%\postgresql\pgpass.conf and never ignores it for its
    // permissions: only something there that is not a plain file is explained.
    void passwordFileOnWindows()
    {
        QTemporaryDir pasta;
        const QByteArray antes = qgetenv("PGPASSFILE");
        const QByteArray appdata = qgetenv("APPDATA");
        qunsetenv("PGPASSFILE");
        // With PGPASSFILE unset the default place under APPDATA counts. Pointing it at the
        // temporary folder keeps the real password file of whoever runs the tests out of it.
        qputenv("APPDATA", QFile::encodeName(pasta.path()));
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("postgresql")));
        const QString padrao = pasta.filePath(QStringLiteral("postgresql/pgpass.conf"));
        QVERIFY(motivoPgpassIgnorado().isEmpty());
        {
            QFile f(padrao);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("*:*:*:*:segredo\n");
        }
        // Everyone may read and write the file now, and still there must be nothing to explain.
        QVERIFY(QFile::setPermissions(padrao, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::ReadOther | QFile::WriteOther));
        QVERIFY(motivoPgpassIgnorado().isEmpty());
        QVERIFY(QFile::remove(padrao));
        // A folder takes the place of the file just removed, under the same name: something is
        // there, but not a plain file.
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("postgresql/pgpass.conf")));
        QString texto = motivoPgpassIgnorado();
        QVERIFY2(texto.contains(QStringLiteral("não é um arquivo comum"))
                     && texto.contains(QDir::toNativeSeparators(padrao)),
                 qPrintable(texto));
        // PGPASSFILE names another file.
        const QString outro = pasta.filePath(QStringLiteral("senhas"));
        qputenv("PGPASSFILE", QFile::encodeName(outro));
        // The folder under APPDATA still stands, yet nothing is reported: PGPASSFILE takes
        // precedence, and the file it names does not exist so far.
        QVERIFY(motivoPgpassIgnorado().isEmpty());
        QVERIFY(QDir(pasta.path()).mkpath(QStringLiteral("senhas")));
        texto = motivoPgpassIgnorado();
        QVERIFY2(texto.contains(QDir::toNativeSeparators(outro)), qPrintable(texto));
        qputenv("APPDATA", appdata);
        // qgetenv() gives a null array for a variable that was not set, so that case is told apart
        // and the variable removed again.
        if (antes.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", antes);
    }
#else
    void ignoredPasswordFileIsExplainedWhenTheConnectionFails()
    {
        QTemporaryDir pasta;
        const QString pgpass = pasta.filePath(QStringLiteral("pgpass"));
        {
            QFile f(pgpass);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("*:*:*:*:segredo\n");
        }
        // libpq on Unix ignores a password file that group or others may access, and 0644 lets
        // both read it.
        QVERIFY(::chmod(QFile::encodeName(pgpass).constData(), 0644) == 0);
        const QByteArray antes = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        ParametrosConexao p;
        // libpq takes a host beginning with a slash as the folder of a Unix socket. This folder
        // does not exist, so connecting fails at once and without any network.
        p.host = pasta.filePath(QStringLiteral("sem-servidor"));
        p.database = QStringLiteral("rhdesk");
        p.user = QStringLiteral("rh");
        p.connectTimeout = 1;
        // Both ways a session is opened: Qt's (tests, batch) and libpq's own (the program).
        for (bool propria : {false, true}) {
            // Declared inside the loop, so each way of opening has to give the explanation itself.
            // If no DbError comes, the text stays empty and the check fails.
            QString texto;
            try {
                if (propria) {
                    Conexao c;
                    abreSessao(c, p);
                } else {
                    abreConexao(p, QStringLiteral("pgpass_ignorado"));
                }
            } catch (const DbError &e) {
                texto = e.texto();
            }
            QVERIFY2(texto.contains(QStringLiteral("foi ignorado")) && texto.contains(pgpass), qPrintable(texto));
        }
        // Readable by its owner only: nothing to explain.
        QVERIFY(::chmod(QFile::encodeName(pgpass).constData(), 0600) == 0);
        // Asked directly, without a connection: PGPASSFILE still names the same file and only its
        // mode has changed.
        QVERIFY(motivoPgpassIgnorado().isEmpty());
        if (antes.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", antes);
        // Takes the name out of Qt's list of connections in case the failed opening left it there;
        // for an unknown name the call does nothing.
        QSqlDatabase::removeDatabase(QStringLiteral("pgpass_ignorado"));
    }
#endif

    // The audit row is read and written in one flight; a row left by an unfinished run is
    // refused by the key, reported and reused, also inside another window's open edit,
    // which goes on unharmed.
    void auditRowLeftByAnUnfinishedRunInsideAnOpenEdit()
    {
        apptest::preparaBase();
        DialogosRoteiro dlg;
        Conexao con(rhtest::database());
        Login login(con);
        // Uses the connection once before the trips are counted, so that whatever its first use
        // costs stays out of the difference, which must be exactly 1.
        con.valor(QStringLiteral("SELECT 1"));
        const int idas = con.idas();
        QVERIFY(login.IniciaUsoAplicacao(7001, 1, apptest::maquina(), QStringLiteral("ANA")));
        QVERIFY(dlg.textos().isEmpty());
        QCOMPARE(con.idas() - idas, 1);
        // Makes the row just written look like one left over from another day, with a date the
        // message can be compared with: 2024-03-05 is shown as 05/03/2024.
        rhtest::exec(QStringLiteral("UPDATE ZENT_AUDITUSOS SET DTINICIOUSO = '2024-03-05 08:30:00'"));

        // A refused key normally spoils the whole PostgreSQL transaction it happens in. The
        // pending change to NORTE2 is there to show that the second start does not lose the open
        // edit.
        con.entraEdicao();
        con.executa(QStringLiteral("UPDATE ZENT_UNIDADES SET SIGLA = 'NORTE2' WHERE CODUNIDADE = 1"));
        QVERIFY(login.IniciaUsoAplicacao(7001, 1, apptest::maquina(), QStringLiteral("ANA")));
        QCOMPARE(dlg.textos(), QStringList{QStringLiteral("O usuário ANA\rnão finalizou esta aplicação no dia "
                                                          "(05/03/2024).")});
        // Still in the transaction, and able to read its own change: the refusal was undone
        // without touching what the edit had done before.
        QVERIFY(con.emTransacao());
        QCOMPARE(con.valor(QStringLiteral("SELECT SIGLA FROM ZENT_UNIDADES WHERE CODUNIDADE = 1")).toString(),
                 QStringLiteral("NORTE2"));
        con.saiEdicao(true);
        // One row and today's date together mean that the old row was reused, neither kept as it
        // was nor joined by a second one.
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT count(*) FROM ZENT_AUDITUSOS")).toInt(), 1);
        QVERIFY(rhtest::scalar(QStringLiteral("SELECT DTINICIOUSO::date = CURRENT_DATE FROM ZENT_AUDITUSOS")).toBool());
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT SIGLA FROM ZENT_UNIDADES WHERE CODUNIDADE = 1")).toString(),
                 QStringLiteral("NORTE2"));
    }

    void passwordCaseMatters() { QVERIFY(Login::digest(QStringLiteral("Segredo1")) != Login::digest(QStringLiteral("segredo1"))); }

    void executableName_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("nome");
        const QString l = ARGUMENTO_LAUNCHER();
        // In a direct start the name keeps its case and gets .exe only when it has no ending:
        // rhdesk becomes rhdesk.exe, RhDesk.EXE stays.
        QTest::newRow("direct, no ending") << QStringList{QStringLiteral("/opt/rh/rhdesk")} << QStringLiteral("rhdesk.exe");
        QTest::newRow("direct x.exe") << QStringList{QStringLiteral("/opt/rh/x.exe")} << QStringLiteral("x.exe");
        QTest::newRow("direct, case kept") << QStringList{QStringLiteral("RhDesk.EXE")} << QStringLiteral("RhDesk.EXE");
        QTest::newRow("direct with options") << QStringList{QStringLiteral("/a/rhdesk"), QStringLiteral("--config"), QStringLiteral("/a/rh.ini")}
                                             << QStringLiteral("rhdesk.exe");
        // In a launcher start the .mdl part goes and the name is put in capitals: X.mdl.exe gives
        // X.EXE. A name without .exe, such as rhdesk.mdl, ends up the same way as RHDESK.EXE.
        QTest::newRow("launcher X.mdl.exe") << QStringList{QStringLiteral("/m/X.mdl.exe"), l} << QStringLiteral("X.EXE");
        QTest::newRow("launcher rhdesk.mdl.exe") << QStringList{QStringLiteral("/m/rhdesk.mdl.exe"), l} << QStringLiteral("RHDESK.EXE");
        QTest::newRow("launcher, no ending") << QStringList{QStringLiteral("/m/rhdesk.mdl"), l} << QStringLiteral("RHDESK.EXE");
        // The launcher's argument counts only in its exact case and right after the program name.
        // Otherwise the start is a direct one and x.mdl.exe stays as it is.
        QTest::newRow("argument in other case") << QStringList{QStringLiteral("/m/x.mdl.exe"), QStringLiteral("//ojgdap")}
                                                << QStringLiteral("x.mdl.exe");
        QTest::newRow("argument not first") << QStringList{QStringLiteral("/m/x.mdl.exe"), QStringLiteral("-v"), l}
                                            << QStringLiteral("x.mdl.exe");
        // The result fits cutting the seven characters of mdl.exe and adding EXE: ab.exe has just
        // six, so nothing of the name is left.
        QTest::newRow("launcher, short name") << QStringList{QStringLiteral("ab"), l} << QStringLiteral("EXE");
    }
    void executableName()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, nome);
        QCOMPARE(Login::nomeExecutavel(argumentos), nome);
    }

    void courseFilter_data()
    {
        QTest::addColumn<QList<int>>("cursos");
        QTest::addColumn<QString>("filtro");
        QTest::newRow("none") << QList<int>{} << QStringLiteral("CODCURSO IN (0,)");
        // The 0 comes first, then the codes in the order given, with commas and no blanks. The
        // filter is compared as text, so the spacing matters.
        QTest::newRow("one") << QList<int>{11} << QStringLiteral("CODCURSO IN (0,11)");
        QTest::newRow("three") << QList<int>{11, 12, 21} << QStringLiteral("CODCURSO IN (0,11,12,21)");
    }
    void courseFilter()
    {
        QFETCH(QList<int>, cursos);
        QFETCH(QString, filtro);
        QCOMPARE(Login::filtroCursos(cursos), filtro);
    }

    void versionMessageHasFourLines()
    {
        // The lines are parted by a carriage return alone. Splitting on it must give exactly these
        // four, so a line feed or a closing separator would show up as a difference.
        const QStringList linhas =
            mensagemVersaoIncorreta(QStringLiteral("3"), QStringLiteral("https://rh/x")).split(QLatin1Char('\r'));
        QCOMPARE(linhas, (QStringList{QStringLiteral("<<<<<   VERSÃO  INCORRETA   >>>>>>"),
                                      QStringLiteral("É necessário atualizar o programa."),
                                      QStringLiteral("Versão correta: 3"),
                                      QStringLiteral("Baixar nova versão em: https://rh/x")}));
    }
};
RH_TEST(TstLogin)
#include "tst_login.moc"
