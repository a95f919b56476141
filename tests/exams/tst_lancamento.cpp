// Enrolment of servants and procedures in a batch: the servant search, set-based
// enrolment that never adds a row twice, and removal with the servant's procedures.
#include "ambiente.h"
#include "exams/lancamento.h"

#include <QSqlQuery>

using namespace rh;
using namespace examtest;

namespace {

// Runs the lancamento functions on the fixture's own connection and then reads the tables back
// through a second one, asked for by the name observador, so a row counts only once it is visible
// outside the connection under test. The tests share one Ambiente, and init empties batches 20 and
// 21 before each of them, which is why exact row counts can be expected. The search is checked by
// the codes it finds, enrolment and removal by the numbers they return and the rows left behind.
// Several tests end by checking that no transaction stayed open.
QList<int> codigos(const QString &sql)
{
    QList<int> r;
    QSqlQuery q(rhtest::database(QStringLiteral("observador")));
    // A failed query gives a list holding -1, so it cannot pass for an empty result.
    if (!q.exec(sql))
        return {-1};
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

// The argument is all that follows FROM, so it may carry its own WHERE. A failed query comes out
// as -1, which no expected count can equal.
int conta(const QString &sql) { return codigos(QStringLiteral("SELECT count(*) FROM ") + sql).value(0); }

} // namespace

class TestLancamento : public QObject
{
    Q_OBJECT
    Ambiente env;

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    // Qt Test calls this before each test function and before each data row of pesquisa, so no
    // test sees the enrolments of another.
    void init()
    {
        env.inicia();
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA IN (20, 21)"));
        rhtest::exec(QStringLiteral("DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA IN (20, 21)"));
        // The two batches outlive the tests that use them, and the conflict clause lets this run
        // again when they are already there.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSAS (CODREMESSA, DESCRICAO, ANOREMESSA) VALUES "
                                    "(20, 'LANÇAMENTO', '2026'), (21, 'OUTRA', '2026') ON CONFLICT DO NOTHING"));
    }
    void cleanupTestCase() { env.termina(); }

    // In every row -1 stands for a criterion that is not set.
    void pesquisa_data()
    {
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QList<int>>("esperados");
        // Ages from the fixture's birth dates and today's date (1600 is inactive); each bound
        // sits exactly on one servant's age, so both bounds are seen to be included.
        const QDate hoje = QDate::currentDate();
        // Takes the difference in years and drops one while this year's birthday is still ahead.
        // Someone born on 31/12/1985 is 41 - 1 = 40 on 30/06/2026.
        auto idade = [&hoje](const QDate &nasc) {
            int anos = hoje.year() - nasc.year();
            if (hoje < nasc.addYears(anos))
                --anos;
            return anos;
        };
        const int a1234 = idade(QDate(1970, 2, 3)), a1300 = idade(QDate(1985, 12, 31)),
                  a1400 = idade(QDate(1990, 1, 1)), a1500 = idade(QDate(1960, 6, 15));
        QTest::newRow("todos, só ativos") << QString() << -1 << -1 << -1 << QList<int>{1234, 1300, 1400, 1500};
        QTest::newRow("feminino") << QStringLiteral("F") << -1 << -1 << -1 << QList<int>{1300, 1400};
        // The later birth date gives the lower bound. On 30/06/2026 the range is 40 to 56, which
        // leaves out 1400 at 36 and 1500 at 66.
        QTest::newRow("entre duas idades") << QString() << a1300 << a1234 << -1 << QList<int>{1234, 1300};
        QTest::newRow("só máximo") << QString() << -1 << a1400 << -1 << QList<int>{1400};
        QTest::newRow("só mínimo") << QString() << a1500 << -1 << -1 << QList<int>{1500};
        QTest::newRow("campus") << QString() << -1 << -1 << 2 << QList<int>{1300};
        // Both criteria must hold: 1300 is lost for the campus and 1400 for the sex.
        QTest::newRow("masculino no campus 1") << QStringLiteral("M") << -1 << -1 << 1 << QList<int>{1234, 1500};
    }
    void pesquisa()
    {
        QFETCH(QString, sexo);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QFETCH(int, unidade);
        QFETCH(QList<int>, esperados);
        lancamento::FiltroServidores f;
        f.sexo = sexo;
        // An unset bound leaves the filter's default in place, whereas the unit is handed over as
        // it is, -1 included.
        if (minimo >= 0)
            f.idadeMin = minimo;
        if (maximo >= 0)
            f.idadeMax = maximo;
        f.codUnidade = unidade;
        QVariantMap p;
        pg::Resultado q = env.dm->conexao().executa(lancamento::sqlPesquisaServidores(f, p), p);
        QList<int> achados;
        while (q.next())
            achados << q.value(QStringLiteral("CODUSUARIO")).toInt();
        // The expected lists are in ascending order of code, so the order of the search itself
        // plays no part.
        std::sort(achados.begin(), achados.end());
        QCOMPARE(achados, esperados);
    }

    void selecionaSemRepetir()
    {
        Conexao &c = env.dm->conexao();
        // The result is the number of rows added, not the number of servants chosen.
        QCOMPARE(lancamento::selecionaServidores(c, 20, {1234, 1300, 1400}), 3);
        // Three chosen, two of them already enrolled: one more row, no message.
        QCOMPARE(lancamento::selecionaServidores(c, 20, {1234, 1500, 1300}), 1);
        QCOMPARE(lancamento::selecionaServidores(c, 20, {1234, 1300, 1400, 1500}), 0);
        QCOMPARE(codigos(QStringLiteral("SELECT CODUSUARIO FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = 20 "
                                        "ORDER BY 1")),
                 (QList<int>{1234, 1300, 1400, 1500}));
        QVERIFY(!c.emTransacao());
    }

    void acrescentaSemRepetir()
    {
        Conexao &c = env.dm->conexao();
        // Procedures are added for the servants already enrolled in the batch, so the enrolment
        // has to come first.
        lancamento::selecionaServidores(c, 20, {1234, 1300, 1400, 1500});
        // Two servants already have one of the three procedures.
        rhtest::exec(QStringLiteral("INSERT INTO RECH_REMESSASPROCEDIMENTOS VALUES (20, 1234, 40301010), "
                                    "(20, 1300, 40301010)"));
        // 40302040 is given twice but counts once: 4 servants by 3 procedures make 12 rows, less
        // the 2 inserted above, so 10 are new.
        QCOMPARE(lancamento::acrescentaProcedimentos(c, 20, {40301010, 40302040, 10101012, 40302040}), 4 * 3 - 2);
        QCOMPARE(lancamento::acrescentaProcedimentos(c, 20, {40301010, 40302040, 10101012}), 0);
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20")), 12);
        QVERIFY(!c.emTransacao());
    }

    void umComandoPorClique()
    {
        // Work on the server does not grow with the number of servants or procedures.
        Conexao &c = env.dm->conexao();
        // The codes run from 100001 to 100500, clear of the fixture's servants used elsewhere in
        // these tests.
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NOME) SELECT 100000 + i, 'LOTE ' || i "
                                    "FROM generate_series(1, 500) i ON CONFLICT DO NOTHING"));
        QList<int> muitos;
        for (int i = 1; i <= 500; ++i)
            muitos << 100000 + i;
        // Only differences of the counter are compared. The cost of enrolling one servant is the
        // yardstick for enrolling 500 and for adding four procedures to all of them.
        const int c0 = c.contador();
        lancamento::selecionaServidores(c, 21, {1234});
        const int um = c.contador() - c0;
        const int c1 = c.contador();
        lancamento::selecionaServidores(c, 21, muitos);
        QCOMPARE(c.contador() - c1, um);
        const int c2 = c.contador();
        lancamento::acrescentaProcedimentos(c, 21, {40301010, 40302040, 10101012, 40311210});
        QCOMPARE(c.contador() - c2, um);
        // One servant and then 500 more were enrolled, so 501 by 4 gives 2004 rows.
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 21")), 501 * 4);
    }

    void excluiServidorLevaProcedimentos()
    {
        Conexao &c = env.dm->conexao();
        // Servant 1234 is in both batches and 1300 shares batch 20, so a removal that matched only
        // the batch or only the servant would show in the counts below.
        lancamento::selecionaServidores(c, 20, {1234, 1300});
        lancamento::selecionaServidores(c, 21, {1234});
        lancamento::acrescentaProcedimentos(c, 20, {40301010, 40302040});
        lancamento::acrescentaProcedimentos(c, 21, {40301010});
        lancamento::excluiServidor(c, 20, 1234);
        QCOMPARE(codigos(QStringLiteral("SELECT CODUSUARIO FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = 20")),
                 QList<int>{1300});
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20 AND CODUSUARIO = 1234")), 0);
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20 AND CODUSUARIO = 1300")), 2);
        // The same servant in another batch keeps everything.
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 21 AND CODUSUARIO = 1234")), 1);
        QVERIFY(!c.emTransacao());
    }

    void excluiProcedimentosDaRemessa()
    {
        Conexao &c = env.dm->conexao();
        lancamento::selecionaServidores(c, 20, {1234, 1300});
        lancamento::acrescentaProcedimentos(c, 20, {40301010, 40302040});
        // Two servants by two procedures make 4 rows. This takes away one pair and leaves 3, the
        // number that the removal of all then returns.
        lancamento::excluiProcedimento(c, 20, 1300, 40302040);
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20")), 3);
        QCOMPARE(lancamento::excluiTodosProcedimentos(c, 20), 3);
        // Emptying the batch of procedures keeps its servants enrolled.
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASSERVIDORES WHERE CODREMESSA = 20")), 2);
    }

    void falhaNaoDeixaNada()
    {
        // A servant code that does not exist is accepted by the table; a procedure that
        // does not exist is refused, and nothing of the click stays.
        Conexao &c = env.dm->conexao();
        lancamento::selecionaServidores(c, 20, {1234, 1300});
        // The first code is a valid one, so rows for it could have been stored before the second
        // was refused. The count of zero shows that they do not survive.
        QVERIFY_THROWS_EXCEPTION(std::exception, lancamento::acrescentaProcedimentos(c, 20, {40301010, 12345678}));
        QCOMPARE(conta(QStringLiteral("RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = 20")), 0);
        QVERIFY(!c.emTransacao());
    }
};

RH_TEST(TestLancamento)
#include "tst_lancamento.moc"
