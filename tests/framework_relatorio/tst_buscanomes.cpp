// The name pickers' search against the database: the index serves it.
#include "framework/relatorio/buscanomes.h"
#include "support/testdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace rh;

class TstBuscaNomes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The statement is prepared once and reused, so the plan that counts is the generic
    // one: the range on the name in the search collation is an index condition and the
    // rows come in the index's order (the search stops after the rows it shows).
    void searchIsServedByTheNameIndex_data()
    {
        QTest::addColumn<int>("fonte");
        QTest::addColumn<QString>("indice");
        QTest::newRow("servants") << int(buscanomes::Fonte::Servidores) << QStringLiteral("zent_usuarios_nome_busca");
        QTest::newRow("pensioners") << int(buscanomes::Fonte::Pensionistas)
                                    << QStringLiteral("rech_pensionistas_nome_busca");
    }
    void searchIsServedByTheNameIndex()
    {
        QFETCH(int, fonte);
        QFETCH(QString, indice);
        QString sql = buscanomes::sqlBusca(buscanomes::Fonte(fonte));
        sql.replace(QStringLiteral(":PREFIXO"), QStringLiteral("$1"));
        QSqlDatabase db = rhtest::database();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // On a tiny table a sequential scan is cheaper; what matters is that the index serves the search.
        QVERIFY(q.exec(QStringLiteral("SET LOCAL enable_seqscan = off")));
        // Likewise a sort of a row or two; a plain sort left in the plan would mean that the
        // index's order cannot give the names' order.
        QVERIFY(q.exec(QStringLiteral("SET LOCAL enable_sort = off")));
        QVERIFY(q.exec(QStringLiteral("SET LOCAL plan_cache_mode = force_generic_plan")));
        QVERIFY2(q.exec(QStringLiteral("PREPARE busca_teste(text) AS ") + sql), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("EXPLAIN EXECUTE busca_teste('jo')")), qPrintable(q.lastError().text()));
        QString plano;
        while (q.next())
            plano += q.value(0).toString() + QLatin1Char('\n');
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("ROLLBACK")));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DEALLOCATE busca_teste")));
        QVERIFY2(plano.contains(QStringLiteral("Index Scan using ") + indice), qPrintable(plano));
        QVERIFY2(plano.contains(QStringLiteral("Index Cond")), qPrintable(plano));
        // No sort of every match: at most an incremental one over the index's order.
        QVERIFY2(!plano.contains(QStringLiteral("\n  ->  Sort")) && !plano.contains(QStringLiteral("->  Sort  (")),
                 qPrintable(plano));
    }

    // The rule the program applies to the rows it offers itself.
    void foldingIgnoresCaseAndAccents_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<bool>("comeca");
        QTest::newRow("lower case") << QStringLiteral("TODOS OS SERVIDORES") << QStringLiteral("todos o") << true;
        QTest::newRow("accent") << QStringLiteral("JOÃO") << QStringLiteral("joao") << true;
        QTest::newRow("cedilla") << QStringLiteral("GONÇALVES") << QStringLiteral("gonc") << true;
        QTest::newRow("other letter") << QStringLiteral("TODOS OS SERVIDORES") << QStringLiteral("tu") << false;
        QTest::newRow("empty prefix") << QStringLiteral("ANA") << QString() << true;
    }
    void foldingIgnoresCaseAndAccents()
    {
        QFETCH(QString, texto);
        QFETCH(QString, prefixo);
        QTEST(buscanomes::comecaCom(texto, prefixo), "comeca");
    }
};

RH_TEST(TstBuscaNomes)
#include "tst_buscanomes.moc"
