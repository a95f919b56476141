// The data pipe: rows streamed through a server-side cursor.
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace rh::report;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
}

// The row sources are tested against a real PostgreSQL server: text goes in as SQL with named or
// positional parameters, and rows come back one at a time through fetch() until it returns false.
// One Row object is reused for a whole walk, so a value has to be read before the next fetch.
class TstRowSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cursorStreamsEveryRowInOrderAcrossBatches_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("batch");
        QTest::newRow("several batches, last short") << 2500 << 1000;
        // 2000 rows in batches of 1000 leave no short batch to mark the end of the data.
        QTest::newRow("exact multiple of the batch") << 2000 << 1000;
        QTest::newRow("empty") << 0 << 1000;
        QTest::newRow("batch of one") << 3 << 1;
    }
    void cursorStreamsEveryRowInOrderAcrossBatches()
    {
        QFETCH(int, rows);
        QFETCH(int, batch);
        SqlCursorSource src(rhtest::database(),
                            S("SELECT g AS n, 'nome ' || g AS nome FROM generate_series(1, :total) g ORDER BY g"),
                            {{S("total"), rows}}, {}, batch);
        Row row;
        int expected = 1;
        while (src.fetch(row)) {
            // The query names the column n and the test asks for N: looking up a row by name
            // ignores case.
            QCOMPARE(row.value(S("N")).toInt(), expected);
            QCOMPARE(row.value(S("nome")).toString(), S("nome %1").arg(expected));
            ++expected;
        }
        // The counter starts at 1 and ends one past the last row, so 2500 rows leave it at 2501
        // and an empty result leaves it at 1.
        QCOMPARE(expected - 1, rows);
        // Fetching again after the end has to keep answering false, not fail or start over.
        QVERIFY(!src.fetch(row));
        // The cursor is closed once exhausted.
        QCOMPARE(rhtest::scalar(S("SELECT count(*) FROM pg_cursors WHERE name LIKE 'rh_report_cursor_%'")).toInt(), 0);
    }

    void parametersAreLiteralsNotCode()
    {
        // A temporary table belongs to the session that created it, so these statements and the
        // sources below must share one connection.
        rhtest::exec(S("CREATE TEMP TABLE pessoas (nome text, nasc date)"));
        rhtest::exec(S("INSERT INTO pessoas VALUES ('D''ÁVILA', '1980-02-29'), ('X', '1990-01-01'), ('%', NULL)"));
        // Pasted in raw, the second value would turn the condition into one that is true for each
        // name. As a literal it matches no row, and % matches just the row that holds that
        // character.
        const QList<QPair<QVariantMap, QStringList>> cases = {
            {{{S("n"), S("D'ÁVILA")}}, {S("D'ÁVILA")}},
            {{{S("n"), S("' OR ''='")}}, {}},
            {{{S("n"), S("%")}}, {S("%")}},
        };
        for (const auto &[params, expected] : cases) {
            SqlCursorSource src(rhtest::database(), S("SELECT nome FROM pessoas WHERE nome = :n ORDER BY nome"), params);
            QStringList got;
            Row row;
            while (src.fetch(row))
                got << row.value(0).toString();
            QCOMPARE(got, expected);
        }
        // The ? is filled from the positional list. The :nao after the dashes has no value in the
        // map, so reading it as a parameter would throw.
        SqlCursorSource byDate(rhtest::database(), S("SELECT nome FROM pessoas WHERE nasc = ? -- :nao\n"), {},
                               {QDate(1980, 2, 29)});
        Row row;
        QVERIFY(byDate.fetch(row));
        QCOMPARE(row.value(S("NOME")).toString(), S("D'ÁVILA"));
    }

    void inlineDatesCarryNoZone()
    {
        // A day without local midnight and a wall-clock time go as written, with no zone.
        QCOMPARE(inlineParameters(rhtest::database(), S("SELECT :d, :t"),
                                  {{S("d"), QDate(1985, 11, 2)},
                                   {S("t"), QDateTime(QDate(2018, 11, 4), QTime(0, 0), Qt::UTC)}},
                                  {}),
                 S("SELECT '1985-11-02', '2018-11-04 00:00:00'"));
    }

    void inlineParametersSkipsQuotesCommentsAndCasts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The second colon of the cast must not start a parameter called int.
        QTest::newRow("cast") << S("SELECT :a::int") << S("SELECT 7::int");
        QTest::newRow("quoted colon") << S("SELECT ':a', :a") << S("SELECT ':a', 7");
        // :A is filled from the value given as a, while the same name inside the comment stays as
        // written.
        QTest::newRow("block comment") << S("SELECT 1 /* AND X = :a */ WHERE y = :A") << S("SELECT 1 /* AND X = :a */ WHERE y = 7");
        QTest::newRow("line comment") << S("SELECT :a -- :zz\n") << S("SELECT 7 -- :zz\n");
        QTest::newRow("identifier") << S("SELECT \"a:b\" FROM t") << S("SELECT \"a:b\" FROM t");
    }
    void inlineParametersSkipsQuotesCommentsAndCasts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(inlineParameters(rhtest::database(), sql, {{S("a"), 7}}, {}), expected);
    }

    void missingParameterAndServerErrorsThrow()
    {
        QVERIFY_THROWS_EXCEPTION(DataError, inlineParameters(rhtest::database(), S("SELECT :x"), {}, {}));
        // Construction sits outside the try block: a bad statement is expected to show itself at
        // the first fetch.
        SqlCursorSource bad(rhtest::database(), S("SELECT * FROM tabela_que_nao_existe"));
        Row row;
        try {
            bad.fetch(row);
            QFAIL("no error");
        } catch (const DataError &e) {
            QVERIFY(e.message().contains(S("tabela_que_nao_existe")));
        }
    }

    void reportRendersFromCursor()
    {
        Report r;
        r.page = PageSetup::a4();
        r.detail.heightMm = 5;
        r.detail.add(Element::data({0, 0, 40, 5}, S("NOME")));
        r.summary.heightMm = 5;
        r.summary.add(Element::sum({0, 0, 40, 5}, S("N")));
        SqlCursorSource src(rhtest::database(), S("SELECT g AS n, 'n' || g AS nome FROM generate_series(1, 1500) g"));
        const RenderedDocument doc = r.render(src);
        const QStringList t = doc.texts();
        // 1500 detail lines and one summary make 1501 texts, and the sum of 1 to 1500 is 1500 *
        // 1501 / 2 = 1125750.
        QCOMPARE(t.size(), 1501);
        QCOMPARE(t.at(1499), S("n1500"));
        QCOMPARE(t.last(), S("1125750"));
    }

    void queryAlreadyRunIsWalkedFromItsFirstRow()
    {
        QSqlQuery q(rhtest::database());
        QVERIFY(q.exec(S("SELECT 'a' AS x UNION ALL SELECT 'b'")));
        // The query now stands on 'a'. A source that merely went on from there would return just
        // 'b'.
        q.next(); // a caller may have moved it already
        SqlQuerySource src(q);
        Row row;
        QStringList got;
        while (src.fetch(row))
            got << row.value(S("X")).toString();
        QCOMPARE(got, (QStringList{S("a"), S("b")}));
    }
};
RH_TEST(TstRowSource)
#include "tst_rowsource.moc"
