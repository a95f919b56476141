// The server as the gate: each profile's role reads and writes only what the access
// tables allow, whatever statement it sends. The tests connect as the roles
// themselves (the superuser of the other tests passes every policy).
#include "support/testdb.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// Roles are shared by the whole cluster: their names carry this executable's database.
QString papel(const QString &perfil) { return QStringLiteral("%1_%2").arg(rhtest::databaseName(), perfil.toLower()); }

// Servants of the fixture: 8621 on campus 91 (the restricted users' own), 8622 on campus 92.
constexpr int PROPRIO = 8621;
// The fixture's SQL also writes 8621 and 8622 as plain numbers, and the RECH_RESPONSAVEIS dates
// are worked out from 8621, so a new value for either constant has to be carried into those
// statements too.
constexpr int OUTRO = 8622;

// One named connection per profile, opened on first use and shared by every later test of that
// profile; cleanupTestCase closes it. The role has to exist by then, so preparaBase must have run.
QSqlDatabase conectaComo(const QString &perfil)
{
    const QString nome = QStringLiteral("acesso_") + perfil;
    // An open connection is handed back as it is. One that exists but is closed falls through to
    // addDatabase, which replaces the connection of that name; the local copy is out of scope by
    // that point.
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase db = QSqlDatabase::database(nome);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(rhtest::host());
    db.setPort(rhtest::port());
    db.setDatabaseName(rhtest::databaseName());
    // PostgreSQL folds the unquoted name in CREATE ROLE to lower case but takes a login name
    // exactly as given, so the two match only because papel() lowers the profile letter. The roles
    // are created without a password and none is given here: the test server has to admit them
    // without one.
    db.setUserName(papel(perfil));
    if (!db.open())
        qFatal("%s", qPrintable(db.lastError().text()));
    return db;
}

// What executaComo saw. A refusal and a statement that met no row are told apart here: the first
// leaves ok false and fills erro, the second has ok true and linhas 0.
struct Resultado
{
    bool ok = false;
    // For a SELECT, the first column of the first row read as a number (so a count(*) of 3 gives
    // 3, not 1); for a write, the rows affected. It stays at -1 when the server refused the
    // statement, so a comparison with an expected count fails as well.
    int linhas = -1;
    QString erro;
};

// Runs a statement as the role, inside a transaction that is rolled back.
Resultado executaComo(const QString &perfil, const QString &sql)
{
    QSqlDatabase db = conectaComo(perfil);
    QSqlQuery q(db);
    // The transaction lets the tests run real deletions and additions against one shared fixture:
    // each call starts from the same rows, whatever the previous one did.
    q.exec(QStringLiteral("BEGIN"));
    Resultado r;
    r.ok = q.exec(sql);
    // Result and error text are taken before the ROLLBACK. An UPDATE or DELETE whose rows the role
    // cannot reach may still succeed, with 0 rows affected, so callers look at linhas as well as
    // ok.
    if (r.ok)
        r.linhas = q.isSelect() ? (q.next() ? q.value(0).toInt() : 0) : q.numRowsAffected();
    else
        r.erro = q.lastError().databaseText();
    // Needed after a refusal too: PostgreSQL rejects everything else in a failed transaction until
    // it is rolled back, and the connection is used again by the next call.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return r;
}

// Builds the shared fixture through the test's own connection, not as one of the roles. Rows come
// before the rows that carry their codes (campus, person, servant, then what hangs from the
// servant), and the roles come last, so that each can be bound to a person already there.
void preparaBase()
{
    rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (91, 'CAMPUS UM', 'UM'), "
                   "(92, 'CAMPUS DOIS', 'DOIS')"));
    rhtest::exec(S("INSERT INTO ZENT_APLICACOES (CODAPLICACAO, NOME, EXECUTAVEL, VERSAO) VALUES "
                   "(91, 'RHDESK', 'rhdesk.exe', '2'), (92, 'OUTRA', 'OUTRA.EXE', '1')"));
    // The people: five users (one per profile), the two servants, a servant without
    // children of each campus for deletions, and a pensioner instituted by each servant.
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SENHA, CPF) VALUES "
                   "(8611, 'S', 8611, 'ADM', md5('x'), '1'), (8612, 'S', 8612, 'UNI', md5('x'), '2'), "
                   "(8613, 'S', 8613, 'CON', md5('x'), '3'), (8614, 'S', 8614, 'GES', md5('x'), '4'), "
                   "(8615, 'S', 8615, 'DEP', md5('x'), '5'), (8621, 'S', 8621, 'PROPRIO', md5('p'), '6'), "
                   "(8622, 'S', 8622, 'OUTRO', md5('o'), '7'), (8623, 'S', 8623, 'SO PROPRIO', NULL, '8'), "
                   "(8624, 'S', 8624, 'SO OUTRO', NULL, '9')"));
    // CODSERVIDOR repeats the person's CODUSUARIO. The administrator 8611 sits on campus 92, so
    // its access to 8621 on campus 91 cannot come from sharing a campus; the other four profile
    // users are on 91.
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODUNIDADE, SITUACAO) VALUES "
                   "(8611, 92, 'A'), (8612, 91, 'A'), (8613, 91, 'A'), (8614, 91, 'A'), (8615, 91, 'A'), "
                   "(8621, 91, 'A'), (8622, 92, 'A'), (8623, 91, 'A'), (8624, 92, 'A')"));
    rhtest::exec(S("INSERT INTO ZENT_AUTAPLICACOES (CODAPLICACAO, CODUSUARIO, PERFIL) VALUES "
                   "(91, 8611, 'A'), (91, 8612, 'U'), (91, 8613, 'C'), (91, 8614, 'G'), (91, 8615, 'D'), "
                   // Another program's authorisation says nothing of this one.
                   "(92, 8613, 'A')"));
    rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, CODUNIDADE) VALUES (901, 'SETOR', 91)"));
    rhtest::exec(S("INSERT INTO RECH_ATIVIDADES_MASTER (CODATIVMASTER) VALUES (901)"));
    rhtest::exec(S("INSERT INTO RECH_PERCENTUAIS_ATIVIDADES (CODPERCENTUAL_ATIVIDADE, CODATIVIDADEMASTER) VALUES (901, 901)"));
    // The second activity, like the second remittance and the second procedure below, is left
    // unused by the loop over the servants. The insert statements of k_tabelas take 902, so they
    // do not repeat a combination the fixture already holds.
    rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE) VALUES (901, 901), (902, 901)"));
    rhtest::exec(S("INSERT INTO RECH_REMESSAS (CODREMESSA, SEQ_ENVIO) VALUES (901, 0), (902, 0)"));
    rhtest::exec(S("INSERT INTO RECH_PROCEDIMENTOSGRUPOS (CODGRUPO) VALUES (901)"));
    rhtest::exec(S("INSERT INTO RECH_PROCEDIMENTOS (CODPROCEDIMENTO, CODGRUPO) VALUES (901, 901), (902, 901)"));
    // Gives both servants one row in each table, so that counts, changes and removals in
    // personalData have something to meet on either campus. A zero there then means the row was
    // kept from the role, not that it was missing.
    for (int s : {PROPRIO, OUTRO}) {
        const QString n = QString::number(s);
        // QString::arg replaces every %1 at once, which the RECH_RESPONSAVEIS statement relies on.
        // For 8622 the offset is (8622 - 8621) * 2 years, giving a term from 2012-01-01 to
        // 2013-01-01, clear of the 2010 to 2011 term of 8621.
        for (const QString &sql :
             {S("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE) VALUES (%1, 'FILHO')"),
              S("INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR) VALUES (%1)"),
              S("INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR) VALUES (%1)"),
              S("INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO) VALUES (%1)"),
              S("INSERT INTO ACCS_VIASCARTEIRA (CODUSUARIO, VIA) VALUES (%1, 1)"),
              S("INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NOME) VALUES (%1, 'PENSIONISTA')"),
              S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) VALUES "
                "(%1, 901, TIMESTAMP '2020-01-01', 'A')"),
              // Ended terms of one sector, one after the other (8621: 2010, 8622: 2012).
              S("INSERT INTO RECH_RESPONSAVEIS (CODUSUARIO, CODSETOR, SITUACAO, DATAINCLUSAO, DATAEXCLUSAO) "
                "VALUES (%1, 901, 'DESLIGADO', TIMESTAMP '2010-01-01' + (%1 - 8621) * INTERVAL '2 years', "
                "TIMESTAMP '2011-01-01' + (%1 - 8621) * INTERVAL '2 years')"),
              S("INSERT INTO RECH_PGTO_ATIVIDADES (CODATIVIDADE, CODSERVIDOR) VALUES (901, %1)"),
              S("INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO) VALUES (901, %1)"),
              S("INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO) "
                "VALUES (901, %1, 901)")})
            rhtest::exec(sql.arg(n));
    }
    // The roles: one per profile, bound to its user, and one bound to nobody.
    const QList<QPair<QString, int>> papeis = {{S("A"), 8611}, {S("U"), 8612}, {S("C"), 8613},
                                               {S("G"), 8614}, {S("D"), 8615}, {S("N"), 0}};
    for (const auto &[perfil, usuario] : papeis) {
        // Roles outlive the database they were made for, so one left by an interrupted run would
        // make CREATE ROLE fail.
        rhtest::exec(S("DROP ROLE IF EXISTS %1").arg(papel(perfil)));
        // Membership of rhdesk_usuarios is the only thing granted here, so what the tests measure
        // are the rights of that group and the rules tied to the binding. The group itself must
        // already exist.
        rhtest::exec(S("CREATE ROLE %1 LOGIN IN ROLE rhdesk_usuarios").arg(papel(perfil)));
        // Code 0 marks the profile N: its role can log in and belongs to the group, but gets no
        // row in RH_PAPEIS.
        if (usuario)
            rhtest::exec(S("INSERT INTO RH_PAPEIS (PAPEL, CODUSUARIO) VALUES ('%1', %2)").arg(papel(perfil)).arg(usuario));
    }
}

// Tables of personal data: statement to count a servant's rows, to change them, to add
// one and to remove them (%1: the servant).
struct Tabela
{
    // Names the data row and is also compared, in upper case, with RH_HISTORICO.TABELA, so it must
    // be the real table name and not a free label.
    const char *nome;
    const char *conta;
    // Null in the views, which are only read. Many of these set a column to itself: PostgreSQL
    // still counts the row as affected, which is enough to show that the role could write it.
    const char *altera;
    // Null, together with exclui, for ZENT_USUARIOS and ZENT_SERVIDORES. Adding and removing those
    // is tested apart, in campusFollowsTheFunctionalRow and deletingOwnCampusServant, because the
    // two rows depend on each other.
    const char *insere;
    const char *exclui;
};

// Tests refer to an entry by its index. A new table needs a row for both servants in preparaBase,
// or its reading and writing checks fail for the profiles that should reach it.
// ZENT_VW_DEPENDENTES can be filtered by NUMMATRIC with the same number because the fixture gives
// each person equal NUMMATRIC and CODUSUARIO.
const Tabela k_tabelas[] = {
    {"ZENT_USUARIOS", "SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = %1",
     "UPDATE ZENT_USUARIOS SET NOME = NOME WHERE CODUSUARIO = %1", nullptr, nullptr},
    {"ZENT_SERVIDORES", "SELECT count(*) FROM ZENT_SERVIDORES WHERE CODSERVIDOR = %1",
     "UPDATE ZENT_SERVIDORES SET SITUACAO = SITUACAO WHERE CODSERVIDOR = %1", nullptr, nullptr},
    {"ZENT_DEPENDENTES", "SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = %1",
     "UPDATE ZENT_DEPENDENTES SET NOMEDEPENDENTE = 'X' WHERE CODSERVIDOR = %1",
     "INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE) VALUES (%1, 'NOVO')",
     "DELETE FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = %1"},
    {"RECH_ESCOLARSERVIDORES", "SELECT count(*) FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR = %1",
     "UPDATE RECH_ESCOLARSERVIDORES SET INSTITUICAO = 'X' WHERE CODSERVIDOR = %1",
     "INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR) VALUES (%1)",
     "DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR = %1"},
    {"RECH_PROCESSOSSERVIDORES", "SELECT count(*) FROM RECH_PROCESSOSSERVIDORES WHERE CODSERVIDOR = %1",
     "UPDATE RECH_PROCESSOSSERVIDORES SET CODPROCESSO = 1 WHERE CODSERVIDOR = %1",
     "INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR) VALUES (%1)",
     "DELETE FROM RECH_PROCESSOSSERVIDORES WHERE CODSERVIDOR = %1"},
    {"RECH_LICENCASSERVIDORES", "SELECT count(*) FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = %1",
     "UPDATE RECH_LICENCASSERVIDORES SET CODUSUARIO = CODUSUARIO WHERE CODUSUARIO = %1",
     "INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO) VALUES (%1)",
     "DELETE FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = %1"},
    {"ACCS_VIASCARTEIRA", "SELECT count(*) FROM ACCS_VIASCARTEIRA WHERE CODUSUARIO = %1",
     "UPDATE ACCS_VIASCARTEIRA SET VIA = VIA WHERE CODUSUARIO = %1",
     "INSERT INTO ACCS_VIASCARTEIRA (CODUSUARIO, VIA) VALUES (%1, 2)",
     "DELETE FROM ACCS_VIASCARTEIRA WHERE CODUSUARIO = %1"},
    {"RECH_PENSIONISTAS", "SELECT count(*) FROM RECH_PENSIONISTAS WHERE CODUSUARIO = %1",
     "UPDATE RECH_PENSIONISTAS SET NOME = 'X' WHERE CODUSUARIO = %1",
     "INSERT INTO RECH_PENSIONISTAS (CODUSUARIO, NOME) VALUES (%1, 'NOVA')",
     "DELETE FROM RECH_PENSIONISTAS WHERE CODUSUARIO = %1"},
    {"RECH_LOTACOES", "SELECT count(*) FROM RECH_LOTACOES WHERE CODSERVIDOR = %1",
     "UPDATE RECH_LOTACOES SET NRPORTARIA = '1' WHERE CODSERVIDOR = %1",
     "INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO) VALUES "
     "(%1, 901, TIMESTAMP '2010-01-01', TIMESTAMP '2011-01-01', 'I')",
     "DELETE FROM RECH_LOTACOES WHERE CODSERVIDOR = %1"},
    {"RECH_RESPONSAVEIS", "SELECT count(*) FROM RECH_RESPONSAVEIS WHERE CODUSUARIO = %1",
     "UPDATE RECH_RESPONSAVEIS SET NUMPORTARIA = '1' WHERE CODUSUARIO = %1",
     "INSERT INTO RECH_RESPONSAVEIS (CODUSUARIO, CODSETOR, SITUACAO, DATAINCLUSAO, DATAEXCLUSAO) VALUES "
     "(%1, 901, 'DESLIGADO', TIMESTAMP '2000-01-01', TIMESTAMP '2001-01-01')",
     "DELETE FROM RECH_RESPONSAVEIS WHERE CODUSUARIO = %1"},
    {"RECH_PGTO_ATIVIDADES", "SELECT count(*) FROM RECH_PGTO_ATIVIDADES WHERE CODSERVIDOR = %1",
     "UPDATE RECH_PGTO_ATIVIDADES SET CODATIVIDADE = CODATIVIDADE WHERE CODSERVIDOR = %1",
     "INSERT INTO RECH_PGTO_ATIVIDADES (CODATIVIDADE, CODSERVIDOR) VALUES (902, %1)",
     "DELETE FROM RECH_PGTO_ATIVIDADES WHERE CODSERVIDOR = %1"},
    {"RECH_REMESSASSERVIDORES", "SELECT count(*) FROM RECH_REMESSASSERVIDORES WHERE CODUSUARIO = %1",
     "UPDATE RECH_REMESSASSERVIDORES SET CODREMESSA = CODREMESSA WHERE CODUSUARIO = %1",
     "INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO) VALUES (902, %1)",
     "DELETE FROM RECH_REMESSASSERVIDORES WHERE CODUSUARIO = %1"},
    {"RECH_REMESSASPROCEDIMENTOS", "SELECT count(*) FROM RECH_REMESSASPROCEDIMENTOS WHERE CODUSUARIO = %1",
     "UPDATE RECH_REMESSASPROCEDIMENTOS SET CODPROCEDIMENTO = CODPROCEDIMENTO WHERE CODUSUARIO = %1",
     "INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO) VALUES (901, %1, 902)",
     "DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODUSUARIO = %1"},
    // The views read with the reader's rights.
    {"ZENT_VW_SERVIDORES", "SELECT count(*) FROM ZENT_VW_SERVIDORES WHERE CODUSUARIO = %1", nullptr, nullptr,
     nullptr},
    {"ZENT_VW_SERVIDORES_COM_PENS", "SELECT count(*) FROM ZENT_VW_SERVIDORES_COM_PENS WHERE CODUSUARIO = %1",
     nullptr, nullptr, nullptr},
    {"RECH_VW_SERVIDORES", "SELECT count(*) FROM RECH_VW_SERVIDORES WHERE CODUSUARIO = %1", nullptr, nullptr,
     nullptr},
    {"ZENT_VW_DEPENDENTES", "SELECT count(*) FROM ZENT_VW_DEPENDENTES WHERE NUMMATRIC = %1", nullptr, nullptr,
     nullptr},
    {"RECH_VW_LOTACOES", "SELECT count(*) FROM RECH_VW_LOTACOES WHERE CODSERVIDOR = %1", nullptr, nullptr,
     nullptr},
    {"RECH_VW_ESCOLARSERVIDORES", "SELECT count(*) FROM RECH_VW_ESCOLARSERVIDORES WHERE CODSERVIDOR = %1", nullptr,
     nullptr, nullptr},
};

// What a profile may do with its own campus's people and with another campus's.
struct Direitos
{
    // direitos() fills these by position, so changing their order would silently swap expectations
    // between reading and writing or between the campuses.
    bool leProprio, leOutro, escreveProprio, escreveOutro;
};

// The expectation the server is measured against, written out by hand rather than read from the
// database, so that a wrong rule on the server cannot also change what the test expects.
Direitos direitos(const QString &perfil)
{
    if (perfil == QLatin1String("A"))
        return {true, true, true, true};
    if (perfil == QLatin1String("C"))
        return {true, false, false, false};
    if (perfil == QLatin1String("N"))
        return {false, false, false, false};
    // U, G and D share this answer: they read and write their own campus and neither read nor
    // write the other. A letter not named above would land here as well.
    return {true, false, true, false};
}

// Has to hold the same letters as the roles made in preparaBase: a letter without a role would end
// the whole run in conectaComo, and a role without its letter would not be dropped at the end.
const QStringList k_perfis = {QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("C"),
                              QStringLiteral("G"), QStringLiteral("D"), QStringLiteral("N")};

} // namespace

// Checks the server's rules from the outside, one role per profile, on a fixture built once. Most
// statements go through executaComo and leave nothing behind; a few tests do commit, because
// another connection has to see the result, and they either restore what they changed or use
// people of their own (8631, 8632). Keep to that when adding a test, since the slots share the
// data.
class TstAcesso : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { preparaBase(); }

    void cleanupTestCase()
    {
        // The handle is a temporary that is gone by the end of the line, so removeDatabase finds
        // the connection unused. The false keeps Qt from opening a connection just to close it.
        for (const QString &perfil : k_perfis) {
            QSqlDatabase::database(QStringLiteral("acesso_") + perfil, false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("acesso_") + perfil);
        }
        // PostgreSQL refuses to drop a role that still holds privileges or owns objects. DROP
        // OWNED clears those in this database first, so the order of the two statements matters.
        for (const QString &perfil : k_perfis)
            QSqlQuery(rhtest::database()).exec(S("DROP OWNED BY %1; DROP ROLE %1").arg(papel(perfil)));
    }

    void personalData_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("tabela");
        // Every profile against every table: 6 profiles by 19 entries, 114 rows with names such as
        // "U ZENT_DEPENDENTES". Passing the index keeps the column a plain int, with no need to
        // register Tabela as a meta type.
        for (const QString &perfil : k_perfis)
            for (int t = 0; t < int(std::size(k_tabelas)); ++t)
                QTest::newRow(qPrintable(perfil + QLatin1Char(' ') + QString::fromLatin1(k_tabelas[t].nome)))
                    << perfil << t;
    }
    void personalData()
    {
        QFETCH(QString, perfil);
        QFETCH(int, tabela);
        const Tabela &t = k_tabelas[tabela];
        const Direitos d = direitos(perfil);
        auto sql = [](const char *modelo, int servidor) { return QString::fromLatin1(modelo).arg(servidor); };

        // Reading: the rows of the servants the profile may see, nothing of the others.
        for (const auto &[servidor, ve] : {std::pair{PROPRIO, d.leProprio}, std::pair{OUTRO, d.leOutro}}) {
            const Resultado r = executaComo(perfil, sql(t.conta, servidor));
            // Reading must succeed even for a profile that may see nothing: rows out of reach are
            // left out of the count and are not an error. Profile C on 8622 therefore expects ok
            // with 0 rows.
            QVERIFY2(r.ok, qPrintable(r.erro));
            QVERIFY2((r.linhas > 0) == ve, qPrintable(QStringLiteral("servant %1: %2 rows").arg(servidor).arg(r.linhas)));
        }
        // Writing: changes, additions and removals of the campus it may write; refused
        // (or meeting no row) elsewhere; the consultation profile writes nothing.
        for (const char *modelo : {t.altera, t.insere, t.exclui}) {
            if (!modelo)
                continue;
            for (const auto &[servidor, escreve] :
                 {std::pair{PROPRIO, d.escreveProprio}, std::pair{OUTRO, d.escreveOutro}}) {
                // Each statement is undone before the next, so the DELETE for one servant takes
                // nothing away from later rows of the test.
                const Resultado r = executaComo(perfil, sql(modelo, servidor));
                const QString contexto = sql(modelo, servidor) + QStringLiteral(" -> ") +
                                         (r.ok ? QString::number(r.linhas) : r.erro);
                // Permission needs proof: at least one row really written. Refusal may take either
                // form, since a row policy hides rows from UPDATE and DELETE (ok, 0 rows) but
                // rejects an INSERT with an error.
                if (escreve)
                    QVERIFY2(r.ok && r.linhas > 0, qPrintable(contexto));
                else
                    QVERIFY2(!r.ok || r.linhas == 0, qPrintable(contexto));
            }
        }
    }

    void consultationProfileIsRefusedWithAMessage()
    {
        for (const QString &sql : {S("UPDATE ZENT_UNIDADES SET NOME = NOME"),
                                   S("INSERT INTO RECH_CARGOS (DESCRICAO) VALUES ('NOVO')"),
                                   S("DELETE FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 8621")}) {
            const Resultado r = executaComo(S("C"), sql);
            // Zero rows is not enough here, unlike in personalData: the statement itself has to
            // fail, so that the user gets a message instead of a save that did nothing. The DELETE
            // is aimed at 8621, whom this profile can read. For N only the failure counts, not its
            // wording.
            QVERIFY2(!r.ok, qPrintable(sql));
            QVERIFY2(r.erro.contains(S("apenas consultas")), qPrintable(r.erro));
            // A role bound to nobody writes nothing either.
            QVERIFY(!executaComo(S("N"), sql).ok);
        }
        // The usage audit is the exception: one's own row only.
        QVERIFY(executaComo(S("C"), S("INSERT INTO ZENT_AUDITUSOS (CODUSUARIO, CODAPLICACAO, MAQUINA) "
                                      "VALUES (8613, 91, 'M')")).ok);
        // The two statements differ only in CODUSUARIO: 8613 is the person bound to the C role,
        // 8611 the administrator. The refusal therefore comes from whose row it is and not from a
        // lack of rights on the table.
        QVERIFY(!executaComo(S("C"), S("INSERT INTO ZENT_AUDITUSOS (CODUSUARIO, CODAPLICACAO, MAQUINA) "
                                       "VALUES (8611, 91, 'M')")).ok);
    }

    void referenceTablesStayReadable_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const QString &perfil : k_perfis)
            QTest::newRow(qPrintable(perfil)) << perfil;
    }
    void referenceTablesStayReadable()
    {
        // The same counts are expected from all six profiles, N included, though N reads no
        // personal data at all. The filters keep to the fixture's codes, so other rows in the
        // database do not disturb the totals.
        QFETCH(QString, perfil);
        // Every campus and every sector: the chart shows them all.
        QCOMPARE(executaComo(perfil, S("SELECT count(*) FROM ZENT_UNIDADES WHERE CODUNIDADE IN (91, 92)")).linhas, 2);
        QCOMPARE(executaComo(perfil, S("SELECT count(*) FROM ZENT_VW_SETORES WHERE CODSETOR = 901")).linhas, 1);
        QCOMPARE(executaComo(perfil, S("SELECT count(*) FROM ZENT_APLICACOES WHERE CODAPLICACAO IN (91, 92)")).linhas, 2);
    }

    void noProgramRoleReadsADigest_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("table") << S("SELECT SENHA FROM ZENT_USUARIOS");
        QTest::newRow("PASSWORD") << S("SELECT PASSWORD FROM ZENT_USUARIOS");
        // In PostgreSQL SELECT * needs the right to read every column, so a single withheld column
        // refuses the whole statement. Code that reads this table as a program role has to name
        // its columns.
        QTest::newRow("whole row") << S("SELECT * FROM ZENT_USUARIOS");
        QTest::newRow("bindings") << S("SELECT * FROM RH_PAPEIS");
    }
    void noProgramRoleReadsADigest()
    {
        QFETCH(QString, sql);
        for (const QString &perfil : k_perfis) {
            // It has to be an error and not an empty result, and that holds for the
            // administrator's role as well.
            const Resultado r = executaComo(perfil, sql);
            QVERIFY2(!r.ok, qPrintable(perfil));
        }
        // The servant view keeps its columns, empty.
        const Resultado v = executaComo(S("A"), S("SELECT count(*) FROM ZENT_VW_SERVIDORES WHERE SENHA IS NOT NULL "
                                                  "OR PASSWORD IS NOT NULL"));
        // Checked apart from the count, so that a refusal shows the server's message. The query
        // runs as A because that profile sees the servants of both campuses, including 8621 and
        // 8622, who do have a digest in the table.
        QVERIFY2(v.ok, qPrintable(v.erro));
        QCOMPARE(v.linhas, 0);
        // Nor can a role write one directly.
        QVERIFY(!executaComo(S("A"), S("UPDATE ZENT_USUARIOS SET SENHA = md5('y') WHERE CODUSUARIO = 8621")).ok);
    }

    void userCheckHonoursTheBinding_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("matricula");
        QTest::addColumn<QString>("senha");
        // 0 accepts the user, 1 says the password is wrong, 2 says the registration is unknown or
        // does not belong to the connected role.
        QTest::addColumn<int>("situacao");
        QTest::newRow("own registration") << S("U") << 8612 << S("x") << 0;
        QTest::newRow("wrong password") << S("U") << 8612 << S("y") << 1;
        QTest::newRow("unknown registration") << S("U") << 999999 << S("x") << 2;
        // Another person's registration with the right password is refused as not bound, and
        // so tells nothing of that person's password.
        QTest::newRow("someone else's") << S("U") << 8621 << S("p") << 2;
        // The same answer as with the right password in the row above. A 1 here would let a role
        // find out another person's password by trying.
        QTest::newRow("someone else's, wrong") << S("U") << 8621 << S("q") << 2;
        QTest::newRow("unbound role") << S("N") << 8612 << S("x") << 2;
    }
    void userCheckHonoursTheBinding()
    {
        QFETCH(QString, perfil);
        QFETCH(int, matricula);
        QFETCH(QString, senha);
        QFETCH(int, situacao);
        // The digest is computed inside the statement, and current_user is the role that logged
        // in. executaComo hands back the first column as linhas, so the situation code arrives
        // there and not as a number of rows.
        const Resultado r = executaComo(perfil, S("SELECT situacao FROM rh_verifica_usuario(%1, md5('%2'), current_user)")
                                                    .arg(matricula)
                                                    .arg(senha));
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.linhas, situacao);
    }

    void userCheckCannotBorrowAnotherRole()
    {
        const Resultado r =
            executaComo(S("U"), S("SELECT situacao FROM rh_verifica_usuario(8621, md5('p'), '%1')").arg(papel(S("A"))));
        // Naming a role other than the connected one has to fail outright, not merely come back as
        // situation 2: 8621 with the right password would otherwise depend on what the
        // administrator's role may do.
        QVERIFY(!r.ok);
    }

    void passwordChangeOnTheServer()
    {
        // Works on the connection without a BEGIN, so each call is committed by itself. That is
        // why the superuser's read below sees the new digest, and why the old one is put back at
        // the end.
        QSqlDatabase db = conectaComo(S("G"));
        QSqlQuery q(db);
        // Someone else's password is not changed through this role.
        QVERIFY(q.exec(S("SELECT rh_altera_senha(8621, md5('p'), md5('novasenha'), current_user)")) && q.next());
        // Someone else's registration gives false and not an error: the statement ran and returned
        // a row.
        QVERIFY(!q.value(0).toBool());
        // One's own, from the right current digest: changed; from a stale one: refused.
        QVERIFY(q.exec(S("SELECT rh_altera_senha(8614, md5('x'), md5('novasenha'), current_user)")) && q.next());
        QVERIFY(q.value(0).toBool());
        // The same current digest as in the call before, but that call has just replaced it with
        // md5('novasenha'), so md5('x') is now stale. The check that follows shows the refused
        // call left the stored value alone.
        QVERIFY(q.exec(S("SELECT rh_altera_senha(8614, md5('x'), md5('outra'), current_user)")) && q.next());
        QVERIFY(!q.value(0).toBool());
        QCOMPARE(rhtest::scalar(S("SELECT SENHA = md5('novasenha') FROM ZENT_USUARIOS WHERE CODUSUARIO = 8614")).toBool(),
                 true);
        // Only a digest is stored.
        QVERIFY(!q.exec(S("SELECT rh_altera_senha(8614, md5('novasenha'), 'texto claro', current_user)")));
        // Restores the fixture's password for 8614, since this change was committed and would stay
        // for the tests that follow.
        rhtest::exec(S("UPDATE ZENT_USUARIOS SET SENHA = md5('x') WHERE CODUSUARIO = 8614"));
    }

    void campusFollowsTheFunctionalRow()
    {
        // A person registered by a campus user: visible while the functional row is being
        // written, then the campus's.
        QSqlDatabase db = conectaComo(S("U"));
        QSqlQuery q(db);
        QVERIFY(q.exec(S("BEGIN")));
        // RETURNING reads the new row back, which PostgreSQL allows only if the role may also see
        // it. The insert thus proves that a person without a functional row is visible to this
        // profile, and it supplies the generated code for the next steps.
        QVERIFY2(q.exec(S("INSERT INTO ZENT_USUARIOS (CATEGORIA, NUMMATRIC, NOME) VALUES ('S', 8631, 'NOVO') "
                          "RETURNING CODUSUARIO")) && q.next(),
                 qPrintable(q.lastError().databaseText()));
        const int novo = q.value(0).toInt();
        // Not into another campus, though.
        QVERIFY(q.exec(S("SAVEPOINT s")));
        QVERIFY(!q.exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODUNIDADE) VALUES (%1, 92)").arg(novo)));
        // The refused INSERT has put the transaction in a failed state. Going back to the
        // savepoint keeps the person row and lets the insert into campus 91 run; without it
        // everything up to the COMMIT would be rejected.
        QVERIFY(QSqlQuery(db).exec(S("ROLLBACK TO s")));
        QVERIFY2(q.exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODUNIDADE) VALUES (%1, 91)").arg(novo)),
                 qPrintable(q.lastError().databaseText()));
        // The next checks run on the C and A connections as well, which see only committed rows.
        // The person 8631 therefore stays in the database after this test.
        QVERIFY(q.exec(S("COMMIT")));
        QCOMPARE(executaComo(S("U"), S("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = %1").arg(novo)).linhas, 1);
        QCOMPARE(executaComo(S("C"), S("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = %1").arg(novo)).linhas, 1);
        // Moved by an administrator to campus 2: gone for campus 1, person row included.
        QVERIFY(QSqlQuery(conectaComo(S("A"))).exec(S("UPDATE ZENT_SERVIDORES SET CODUNIDADE = 92 WHERE CODSERVIDOR = %1").arg(novo)));
        // The administrator changed only ZENT_SERVIDORES, yet the row of ZENT_USUARIOS disappears
        // for campus 91: who may see a person follows the campus on the functional row.
        QCOMPARE(executaComo(S("U"), S("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = %1").arg(novo)).linhas, 0);
        // A campus user cannot move one of its own away either.
        const Resultado r = executaComo(S("U"), S("UPDATE ZENT_SERVIDORES SET CODUNIDADE = 92 WHERE CODSERVIDOR = 8621"));
        // An error is required, not 0 rows: this profile can see and change 8621, so what is
        // refused is the new campus and not the row.
        QVERIFY(!r.ok);
        // Nor forge the campus copy.
        QVERIFY(!executaComo(S("U"), S("UPDATE ZENT_USUARIOS SET CODUNIDADE_ACESSO = NULL WHERE CODUSUARIO = 8621")).ok);
    }

    // The change history -------------------------------------------------------------

    void historyOfEveryPersonalTable_data()
    {
        QTest::addColumn<int>("tabela");
        // Leaves out the six views and the two tables without insert and delete statements, so 11
        // tables are tested.
        for (int t = 0; t < int(std::size(k_tabelas)); ++t)
            if (k_tabelas[t].insere && k_tabelas[t].exclui)
                QTest::newRow(k_tabelas[t].nome) << t;
    }
    void historyOfEveryPersonalTable()
    {
        QFETCH(int, tabela);
        const Tabela &t = k_tabelas[tabela];
        QSqlDatabase db = conectaComo(S("U"));
        QSqlQuery q(db);
        QVERIFY(q.exec(S("BEGIN")));
        // Counts on the same connection because the history rows belong to the open transaction
        // and nobody else can see them yet. The filter asks for role, author's number and name
        // together, so a row recorded under the wrong person counts as missing.
        auto novas = [&](const char *operacao) {
            QSqlQuery h(db);
            h.exec(S("SELECT count(*) FROM RH_HISTORICO WHERE TABELA = upper('%1') AND OPERACAO = '%2' "
                     "AND PAPEL = '%3' AND NUMMATRIC_AUTOR = 8612 AND NOME_AUTOR = 'UNI' AND CODSERVIDOR = %4")
                       .arg(QString::fromLatin1(t.nome), QString::fromLatin1(operacao), papel(S("U")))
                       .arg(PROPRIO));
            h.next();
            return h.value(0).toInt();
        };
        // One history row per row written, with the person bound to the role.
        QVERIFY2(q.exec(QString::fromLatin1(t.insere).arg(PROPRIO)), qPrintable(q.lastError().databaseText()));
        QCOMPARE(novas("I"), 1);
        QVERIFY2(q.exec(QString::fromLatin1(t.exclui).arg(PROPRIO)), qPrintable(q.lastError().databaseText()));
        // Usually 2, the fixture's row and the one just inserted, but the test compares with the
        // real number: what matters is one history row for each row removed.
        const int excluidas = q.numRowsAffected();
        QVERIFY(excluidas > 0);
        QCOMPARE(novas("D"), excluidas);
        QVERIFY(q.exec(S("ROLLBACK")));
    }

    void historyRecordsOnlyWhatChanged()
    {
        QSqlDatabase db = conectaComo(S("G"));
        QSqlQuery q(db);
        // Untouched columns are not listed; an update that changes nothing records nothing;
        // a decimal and a date of the day the clocks move forward (no midnight in the
        // institution's zone) are recorded exactly as stored.
        QVERIFY(q.exec(S("BEGIN")));
        // Both columns are in the SET list but only CONTA gets a new value, so AGENCIA must not
        // appear in the record.
        QVERIFY(q.exec(S("UPDATE ZENT_SERVIDORES SET CONTA = '98765-4', AGENCIA = AGENCIA WHERE CODSERVIDOR = %1").arg(PROPRIO)));
        QVERIFY(q.exec(S("UPDATE ZENT_USUARIOS SET NOME = NOME WHERE CODUSUARIO = %1").arg(PROPRIO)));
        QVERIFY(q.exec(S("UPDATE RECH_PGTO_ATIVIDADES SET VALOR = 1234.05 WHERE CODSERVIDOR = %1").arg(PROPRIO)));
        QVERIFY(q.exec(S("UPDATE ZENT_USUARIOS SET DTNASC = TIMESTAMP '2018-11-04 00:00:00' WHERE CODUSUARIO = %1").arg(PROPRIO)));
        // Read inside the transaction and only for this role, in the order the changes were
        // recorded, so the positions in the list below match the order of the updates.
        QVERIFY(q.exec(S("SELECT TABELA, ALTERACOES::text, RH_HISTORICO_TEXTO(ALTERACOES -> 'valor' -> 'depois'), "
                         "RH_HISTORICO_TEXTO(ALTERACOES -> 'dtnasc' -> 'depois') FROM RH_HISTORICO "
                         "WHERE PAPEL = '%1' ORDER BY CODHISTORICO").arg(papel(S("G")))));
        QStringList vistas;
        while (q.next())
            vistas << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        // Four updates, three records: NOME = NOME left none.
        QCOMPARE(vistas.size(), 3);
        // The expected text includes both closing braces, so it also shows that no second column
        // follows "conta".
        QVERIFY2(vistas.at(0).startsWith(S("ZENT_SERVIDORES {\"conta\": {\"antes\": null, \"depois\": \"98765-4\"}}")),
                 qPrintable(vistas.at(0)));
        QVERIFY2(vistas.at(1).contains(S("\"depois\": 1234.05")), qPrintable(vistas.at(1)));
        QVERIFY2(vistas.at(2).contains(S("\"depois\": \"2018-11-04T00:00:00\"")), qPrintable(vistas.at(2)));
        // The loop ended past the final row. This goes back to the third record, the only one with
        // a "dtnasc" entry, to check the form shown to people: 2018-11-04T00:00:00 becomes
        // 04/11/2018, day first and without the time.
        q.last();
        QCOMPARE(q.value(3).toString(), S("04/11/2018"));
        QVERIFY(q.exec(S("ROLLBACK")));
    }

    void historyCannotBeAltered_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const QString &perfil : k_perfis)
            QTest::newRow(qPrintable(perfil)) << perfil;
    }
    void historyCannotBeAltered()
    {
        QFETCH(QString, perfil);
        // Committed as the superuser, so that both servants have a change to look for. From the
        // second profile on the name is already RENOMEADO and nothing new is recorded, but the
        // records of the first run are still there.
        rhtest::exec(S("UPDATE ZENT_DEPENDENTES SET NOMEDEPENDENTE = 'RENOMEADO' WHERE CODSERVIDOR IN (%1, %2)")
                         .arg(PROPRIO)
                         .arg(OUTRO));
        for (const QString &sql : {S("UPDATE RH_HISTORICO SET PAPEL = 'ninguem'"), S("DELETE FROM RH_HISTORICO"),
                                   S("INSERT INTO RH_HISTORICO (PAPEL, TABELA, CHAVE, OPERACAO, ALTERACOES) "
                                     "VALUES ('x', 'X', '{}', 'U', '{}')"),
                                   S("TRUNCATE RH_HISTORICO")})
            QVERIFY2(!executaComo(perfil, sql).ok, qPrintable(sql));
        // Read under the campus rule.
        const Direitos d = direitos(perfil);
        auto conta = [&](int servidor) {
            return executaComo(perfil, S("SELECT count(*) FROM RH_HISTORICO WHERE CODSERVIDOR = %1").arg(servidor)).linhas;
        };
        // Compares presence and not an exact number, because the history grows with each test that
        // commits. A sees both servants, N neither, and the others only 8621.
        QCOMPARE(conta(PROPRIO) > 0, d.leProprio);
        QCOMPARE(conta(OUTRO) > 0, d.leOutro);
    }

    void personWithoutFunctionalRow_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("ve");
        // Seen by the profiles that register servants, not by consultation nor by nobody.
        for (const auto &[p, v] : {std::pair{"A", 1}, {"U", 1}, {"G", 1}, {"D", 1}, {"C", 0}, {"N", 0}})
            QTest::newRow(p) << S(p) << v;
    }
    void personWithoutFunctionalRow()
    {
        QFETCH(QString, perfil);
        QFETCH(int, ve);
        // Runs once per profile and is committed, so from the second run on the person already
        // exists and the insert has to pass quietly. No ZENT_SERVIDORES row is made for 8632,
        // which is the case under test.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME) VALUES "
                       "(8632, 'S', 8632, 'SEM VINCULO') ON CONFLICT DO NOTHING"));
        QCOMPARE(executaComo(perfil, S("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = 8632")).linhas, ve);
    }

    void deletingOwnCampusServant()
    {
        // The whole person, as the register deletes it: functional row, then person row.
        QSqlDatabase db = conectaComo(S("D"));
        QSqlQuery q(db);
        QVERIFY(q.exec(S("BEGIN")));
        QVERIFY(q.exec(S("DELETE FROM ZENT_SERVIDORES WHERE CODSERVIDOR IN (8623, 8624)")));
        // Two servants are named and one goes: 8623 is on campus 91 like the D user, while 8624 on
        // campus 92 is passed over without an error.
        QCOMPARE(q.numRowsAffected(), 1);
        QVERIFY(q.exec(S("DELETE FROM ZENT_USUARIOS WHERE CODUSUARIO IN (8623, 8624)")));
        // With its functional row gone, 8623 has no campus any more and can still be deleted,
        // because this profile also reaches people without one. 8624 keeps its functional row on
        // campus 92 and stays out of reach.
        QCOMPARE(q.numRowsAffected(), 1);
        QVERIFY(q.exec(S("ROLLBACK")));
    }
};

RH_TEST(TstAcesso)
#include "tst_acesso.moc"
