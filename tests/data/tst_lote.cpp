// Statements sent in one flight, the transaction's BEGIN held back until it has
// something to carry, and reads asked ahead: fewer waits on a campus link, and
// never a different outcome for the user.
#include "data/conexao.h"
#include "data/dataset.h"
#include "data/dberro.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

QSqlDatabase outra() { return rhtest::database(s("outra_lote")); }

int linhas(const QString &nome)
{
    return rhtest::scalar(s("SELECT count(*) FROM TLOTE WHERE NOME = '%1'").arg(nome), outra()).toInt();
}

void terminaSessao(Conexao &c)
{
    const int pid = c.valor(s("SELECT pg_backend_pid()")).toInt();
    rhtest::exec(s("SELECT pg_terminate_backend(%1)").arg(pid), outra());
    for (int i = 0; i < 100; ++i) {
        if (rhtest::scalar(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid), outra()).toInt() == 0)
            return;
        QTest::qWait(20);
    }
}

} // namespace

class TstLote : public QObject
{
    Q_OBJECT

    std::unique_ptr<Conexao> con;

    // A connection of its own: nothing prepared, no table known (the cache is cold).
    std::unique_ptr<Conexao> conexaoNova(const QString &nome)
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(rhtest::database(), nome);
        if (!db.open())
            qFatal("no connection");
        auto c = std::make_unique<Conexao>(db);
        c->setTentativas(2, 50);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        con = conexaoNova(s("lote"));
        rhtest::exec(s("CREATE TABLE TLOTE (ID integer PRIMARY KEY, NOME varchar(20) NOT NULL)"));
    }
    void init()
    {
        rhtest::exec(s("TRUNCATE TLOTE"));
        QVERIFY(!con->emTransacao());
    }

    void aBatchReturnsEachResultInOrderInOneFlight()
    {
        auto c = conexaoNova(s("lote_ordem"));
        const int idas = c->idas();
        const std::vector<pg::Resultado> r =
            c->executaLote({{s("SELECT :a::int + 1"), {{s("a"), 1}}},
                            {s("SELECT upper(:t)"), {{s("t"), s("dois")}}},
                            {s("SELECT generate_series(1, :n)"), {{s("n"), 3}}}});
        // Three statements prepared and run on a fresh session: one wait.
        QCOMPARE(c->idas() - idas, 1);
        QCOMPARE(int(r.size()), 3);
        auto primeiro = r[0];
        QVERIFY(primeiro.next());
        QCOMPARE(primeiro.value(0).toInt(), 2);
        auto segundo = r[1];
        QVERIFY(segundo.next());
        QCOMPARE(segundo.value(0).toString(), s("DOIS"));
        QCOMPARE(r[2].size(), 3);
        // The same statements again: prepared already, still one wait.
        c->executaLote({{s("SELECT :a::int + 1"), {{s("a"), 5}}}, {s("SELECT upper(:t)"), {{s("t"), s("x")}}}});
        QCOMPARE(c->idas() - idas, 2);
    }

    void aSingleStatementIsOneWaitEvenTheFirstTime()
    {
        auto c = conexaoNova(s("lote_um"));
        int idas = c->idas();
        c->executa(s("INSERT INTO TLOTE VALUES (:id, :n)"), {{s("id"), 1}, {s("n"), s("PRIMEIRA")}});
        QCOMPARE(c->idas() - idas, 1);
        // Inside a transaction: BEGIN, the statement's savepoint and the statement travel together.
        idas = c->idas();
        c->begin();
        c->executa(s("INSERT INTO TLOTE VALUES (:id, :n)"), {{s("id"), 2}, {s("n"), s("SEGUNDA")}});
        c->commit();
        QCOMPARE(c->idas() - idas, 2);
        QCOMPARE(linhas(s("SEGUNDA")), 1);
    }

    void aRefusedStatementInABatchKeepsNoneOfItsWrites_data()
    {
        QTest::addColumn<bool>("emTransacao");
        QTest::newRow("outside a transaction") << false;
        QTest::newRow("inside an edit") << true;
    }
    void aRefusedStatementInABatchKeepsNoneOfItsWrites()
    {
        QFETCH(bool, emTransacao);
        if (emTransacao) {
            con->begin();
            con->executa(s("INSERT INTO TLOTE VALUES (1, 'ANTES')"));
        }
        try {
            con->executaLote({{s("INSERT INTO TLOTE VALUES (2, 'LOTE')"), {}},
                              {s("INSERT INTO TLOTE VALUES (3, NULL)"), {}},
                              {s("INSERT INTO TLOTE VALUES (4, 'DEPOIS')"), {}}});
            QFAIL("the NULL name must be refused");
        } catch (const DbError &e) {
            QVERIFY(!e.perdida());
            // The refusal in Portuguese, naming the column; the server's own text kept beside it.
            QCOMPARE(e.texto(), s("O campo NOME é de preenchimento obrigatório."));
            QVERIFY2(e.textoServidor().contains(s("nome")), qPrintable(e.textoServidor()));
        }
        if (emTransacao) {
            // The edit goes on with what it had before the batch, and can still be saved.
            QVERIFY(con->emTransacao());
            con->executa(s("INSERT INTO TLOTE VALUES (5, 'FIM')"));
            con->commit();
            QCOMPARE(linhas(s("ANTES")), 1);
            QCOMPARE(linhas(s("FIM")), 1);
        }
        QCOMPARE(linhas(s("LOTE")), 0);
        QCOMPARE(linhas(s("DEPOIS")), 0);
    }

    void aTransactionWithNothingInItSendsNothing()
    {
        const int comandos = con->contador();
        const int idas = con->idas();
        con->begin();
        QVERIFY(con->emTransacao());
        con->commit();
        con->begin();
        {
            TransacaoGuard g(*con); // a savepoint under which nothing ran
            g.rollback();
        }
        con->rollback();
        QCOMPARE(con->contador(), comandos);
        QCOMPARE(con->idas(), idas);
    }

    void guardsHeldBackStillUndoWhatTheyCovered()
    {
        con->begin();
        con->executa(s("INSERT INTO TLOTE VALUES (1, 'FORA')"));
        {
            TransacaoGuard g(*con);
            con->executa(s("INSERT INTO TLOTE VALUES (2, 'DENTRO')"));
            g.rollback();
        }
        {
            TransacaoGuard g(*con);
            con->executa(s("INSERT INTO TLOTE VALUES (3, 'GUARDADA')"));
            g.commit();
        }
        // What this session sees before the commit: the rolled-back row is gone.
        QCOMPARE(con->valor(s("SELECT count(*) FROM TLOTE")).toInt(), 2);
        con->commit();
        QCOMPARE(linhas(s("FORA")), 1);
        QCOMPARE(linhas(s("DENTRO")), 0);
        QCOMPARE(linhas(s("GUARDADA")), 1);
    }

    void qtStatementsRunInsideTheTransactionTheProgramBegan()
    {
        con->begin();
        // Nothing travelled yet; a statement through Qt's handle must still be inside it.
        QSqlQuery q(con->db());
        QVERIFY(q.exec(s("INSERT INTO TLOTE VALUES (7, 'PELO QT')")));
        QCOMPARE(linhas(s("PELO QT")), 0);
        con->rollback();
        QCOMPARE(linhas(s("PELO QT")), 0);
        QCOMPARE(con->valor(s("SELECT count(*) FROM TLOTE")).toInt(), 0);
    }

    void aSessionLostBeforeTheTransactionSentAnythingCostsTheUserNothing()
    {
        auto c = conexaoNova(s("lote_queda"));
        const int pid = c->valor(s("SELECT pg_backend_pid()")).toInt();
        const int geracao = c->geracao();
        c->begin();
        c->NivelTransacao = 1;
        // The server ends the session while the edit has sent nothing yet.
        rhtest::exec(s("SELECT pg_terminate_backend(%1)").arg(pid), outra());
        for (int i = 0; i < 100; ++i) {
            if (rhtest::scalar(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid), outra()).toInt() == 0)
                break;
            QTest::qWait(20);
        }
        c->executa(s("INSERT INTO TLOTE VALUES (8, 'APOS A QUEDA')"));
        // Same transaction, same level, same generation: the window's edit is intact.
        QVERIFY(c->emTransacao());
        QCOMPARE(c->NivelTransacao, 1);
        QCOMPARE(c->geracao(), geracao);
        c->commit();
        QCOMPARE(linhas(s("APOS A QUEDA")), 1);
    }

    void aSessionLostWithWorkOfTheTransactionOnItIsReported()
    {
        auto c = conexaoNova(s("lote_queda2"));
        c->begin();
        c->executa(s("INSERT INTO TLOTE VALUES (9, 'PERDIDA')"));
        terminaSessao(*c); // its read goes inside the transaction: nothing new
        try {
            c->executa(s("INSERT INTO TLOTE VALUES (10, 'DEPOIS DA QUEDA')"));
            QFAIL("the lost transaction must be reported");
        } catch (const DbError &e) {
            QVERIFY(e.perdida());
        }
        c->garanteSessao();
        QVERIFY(!c->emTransacao());
        QCOMPARE(linhas(s("PERDIDA")), 0);
        QCOMPARE(linhas(s("DEPOIS DA QUEDA")), 0);
    }

    void readsAskedAheadAreServedOnceAndNeverAfterAWrite()
    {
        auto c = conexaoNova(s("lote_antes"));
        c->executa(s("INSERT INTO TLOTE VALUES (1, 'UM')"));
        const QString sql = s("SELECT NOME FROM TLOTE WHERE ID = :ID");
        {
            Antecipacao a(*c, {{sql, {{s("ID"), 1}}}, {sql, {{s("ID"), 2}}}});
            const int idas = c->idas();
            QCOMPARE(c->valor(sql, {{s("ID"), 1}}).toString(), s("UM"));
            QVERIFY(c->valor(sql, {{s("ID"), 2}}).isNull());
            QCOMPARE(c->idas(), idas); // both answered from what was read ahead
            // Read again: asked anew (served once only).
            QCOMPARE(c->valor(sql, {{s("ID"), 1}}).toString(), s("UM"));
            QCOMPARE(c->idas(), idas + 1);
        }
        {
            Antecipacao a(*c, {{sql, {{s("ID"), 1}}}});
            c->executa(s("UPDATE TLOTE SET NOME = 'MUDOU' WHERE ID = 1"));
            QCOMPARE(c->valor(sql, {{s("ID"), 1}}).toString(), s("MUDOU"));
        }
        {
            Antecipacao a(*c, {{sql, {{s("ID"), 1}}}});
            // Another user changes it; the read ahead was forgotten at the end of the action.
        }
        QSqlQuery q(outra());
        QVERIFY(q.exec(s("UPDATE TLOTE SET NOME = 'OUTRO' WHERE ID = 1")));
        QCOMPARE(c->valor(sql, {{s("ID"), 1}}).toString(), s("OUTRO"));
    }

    void aDataSetLearnsItsTableInTheFlightThatOpensIt()
    {
        auto c = conexaoNova(s("lote_tabela"));
        c->executa(s("INSERT INTO TLOTE VALUES (1, 'UM')"));
        DataSet ds(*c);
        ds.setSql(s("SELECT * FROM TLOTE ORDER BY ID"));
        ds.setUpdateTarget(s("TLOTE"), {s("ID")});
        int idas = c->idas();
        ds.open();
        QCOMPARE(c->idas() - idas, 1);
        // Saving needs no look-up of the table's columns any more: BEGIN, UPDATE, COMMIT.
        idas = c->idas();
        c->begin();
        ds.edit();
        ds.setValue(s("NOME"), s("DOIS"));
        ds.post();
        c->commit();
        QCOMPARE(c->idas() - idas, 2);
        QCOMPARE(linhas(s("DOIS")), 1);
    }
};

RH_TEST(TstLote)

#include "tst_lote.moc"
