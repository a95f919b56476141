// Rows streamed with COPY ... TO STDOUT on the connection: the same values as a plain
// read, values written in safely, one request, and a connection that stays usable
// (and a transaction that stays intact) whatever goes wrong part-way.
#include "data/conexao.h"
#include "data/dberro.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QTest>

#include <stdexcept>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

QSqlDatabase outra() { return rhtest::database(s("outra_copia")); }

struct Copiado
{
    QList<QStringList> linhas; // "<null>" for a null
    qint64 total = 0;
};

Copiado copia(Conexao &c, const QString &sql, const QVariantMap &params = {})
{
    Copiado r;
    r.total = c.copia(sql, params, [&](const LinhaCopia &l) {
        QStringList campos;
        for (int i = 0; i < l.campos(); ++i)
            campos << (l.nulo(i) ? s("<null>") : l.texto(i));
        r.linhas << campos;
    });
    return r;
}

} // namespace

class TstCopia : public QObject
{
    Q_OBJECT

    std::unique_ptr<Conexao> con;

private Q_SLOTS:
    void initTestCase()
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(rhtest::database(), s("copia"));
        QVERIFY(db.open());
        con = std::make_unique<Conexao>(db);
        con->setTentativas(2, 50);
        rhtest::exec(s("CREATE TABLE TCOPIA (ID integer PRIMARY KEY, TEXTO varchar(4000))"));
    }
    void init()
    {
        rhtest::exec(s("TRUNCATE TCOPIA"));
        QVERIFY(!con->emTransacao());
    }

    // Every value comes back as the plain read gives its text: escapes of the text form
    // undone, nulls told apart from empty texts and from the text "\N".
    void valoresComoNaLeitura_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("simples") << s("JOÃO D'ÁVILA");
        QTest::newRow("vazio") << s("");
        QTest::newRow("tabulação e quebras") << s("A\tB\nC\rD");
        QTest::newRow("barra invertida") << s("C:\\pasta\\N\\");
        QTest::newRow("o texto \\N") << s("\\N");
        QTest::newRow("controles") << s("\x01\x08\x0b\x0c\x7f");
        QTest::newRow("decomposto e fora do plano básico") << s("JOSE\u0301 \U0001F600");
        QTest::newRow("o mais longo da coluna") << QString(4000, u'ç');
        QTest::newRow("nulo") << QString();
    }
    void valoresComoNaLeitura()
    {
        QFETCH(QString, valor);
        con->executa(s("INSERT INTO TCOPIA VALUES (1, :t)"), {{s("t"), valor.isNull() ? QVariant() : valor}});
        const QString sql = s("SELECT ID, TEXTO, NULL::text AS N, '' AS V FROM TCOPIA ORDER BY ID");
        const Copiado r = copia(*con, sql);
        QCOMPARE(r.total, 1);
        QCOMPARE(r.linhas.size(), 1);
        pg::Resultado q = con->executa(sql);
        QVERIFY(q.next());
        const QStringList l = r.linhas.first();
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.at(0), s("1"));
        QCOMPARE(l.at(1), q.value(1).isNull() ? s("<null>") : q.value(1).toString());
        QCOMPARE(l.at(2), s("<null>"));
        QCOMPARE(l.at(3), s(""));
    }

    // COPY takes no parameters: the values are written in as literals, so a quote, a
    // backslash or a statement inside a value stays a value.
    void parametrosSoComoValores_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("aspas") << s("O'BRIEN");
        QTest::newRow("fim da consulta") << s("x'); DROP TABLE TCOPIA; --");
        QTest::newRow("barra e aspas") << s("\\' OR 1=1 --");
        QTest::newRow("dólar") << s("$1 $$ $2");
        QTest::newRow("dois pontos") << s(":t :n");
    }
    void parametrosSoComoValores()
    {
        QFETCH(QString, valor);
        con->executa(s("INSERT INTO TCOPIA VALUES (1, :t), (2, 'outro')"), {{s("t"), valor}});
        // ':n' and '$1' inside quoted text and comments are the statement's own text.
        const Copiado r = copia(*con,
                                s("SELECT ID, TEXTO, ':n' AS A, '$1' AS B /* :t $1 */ FROM TCOPIA "
                                  "WHERE TEXTO = :t AND ID = :n -- :t\n ORDER BY ID"),
                                {{s("t"), valor}, {s("n"), 1}});
        QCOMPARE(r.linhas.size(), 1);
        QCOMPARE(r.linhas.first(), (QStringList{s("1"), valor, s(":n"), s("$1")}));
        QCOMPARE(rhtest::scalar(s("SELECT count(*) FROM TCOPIA"), outra()).toInt(), 2);
        // A null value matches nothing, as a bound null does.
        QCOMPARE(copia(*con, s("SELECT ID FROM TCOPIA WHERE TEXTO = :t"), {{s("t"), QVariant()}}).total, 0);
    }

    // Many rows in one request, in their order, none held back.
    void muitasLinhasUmaIda()
    {
        const int idas = con->idas();
        qint64 soma = 0, esperado = 0;
        int anterior = 0;
        bool ordem = true;
        const qint64 n = con->copia(s("SELECT g, repeat('x', g % 50) FROM generate_series(1, :n) g ORDER BY g"),
                                    {{s("n"), 50000}}, [&](const LinhaCopia &l) {
                                        const int g = l.bytes(0).toInt();
                                        ordem = ordem && g == anterior + 1 && l.bytes(1).size() == g % 50;
                                        anterior = g;
                                        soma += g;
                                    });
        for (int i = 1; i <= 50000; ++i)
            esperado += i;
        QCOMPARE(n, 50000);
        QVERIFY(ordem);
        QCOMPARE(soma, esperado);
        QCOMPARE(con->idas() - idas, 1);
    }

    // A refusal from the server part-way inside an edit: reported, and the edit goes on
    // with what it held, and can be saved.
    void recusaDoServidorDentroDeUmaEdicao()
    {
        con->begin();
        con->executa(s("INSERT INTO TCOPIA VALUES (1, 'ANTES')"));
        int lidas = 0;
        try {
            con->copia(s("SELECT 1 / (5000 - g) FROM generate_series(1, 10000) g"), {},
                       [&](const LinhaCopia &) { ++lidas; });
            QFAIL("division by zero must be refused");
        } catch (const DbError &e) {
            QVERIFY(!e.perdida());
            QVERIFY2(e.texto().contains(s("zero")), qPrintable(e.texto()));
        }
        QVERIFY(con->emTransacao());
        con->executa(s("INSERT INTO TCOPIA VALUES (2, 'DEPOIS')"));
        con->commit();
        QCOMPARE(rhtest::scalar(s("SELECT count(*) FROM TCOPIA"), outra()).toInt(), 2);
    }

    // The reader gives up part-way (a full disk, say): its own exception comes out, the
    // server stops sending at once, and the connection and the edit are as they were.
    void leitorDesisteNoMeio_data()
    {
        QTest::addColumn<bool>("emTransacao");
        QTest::newRow("fora de transação") << false;
        QTest::newRow("dentro de uma edição") << true;
    }
    void leitorDesisteNoMeio()
    {
        QFETCH(bool, emTransacao);
        if (emTransacao) {
            con->begin();
            con->executa(s("INSERT INTO TCOPIA VALUES (1, 'ANTES')"));
        }
        int lidas = 0;
        QElapsedTimer t;
        t.start();
        try {
            // Two gigabytes if they were all sent: only the cancellation ends it in time.
            con->copia(s("SELECT g, repeat('x', 1000) FROM generate_series(1, 2000000) g"),
                       {}, [&](const LinhaCopia &) {
                           if (++lidas == 50)
                               throw std::runtime_error("disco cheio");
                       });
            QFAIL("the reader's exception must come out");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("disco cheio"));
        }
        QCOMPARE(lidas, 50);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(con->emTransacao(), emTransacao);
        QCOMPARE(con->valor(s("SELECT 41 + 1")).toInt(), 42);
        if (emTransacao) {
            con->executa(s("INSERT INTO TCOPIA VALUES (2, 'DEPOIS')"));
            con->commit();
            QCOMPARE(rhtest::scalar(s("SELECT count(*) FROM TCOPIA"), outra()).toInt(), 2);
        }
    }

    // A transaction's BEGIN held back travels with the copy: the copy sees the
    // transaction's own writes, and a rollback takes them away.
    void transacaoComecaComACopia()
    {
        con->begin();
        con->executa(s("INSERT INTO TCOPIA VALUES (7, 'MINHA')"));
        const Copiado r = copia(*con, s("SELECT ID FROM TCOPIA"));
        QCOMPARE(r.linhas, (QList<QStringList>{{s("7")}}));
        QCOMPARE(rhtest::scalar(s("SELECT count(*) FROM TCOPIA"), outra()).toInt(), 0);
        con->rollback();
        QCOMPARE(con->valor(s("SELECT count(*) FROM TCOPIA")).toInt(), 0);
        // A transaction whose first statement is the copy.
        con->begin();
        QCOMPARE(copia(*con, s("SELECT txid_current_if_assigned() IS NULL")).linhas.first().first(), s("t"));
        con->executa(s("INSERT INTO TCOPIA VALUES (8, 'X')"));
        const QString xid = con->valor(s("SELECT txid_current()::text")).toString();
        QCOMPARE(copia(*con, s("SELECT txid_current()::text")).linhas.first().first(), xid);
        con->rollback();
    }

    // A session the server ended: the copy says the connection was lost, and the next
    // statement runs on a new one.
    void sessaoPerdida()
    {
        const int pid = con->valor(s("SELECT pg_backend_pid()")).toInt();
        rhtest::exec(s("SELECT pg_terminate_backend(%1)").arg(pid), outra());
        for (int i = 0; i < 100 && rhtest::scalar(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid),
                                                  outra())
                                           .toInt() > 0;
             ++i)
            QTest::qWait(20);
        bool perdida = false;
        try {
            copia(*con, s("SELECT 1"));
        } catch (const DbError &e) {
            perdida = e.perdida();
        }
        QVERIFY(perdida);
        QCOMPARE(copia(*con, s("SELECT 2")).linhas.first().first(), s("2"));
    }

    void cleanupTestCase()
    {
        con.reset();
        rhtest::exec(s("DROP TABLE TCOPIA"));
    }
};

RH_TEST(TstCopia)
#include "tst_copia.moc"
