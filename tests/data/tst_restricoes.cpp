// Two sessions locking two rows in opposite orders: the server ends one transaction for a
// deadlock. When that transaction is the program's own it is rolled back and run once more
// (the user sees nothing); inside another window's transaction it is reported once, in
// Portuguese, and the outer work goes on.
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/restricoes.h"
#include "support/testdb.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace rh;

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QByteArray conninfo()
{
    return QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
        .arg(rhtest::host())
        .arg(rhtest::port())
        .arg(rhtest::user(), rhtest::databaseName())
        .toUtf8();
}
} // namespace

class TstRestricoes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        rhtest::exec(s("CREATE TABLE TTRAVA (ID integer PRIMARY KEY, V integer)"));
        rhtest::exec(s("INSERT INTO TTRAVA VALUES (1, 0), (2, 0)"));
    }

    void deadlock_data()
    {
        QTest::addColumn<bool>("aninhada");
        QTest::newRow("the program's own transaction: retried") << false;
        QTest::newRow("inside another window's transaction: reported") << true;
    }
    void deadlock()
    {
        QFETCH(bool, aninhada);
        rhtest::exec(s("UPDATE TTRAVA SET V = 0"));
        Conexao a, b;
        QString erro;
        QVERIFY2(a.conecta(conninfo(), &erro), qPrintable(erro));
        QVERIFY2(b.conecta(conninfo(), &erro), qPrintable(erro));
        // This session finds the deadlock first, so it is the one the server ends.
        a.executaDireto(s("SET deadlock_timeout = '100ms'"));
        b.executaDireto(s("SET deadlock_timeout = '10s'"));
        std::atomic<bool> bTem2{false}, aTem1{false};
        std::thread outro([&] {
            b.begin();
            b.executa(s("UPDATE TTRAVA SET V = V + 10 WHERE ID = 2"));
            bTem2 = true;
            while (!aTem1)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            try {
                b.executa(s("UPDATE TTRAVA SET V = V + 10 WHERE ID = 1")); // waits for a
                b.commit();
            } catch (...) {
                b.rollback();
            }
        });
        if (aninhada) {
            a.begin();
            a.executa(s("INSERT INTO TTRAVA VALUES (3, 0)"));
        }
        int tentativas = 0, desfeitas = 0;
        QString mensagem;
        try {
            restricoes::transacaoRepetivel(
                a,
                [&] {
                    ++tentativas;
                    a.executa(s("UPDATE TTRAVA SET V = V + 1 WHERE ID = 1"));
                    if (tentativas == 1) {
                        while (!bTem2)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        aTem1 = true;
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    }
                    a.executa(s("UPDATE TTRAVA SET V = V + 1 WHERE ID = 2"));
                },
                [&] { ++desfeitas; });
        } catch (const DbError &e) {
            mensagem = e.texto();
        }
        if (aninhada) {
            // The other session waits for the outer transaction (the server keeps a row locked
            // in a savepoint for whoever already waits on it until the whole transaction ends).
            QVERIFY(a.emTransacao());
            a.commit();
        }
        outro.join();
        if (!aninhada) {
            QCOMPARE(tentativas, 2);
            QCOMPARE(desfeitas, 1);
            QCOMPARE(mensagem, QString());
            // Both changes stay: the other session's and the repeated one.
            QCOMPARE(rhtest::scalar(s("SELECT string_agg(V::text, ',' ORDER BY ID) FROM TTRAVA")).toString(),
                     s("11,11"));
        } else {
            QCOMPARE(tentativas, 1);
            QCOMPARE(desfeitas, 0);
            QCOMPARE(mensagem, restricoes::textoConcorrencia());
            // The outer transaction went on and kept what it did before; the attempt left nothing.
            QCOMPARE(rhtest::scalar(s("SELECT string_agg(V::text, ',' ORDER BY ID) FROM TTRAVA")).toString(),
                     s("10,10,0"));
            rhtest::exec(s("DELETE FROM TTRAVA WHERE ID = 3"));
        }
    }

    // Rules without a sentence of their own still get one of their kind, never the server's text.
    void frasesPorTipo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("frase");
        QTest::newRow("unique") << s("23505") << s("INSERT") << s("Já existe um registro com estes dados.");
        QTest::newRow("missing reference") << s("23503") << s("INSERT")
                                           << s("O registro faz referência a um cadastro que não existe.");
        QTest::newRow("still referenced") << s("23503") << s("DELETE FROM X")
                                          << s("O registro não pode ser excluído: há outros registros que dependem dele.");
        QTest::newRow("lock time-out") << s("55P03") << s("UPDATE") << restricoes::textoBloqueio();
        QTest::newRow("serialization") << s("40001") << s("UPDATE") << restricoes::textoConcorrencia();
        QTest::newRow("not a refusal") << s("42P01") << s("SELECT") << QString();
    }
    void frasesPorTipo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, sql);
        QFETCH(QString, frase);
        QCOMPARE(restricoes::textoDoErro(codigo, s("sem_frase"), QString(), sql), frase);
    }
};

RH_TEST(TstRestricoes)
#include "tst_restricoes.moc"
