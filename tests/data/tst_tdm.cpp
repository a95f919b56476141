/*
 * Runs against a live PostgreSQL server and checks two layers: opening a session, through Qt's
 * driver or through libpq directly, and the data module that works on such a session. The first
 * tests fill a ParametrosConexao, open a Conexao from it and ask the server what it received. The
 * later ones insert rows with rhtest::exec, build a TDM and read its data sets, so the rows must
 * be in place before a data set is opened. The inserting tests share one database and keep apart
 * by using different keys: 901 to 903 for units, and 9101, 9201 and 9301 upwards for people.
 */
#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QTest>
#include <libpq-fe.h>

using namespace rh;

namespace {

// Gives the parameters of the test server and leaves the other fields at their defaults, which the
// tests on timeouts depend on. The caller gets its own copy and may change a field before opening.
ParametrosConexao parametrosDoTeste()
{
    ParametrosConexao p;
    p.host = rhtest::host();
    p.port = rhtest::port();
    p.database = rhtest::databaseName();
    p.user = rhtest::user();
    return p;
}

} // namespace

// QtTest calls a slot once per row of the slot with the same name plus _data, so such a pair has
// to be renamed together. Slots without a _data partner run once.
class TstTdm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds four rows, two ways to fail for two ways to open, because both openers must produce
    // the same kind of message.
    void unreachableServerNamesWhatToFix_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("propria");
        // False opens through Qt's driver, true through libpq; the word in via only makes the row
        // names differ.
        for (bool propria : {false, true}) {
            const char *via = propria ? "libpq" : "qt";
            // Port 1 on the loopback address is expected to have no listener, so the failure comes
            // from the connection itself, before any database name matters.
            QTest::addRow("closed port, %s", via) << QStringLiteral("127.0.0.1") << 1 << QStringLiteral("rhdesk")
                                                  << propria;
            // Here the server does answer and refuses the name, which exercises a different
            // failure from the closed port.
            QTest::addRow("no such database, %s", via)
                << rhtest::host() << rhtest::port() << QStringLiteral("nao_existe") << propria;
        }
    }
    // Both openers must throw DbError with a text that tells the user what was tried and which
    // setting to look at.
    void unreachableServerNamesWhatToFix()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(bool, propria);
        ParametrosConexao p;
        p.host = host;
        p.port = port;
        p.database = database;
        p.user = rhtest::user();
        // A short timeout, so that a host that does not answer cannot hold up the run for long.
        p.connectTimeout = 2;
        try {
            if (propria) {
                Conexao c;
                abreSessao(c, p);
            } else {
                // The returned handle is dropped, since the call is expected to throw before it
                // returns one.
                abreConexao(p, QStringLiteral("falha"));
            }
            // Reached only when the opening did not throw. QFAIL records the failure and leaves
            // the slot, so the checks in the handler are not run on top of it.
            QFAIL("connected");
        } catch (const DbError &e) {
            QVERIFY2(e.texto().contains(host), qPrintable(e.texto()));
            QVERIFY(e.texto().contains(database));
            QVERIFY(e.texto().contains(QStringLiteral("DB_HOST")));
        }
    }

    // The same expectations apply to both openers, so the program behaves alike whichever one made
    // the session.
    void connectionCarriesSessionSettings_data()
    {
        QTest::addColumn<bool>("propria");
        QTest::newRow("qt") << false;
        QTest::newRow("libpq") << true;
    }
    void connectionCarriesSessionSettings()
    {
        QFETCH(bool, propria);
        ParametrosConexao p = parametrosDoTeste();
        // Set explicitly so that the SHOW TimeZone below proves that this field reaches the
        // server, and not just that the server has some zone.
        p.timezone = QStringLiteral("America/Manaus");
        // abreSessao fills this object itself, while abreConexao returns a Qt handle that setDb
        // puts into it. From there on the two cases share their code.
        Conexao c;
        if (propria)
            abreSessao(c, p);
        else
            c.setDb(abreConexao(p, QStringLiteral("sessao")));
        // Opening sends no statement of ours.
        QCOMPARE(c.contador(), 0);
        // From here on the test sends statements of its own, so the counter had to be read first.
        // SHOW prints a time in the largest unit that fits exactly: 60000 ms appears as 1min and
        // 10000 ms as 10s.
        QCOMPARE(c.valor(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("1min"));
        QCOMPARE(c.valor(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("10s"));
        QCOMPARE(c.valor(QStringLiteral("SHOW TimeZone")).toString(), QStringLiteral("America/Manaus"));
        // The server answers with a style and a field order, such as "ISO, MDY". The order may
        // differ between servers and does not affect ISO output, so just the start is compared.
        QVERIFY(c.valor(QStringLiteral("SHOW DateStyle")).toString().startsWith(QStringLiteral("ISO")));
        // Qt's driver names it by its older alias.
        const QString codificacao = c.valor(QStringLiteral("SHOW client_encoding")).toString();
        QVERIFY2(codificacao == QStringLiteral("UTF8") || codificacao == QStringLiteral("UNICODE"),
                 qPrintable(codificacao));
        // The server's own view of this backend is read, which shows the name that others would
        // see. Without an application name the session must still be recognisable, as rhdesk.
        QVERIFY(c.valor(QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"))
                    .toString()
                    .contains(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("rhdesk")
                                                                            : QCoreApplication::applicationName()));
    }

    // The session opened by libpq reads what the rest of the program expects: a date on a
    // daylight-saving start day, exact decimals, accented text, bytes.
    void ownSessionReadsValuesLikeQtsSession()
    {
        Conexao c;
        abreSessao(c, parametrosDoTeste());
        // The text mixes :: casts and a time literal full of colons with the placeholder :p, so it
        // works only if :p alone is taken as a parameter.
        auto q = c.executa(QStringLiteral("SELECT DATE '2018-11-04' AS d, TIMESTAMP '2018-11-04 00:00:00' AS t, "
                                          "5000.00::numeric(12,2) AS n, 'AÇÃO Ñ ü' AS x, "
                                          "'\\x00ff27'::bytea AS b, :p AS eco"),
                           {{QStringLiteral("p"), QStringLiteral("O'Brien \\ %_")}});
        QVERIFY(q.next());
        // In Brazil clocks jumped from 00:00 to 01:00 on this day. A conversion through local time
        // in such a zone could turn midnight into 01:00 or an invalid time, hence the separate
        // checks of date and time.
        QCOMPARE(q.value(0).toDate(), QDate(2018, 11, 4));
        QCOMPARE(q.value(1).toDateTime().date(), QDate(2018, 11, 4));
        QCOMPARE(q.value(1).toDateTime().time(), QTime(0, 0));
        // Compared as text because the scale counts: a value passed through a double would come
        // back as 5000 and lose its two decimals.
        QCOMPARE(q.value(2).toString(), QStringLiteral("5000.00"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("AÇÃO Ñ ü"));
        // The length 3 is needed because the first byte is zero and a plain C string would end
        // there. The bytes are 00, ff and 27, the last being the apostrophe.
        QCOMPARE(q.value(4).toByteArray(), QByteArray("\x00\xff'", 3));
        // Quote, backslash and the LIKE wildcards must come back unchanged, so a parameter is data
        // and needs no escaping by the caller.
        QCOMPARE(q.value(5).toString(), QStringLiteral("O'Brien \\ %_"));
    }

    // Dates and times as the server writes them, read by hand: every field, fractions of
    // every length, and what is not a plain date kept as the server's text.
    void serverDatesAndTimesConvert_data()
    {
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<QVariant>("esperado");
        // Expected timestamps are built in UTC, which has no daylight saving, so a midnight that
        // is missing in some local zone is still a valid value here.
        const auto utc = [](QDate d, QTime t) { return QVariant(QDateTime(d, t, Qt::UTC)); };
        QTest::newRow("date") << QStringLiteral("DATE '2018-11-04'") << QVariant(QDate(2018, 11, 4));
        QTest::newRow("leap day") << QStringLiteral("DATE '2020-02-29'") << QVariant(QDate(2020, 2, 29));
        // The leading zeros count: this is the year 99 and must not be read as 1999.
        QTest::newRow("year 99") << QStringLiteral("DATE '0099-01-31'") << QVariant(QDate(99, 1, 31));
        // A year of five digits does not fit the fixed layout of a plain date, so the expected
        // value is a string and not a QDate.
        QTest::newRow("five-digit year") << QStringLiteral("DATE '12345-01-01'")
                                         << QVariant(QStringLiteral("12345-01-01"));
        QTest::newRow("infinity") << QStringLiteral("DATE 'infinity'") << QVariant(QStringLiteral("infinity"));
        QTest::newRow("midnight of a daylight-saving start")
            << QStringLiteral("TIMESTAMP '2016-10-16 00:00:00'") << utc(QDate(2016, 10, 16), QTime(0, 0));
        // A fraction is scaled by its position and not read as a whole number: .5 is 500 ms, and
        // in the next row .07 is 70 ms and not 7.
        QTest::newRow("half second") << QStringLiteral("TIMESTAMP '2020-02-29 23:59:59.5'")
                                     << utc(QDate(2020, 2, 29), QTime(23, 59, 59, 500));
        QTest::newRow("two digits") << QStringLiteral("TIMESTAMP '2020-02-29 23:59:59.07'")
                                    << utc(QDate(2020, 2, 29), QTime(23, 59, 59, 70));
        // QTime holds milliseconds, so of .123456 the value 123 is left.
        QTest::newRow("microseconds") << QStringLiteral("TIMESTAMP '2020-02-29 23:59:59.123456'")
                                      << utc(QDate(2020, 2, 29), QTime(23, 59, 59, 123));
        QTest::newRow("time") << QStringLiteral("TIME '13:45:07.001'") << QVariant(QTime(13, 45, 7, 1));
        QTest::newRow("time without fraction") << QStringLiteral("TIME '00:00:00'") << QVariant(QTime(0, 0));
    }
    void serverDatesAndTimesConvert()
    {
        QFETCH(QString, expressao);
        QFETCH(QVariant, esperado);
        // This Conexao wraps the Qt handle of the test database, whereas the test before it opens
        // a session of its own.
        Conexao c(rhtest::database());
        const QVariant v = c.valor(QStringLiteral("SELECT ") + expressao);
        // The type is compared before the value, so that a date left as text cannot pass for a
        // QDate, nor the other way round.
        QCOMPARE(v.metaType(), esperado.metaType());
        QCOMPARE(v, esperado);
        // Two QDateTime values are equal when they name the same instant, even in different zones.
        // Comparing the clock time as well makes sure that the hour shown is the one the server
        // wrote.
        if (v.metaType() == QMetaType::fromType<QDateTime>())
            QCOMPARE(v.toDateTime().time(), esperado.toDateTime().time());
    }

    // An administrator ends the session: the next statement runs on a new one, and a
    // transaction that was open is reported lost instead of being silently replaced.
    void ownSessionIsReplacedAfterItWasEnded()
    {
        Conexao c;
        abreSessao(c, parametrosDoTeste());
        c.setTentativas(2, 50);
        // The process number identifies the session on the server: it is the target to end, and
        // later the proof that another one took its place.
        const int pid = c.valor(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        const int geracao = c.geracao();
        c.begin();
        // A temporary table created in the open transaction cannot outlive the session, so its
        // absence later shows that nothing was carried over.
        c.executa(QStringLiteral("CREATE TEMP TABLE perdida (x int)"));
        // Sent over a separate connection, so that c does not notice the loss until its own next
        // statement.
        rhtest::exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid), rhtest::database(QStringLiteral("obs")));
        // pg_terminate_backend sends a signal and can return before the process has gone. The loop
        // waits for it to leave pg_stat_activity, for at most about a second: 50 turns of 20 ms.
        for (int i = 0; i < 50 && rhtest::scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                                     .arg(pid),
                                                 rhtest::database(QStringLiteral("obs")))
                                          .toInt() > 0;
             ++i)
            QTest::qWait(20);
        // Stays false both when nothing is thrown and when the error is not marked as a lost
        // session, so either outcome fails the check below.
        bool perdeu = false;
        try {
            c.executa(QStringLiteral("INSERT INTO perdida VALUES (1)"));
        } catch (const DbError &e) {
            perdeu = e.perdida();
        }
        QVERIFY(perdeu);
        // Once the loss has been reported, an ordinary statement opens the replacement by itself,
        // with no call from the user of the connection.
        QCOMPARE(c.valor(QStringLiteral("SELECT 1")).toInt(), 1);
        QVERIFY(!c.emTransacao());
        // to_regclass answers null for a name it cannot find instead of raising an error, so the
        // missing table can be tested with a plain SELECT.
        QCOMPARE(c.valor(QStringLiteral("SELECT to_regclass('pg_temp.perdida') IS NULL")).toBool(), true);
        QVERIFY(c.valor(QStringLiteral("SELECT pg_backend_pid()")).toInt() != pid);
        // Exactly one step: the failed INSERT and the statements after it together cost one
        // replacement. Code that remembers the number can tell that its session state is gone.
        QCOMPARE(c.geracao(), geracao + 1);
        QVERIFY(c.aberta());
        // The new session carries the same settings.
        QCOMPARE(c.valor(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("1min"));
    }

    // The program's data module opens one session, libpq's own: no Qt connection, no
    // statement before the first of the program's own.
    void moduleFromTheSettingsOpensOneSessionOfItsOwn()
    {
        Settings::setValues({{QString::fromLatin1(chave::DB_HOST), rhtest::host()},
                             {QString::fromLatin1(chave::DB_PORT), QString::number(rhtest::port())},
                             {QString::fromLatin1(chave::DB_NAME), rhtest::databaseName()},
                             {QString::fromLatin1(chave::DB_USER), rhtest::user()}});
        // Taken before the module exists, so the later comparison shows whether creating it
        // registered a Qt connection.
        const QStringList antes = QSqlDatabase::connectionNames();
        // Sessions of earlier tests may still be ending: count the ones begun from now on.
        const QString desde = rhtest::scalar(QStringLiteral("SELECT clock_timestamp()::text")).toString();
        // The start time comes from the server's own clock and is compared with backend_start
        // there, so a difference between the clocks of client and server does not matter.
        const QString novas = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                             "current_database() AND backend_start >= '%1'::timestamptz")
                                  .arg(desde);
        {
            // The inner block ends the module's life before the settings it was created from are
            // set again below.
            auto dm = TDM::criaDaConfiguracao();
            QCOMPARE(QSqlDatabase::connectionNames(), antes);
            QVERIFY(dm->conexao().aberta());
            // Zero after creation and one after the first open(): setting the parameter costs
            // nothing, and opening the data set costs a single count.
            QCOMPARE(dm->conexao().idas(), 0);
            QCOMPARE(rhtest::scalar(novas).toInt(), 1);
            dm->QryUnidadeSEDE.setParam(QStringLiteral("CODUNIDADE"), 1);
            dm->QryUnidadeSEDE.open();
            QCOMPARE(dm->conexao().idas(), 1);
        }
        Settings::setValues({}, QString());
    }

    // Values of the connection string are quoted: a password or a name with blanks,
    // quotes or backslashes reaches libpq as typed and adds no key of its own.
    void connectionStringQuotesValues()
    {
        // The database name carries a closing quote and a host= of its own. Without quoting it
        // would end early and replace the host given above.
        ParametrosConexao p;
        p.host = QStringLiteral("servidor rh");
        p.database = QStringLiteral("rh' host='outro");
        p.user = QStringLiteral("rh");
        p.password = QStringLiteral("a'b\\c d=e");
        p.timezone = QStringLiteral("America/Sao_Paulo");
        char *erro = nullptr;
        // PQconninfoParse splits the string without connecting, so the names need not exist. The
        // temporary returned by conninfoDe lives until the end of this statement, long enough for
        // the call.
        PQconninfoOption *opcoes = PQconninfoParse(conninfoDe(p).constData(), &erro);
        QVERIFY2(opcoes, erro);
        QHash<QString, QString> valores;
        // The array ends with an entry whose keyword is null, and options that were not set have a
        // null val, which must be skipped before it is converted.
        for (PQconninfoOption *o = opcoes; o->keyword; ++o) {
            if (o->val)
                valores.insert(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
        }
        // The values were copied into the hash above, so the array can go; nothing may read opcoes
        // after this.
        PQconninfoFree(opcoes);
        QCOMPARE(valores.value(QStringLiteral("host")), p.host);
        // The whole name, the inner host= included, is still one value, and the host checked just
        // above is still servidor rh.
        QCOMPARE(valores.value(QStringLiteral("dbname")), p.database);
        QCOMPARE(valores.value(QStringLiteral("password")), p.password);
        QCOMPARE(valores.value(QStringLiteral("client_encoding")), QStringLiteral("UTF8"));
        // Settings in options travel with the connection request, which is how a session can have
        // its timeouts before a statement is sent. 60000 is the value that SHOW reports as 1min.
        QVERIFY(valores.value(QStringLiteral("options")).contains(QStringLiteral("-c statement_timeout=60000")));
    }

    void serverClock()
    {
        TDM dm(rhtest::database());
        // The fields of Data are read after this call and must describe the moment it returned.
        const QDateTime agora = dm.agora();
        QVERIFY(agora.isValid());
        QCOMPARE(dm.Data.value(QStringLiteral("YYYY")).toInt(), agora.date().year());
        QCOMPARE(dm.Data.value(QStringLiteral("MM")).toInt(), agora.date().month());
        // Nine characters whatever the month, which is the width PostgreSQL's to_char gives to a
        // full month name by adding blanks.
        QCOMPARE(dm.Data.value(QStringLiteral("MES")).toString().size(), 9);
        // A 12-hour clock has no zero: midnight and noon are both 12, and 15 o'clock is 3.
        const int h12 = dm.Data.value(QStringLiteral("HH")).toInt();
        QVERIFY(h12 >= 1 && h12 <= 12);
    }

    void sharedDataSetsOpen_data()
    {
        QTest::addColumn<QString>("nome");
        // The names are looked up as object names, and that search is case sensitive, so their
        // uneven spelling has to be kept exactly.
        for (const char *n : {"QryServidores", "QryConsServidores", "QruConsLotacoes", "QSetores", "QryUnidades",
                              "qryServidoresOrd", "QrySituacaoServidores", "QryEmailReitoria",
                              "Query_UsuarioServidor", "Query_Servidores"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void sharedDataSetsOpen()
    {
        QFETCH(QString, nome);
        TDM dm(rhtest::database());
        // findChild gives null when no child has that name and type, so the pointer is checked
        // before the data set is opened. A module made for this row makes sure it was not opened
        // by an earlier one.
        DataSet *ds = dm.findChild<DataSet *>(nome);
        QVERIFY(ds);
        ds->open();
        QVERIFY(ds->isOpen());
    }

    void pickListsBeginWithTheirAllRow()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES "
                                    "(901, 'CAMPUS NORTE', 'CN'), (902, 'CAMPUS SUL', 'CS')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES "
                                    "(9101, 11, 'ÁLVARO'), (9102, 12, 'BRUNA'), (9103, 13, 'ZÉLIA')"));
        // A servant has the same key in both tables, so the person rows are written first.
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES "
                                    "(9101, 'A'), (9102, 'A'), (9103, 'A')"));
        TDM dm(rhtest::database());
        // The list is left on its first record, the row that stands for all units with key -1.
        // Locating 902 afterwards shows that the real units follow it.
        dm.abreLista(dm.QryUnidades);
        QCOMPARE(dm.QryUnidades.value(QStringLiteral("CODUNIDADE")).toInt(), -1);
        QCOMPARE(dm.QryUnidades.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("TODAS AS UNIDADES"));
        QVERIFY(dm.QryUnidades.locate(QStringLiteral("CODUNIDADE"), 902));

        // The test asks for the descending list alone and finds the ascending one open as well, so
        // the two belong together.
        dm.abreLista(dm.QryServidoresDesc);
        QVERIFY(dm.qryServidoresOrd.isOpen());
        // Rows are read by index, so the reading does not depend on where the cursor of either
        // list stands.
        QStringList ord, desc;
        for (int r = 0; r < dm.qryServidoresOrd.recordCount(); ++r)
            ord << dm.qryServidoresOrd.value(r, QStringLiteral("NOME")).toString();
        for (int r = 0; r < dm.QryServidoresDesc.recordCount(); ++r)
            desc << dm.QryServidoresDesc.value(r, QStringLiteral("NOME")).toString();
        // The row for all servants leads in both directions, so it takes no part in the sorting.
        // The first real name is therefore at index 1.
        QCOMPARE(ord.first(), QStringLiteral("TODOS OS SERVIDORES"));
        QCOMPARE(desc.first(), QStringLiteral("TODOS OS SERVIDORES"));
        // Accented names sort as Portuguese readers expect.
        QCOMPARE(ord.indexOf(QStringLiteral("ÁLVARO")), 1);
        QVERIFY(ord.indexOf(QStringLiteral("BRUNA")) < ord.indexOf(QStringLiteral("ZÉLIA")));
        // Without their first row the two lists must be exact mirror images, which also proves
        // that they hold the same servants.
        const QStringList nomes = ord.mid(1);
        QCOMPARE(desc.mid(1), QStringList(nomes.rbegin(), nomes.rend()));

        // This list keeps text codes, so its first row has the string 0 as key and not the number
        // -1 used for units.
        dm.abreLista(dm.QrySituacaoServidores);
        QCOMPARE(dm.QrySituacaoServidores.value(QStringLiteral("CODSITUACAO")).toString(), QStringLiteral("0"));
        QCOMPARE(dm.QrySituacaoServidores.value(QStringLiteral("DESCRICAO")).toString(),
                 QStringLiteral("<< TODAS AS SITUAÇÕES >>"));
    }

    void campusHeadingJoinsAddressWithMissingParts()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, ENDERECO, BAIRRO, CEP, "
                                    "CIDADE, ESTADO, TELEFONE, URL) VALUES (903, 'CAMPUS LESTE', 'CL', 'RUA A, 1', "
                                    "'CENTRO', '80000-000', 'CURITIBA', 'PR', '3333-0000', 'www.cl.edu.br')"));
        TDM dm(rhtest::database());
        // The fax was not given and is null. In SQL, joining text with a null gives null, so one
        // missing part would wipe out the whole heading unless it is replaced by an empty text.
        // The label "Fax: " with nothing after it shows that this is done.
        dm.abreUnidadeSEDE(903);
        QCOMPARE(dm.QryUnidadeSEDE.value(QStringLiteral("ENDERECO")).toString(),
                 QStringLiteral("RUA A, 1 - CENTRO - CEP 80000-000 - CURITIBA - PR. Fone: 3333-0000 Fax: "));
        // Two blanks stand between label and address: one follows the colon, the other separates
        // the empty number from the address.
        QCOMPARE(dm.QryUnidadeSEDE.value(QStringLiteral("FAX_URL")).toString(), QStringLiteral("Fax:  www.cl.edu.br"));
    }

    void dependentsAndSchoolingFollowTheCurrentServant()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES "
                                    "(9201, 21, 'SERVIDOR UM'), (9202, 22, 'SERVIDOR DOIS')"));
        const int nivel1 = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES "
                                                         "('MÉDIO') RETURNING CODESCOLARIDADE")).toInt();
        const int nivel2 = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES "
                                                         "('SUPERIOR') RETURNING CODESCOLARIDADE")).toInt();
        QVERIFY(nivel1 != nivel2);
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODESCOLARIDADE) VALUES "
                                    "(9201, 'A', %1), (9202, 'A', %2)").arg(nivel1).arg(nivel2));
        // Servant 9201 gets two levels of schooling and 9202 one, so the checks below can tell a
        // filter by servant from a filter by servant and level.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR, CODESCOLARIDADE) VALUES "
                                    "(9201, %1), (9201, %2), (9202, %2)").arg(nivel1).arg(nivel2));
        // FILHO B is inserted first, so finding FILHO A in front proves that the data set sorts.
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO) VALUES "
                                    "(9201, 'FILHO B', '2010-01-01'), (9201, 'FILHO A', '2005-01-01')"));
        TDM dm(rhtest::database());
        // An empty selection leaves the dependents empty.
        dm.QryServidores.open();
        // Opened with its own SQL the servant set finds no row, so its details must not show the
        // dependents that do exist.
        QVERIFY(dm.QryServidores.isEmpty());
        QVERIFY(dm.qryDependentes.isEmpty());

        dm.QryServidores.setSql(QStringLiteral("SELECT * FROM ZENT_VW_SERVIDORES WHERE CODUSUARIO IN (9201, 9202) "
                                               "ORDER BY CODUSUARIO"));
        dm.QryServidores.open();
        // The test does not open the detail sets itself: opening the servants fills them for the
        // first row, 9201.
        QCOMPARE(dm.qryDependentes.recordCount(), 2);
        QCOMPARE(dm.qryDependentes.value(QStringLiteral("NOMEDEPENDENTE")).toString(), QStringLiteral("FILHO A"));
        // Of the two schooling rows of 9201 one is shown, the one whose level equals the
        // CODESCOLARIDADE stored with the servant, here nivel1.
        QCOMPARE(dm.QryEscolaridadeServidor.recordCount(), 1);
        QCOMPARE(dm.QryEscolaridadeServidor.value(QStringLiteral("CODESCOLARIDADE")).toInt(), nivel1);
        // Moving to 9202 reads the details again. This servant has no dependents, so that set is
        // empty but still open, unlike after the close below.
        dm.QryServidores.next();
        QCOMPARE(dm.QryEscolaridadeServidor.recordCount(), 1);
        QCOMPARE(dm.QryEscolaridadeServidor.value(QStringLiteral("CODSERVIDOR")).toInt(), 9202);
        QVERIFY(dm.qryDependentes.isEmpty());
        dm.QryServidores.close();
        QVERIFY(!dm.qryDependentes.isOpen());
    }

    void dependentTakesTheServantKeyBeforePost()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES (9301, 31, 'S')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES (9301, 'A')"));
        TDM dm(rhtest::database());
        dm.Query_Servidores.setParam(QStringLiteral("CODUSUARIO"), 9301);
        dm.Query_Servidores.open();
        dm.qryDependentes.setParam(QStringLiteral("CODUSUARIO"), 9301);
        // Names the table that post() writes to and the column that identifies a row in it.
        dm.qryDependentes.setUpdateTarget(QStringLiteral("ZENT_DEPENDENTES"), {QStringLiteral("CODDEPENDENTE")});
        dm.qryDependentes.open();
        dm.qryDependentes.append();
        // The name is the one value the test fills in. The servant's key found in the table
        // afterwards must have been added on the way to the INSERT.
        dm.qryDependentes.setValue(QStringLiteral("NOMEDEPENDENTE"), QStringLiteral("NOVO"));
        dm.qryDependentes.post();
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT CODSERVIDOR FROM ZENT_DEPENDENTES WHERE NOMEDEPENDENTE='NOVO'"))
                     .toInt(),
                 9301);
        // The key made by the database is back in the data set after post(), so the new row can be
        // edited without being read again.
        QVERIFY(dm.qryDependentes.value(QStringLiteral("CODDEPENDENTE")).toInt() > 0);
    }
};
// The moc include after this line is needed because a class with Q_OBJECT is defined in a .cpp and
// not in a header; without it the class does not link.
RH_TEST(TstTdm)
#include "tst_tdm.moc"
