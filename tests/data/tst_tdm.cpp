#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;

class TstTdm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unreachableServerNamesWhatToFix_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::newRow("closed port") << QStringLiteral("127.0.0.1") << 1 << QStringLiteral("rhdesk");
        QTest::newRow("no such database") << rhtest::host() << rhtest::port() << QStringLiteral("nao_existe");
    }
    void unreachableServerNamesWhatToFix()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        ParametrosConexao p;
        p.host = host;
        p.port = port;
        p.database = database;
        p.user = rhtest::user();
        p.connectTimeout = 2;
        try {
            abreConexao(p, QStringLiteral("falha"));
            QFAIL("connected");
        } catch (const DbError &e) {
            QVERIFY2(e.texto().contains(host), qPrintable(e.texto()));
            QVERIFY(e.texto().contains(database));
            QVERIFY(e.texto().contains(QStringLiteral("DB_HOST")));
        }
    }

    void connectionCarriesSessionSettings()
    {
        ParametrosConexao p;
        p.host = rhtest::host();
        p.port = rhtest::port();
        p.database = rhtest::databaseName();
        p.user = rhtest::user();
        p.timezone = QStringLiteral("America/Manaus");
        QSqlDatabase db = abreConexao(p, QStringLiteral("sessao"));
        Conexao c(db);
        QCOMPARE(c.valor(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("1min"));
        QCOMPARE(c.valor(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("10s"));
        QCOMPARE(c.valor(QStringLiteral("SHOW TimeZone")).toString(), QStringLiteral("America/Manaus"));
    }

    void serverClock()
    {
        TDM dm(rhtest::database());
        const QDateTime agora = dm.agora();
        QVERIFY(agora.isValid());
        QCOMPARE(dm.Data.value(QStringLiteral("YYYY")).toInt(), agora.date().year());
        QCOMPARE(dm.Data.value(QStringLiteral("MM")).toInt(), agora.date().month());
        QCOMPARE(dm.Data.value(QStringLiteral("MES")).toString().size(), 9);
        const int h12 = dm.Data.value(QStringLiteral("HH")).toInt();
        QVERIFY(h12 >= 1 && h12 <= 12);
    }
};
RH_TEST(TstTdm)
#include "tst_tdm.moc"
