// The remittance window's list read a page at a time: every row reachable with its
// value, a bounded number of pages held whatever the length, one wait per page, and
// a cursor that outlives the transactions run meanwhile.
#include "ambiente.h"
#include "exams/envioarquivoremessa.h"
#include "exams/linhaspaginadas.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

using namespace rh;
using namespace examtest;

namespace {
const QString kSql = QStringLiteral("SELECT g AS N, 'LINHA ' || g AS TEXTO, DATE '2024-02-29' + g AS DIA "
                                    "FROM generate_series(1, :TOTAL) g ORDER BY g");
} // namespace

class TestLinhasPaginadas : public QObject
{
    Q_OBJECT
    Ambiente env;

    std::unique_ptr<LinhasPaginadas> lista(int total, int pagina = 500, int guardadas = 4)
    {
        auto l = std::make_unique<LinhasPaginadas>(env.dm->conexao());
        l->setSql(kSql);
        l->setParam(S("TOTAL"), total);
        l->setColunas({{S("N"), S("Número")}, {S("TEXTO"), S("Texto")}, {S("DIA"), S("Dia")}});
        l->setTamanhoPagina(pagina);
        l->setPaginasGuardadas(guardadas);
        return l;
    }

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    void init() { env.inicia(); }
    void cleanupTestCase() { env.termina(); }

    void todaLinhaAlcancavel_data()
    {
        QTest::addColumn<int>("total");
        QTest::newRow("vazia") << 0;
        QTest::newRow("uma") << 1;
        QTest::newRow("uma página exata") << 500;
        QTest::newRow("uma a mais") << 501;
        QTest::newRow("milhares") << 30000;
    }
    void todaLinhaAlcancavel()
    {
        QFETCH(int, total);
        auto l = lista(total);
        Conexao &c = env.dm->conexao();
        const int idas = c.idas();
        l->open();
        // The cursor, the count and the first page: one wait.
        QCOMPARE(c.idas() - idas, 1);
        QCOMPARE(l->recordCount(), total);
        QCOMPARE(l->rowCount(), total);
        QCOMPARE(l->columnCount(), 3);
        QCOMPARE(l->headerData(1, Qt::Horizontal).toString(), S("Texto"));
        for (int linha : {0, 1, 499, 500, 501, total / 2, total - 2, total - 1}) {
            if (linha < 0 || linha >= total)
                continue;
            QCOMPARE(l->value(linha, S("N")).toInt(), linha + 1);
            QCOMPARE(l->data(l->index(linha, 1)).toString(), S("LINHA %1").arg(linha + 1));
            QCOMPARE(l->data(l->index(linha, 2)).toString(),
                     QDate(2024, 2, 29).addDays(linha + 1).toString(QStringLiteral("dd/MM/yyyy")));
            QVERIFY(l->paginasGuardadas() <= 4);
        }
        QVERIFY(!l->data(l->index(total, 0)).isValid());
        l->close();
        QCOMPARE(l->rowCount(), 0);
    }

    // Scrolling through the whole list holds a few pages, never the list; going back
    // reads an evicted page once more, and a held one not at all.
    void memoriaLimitada()
    {
        auto l = lista(20000, 500, 3);
        l->open();
        Conexao &c = env.dm->conexao();
        for (int linha = 0; linha < 20000; linha += 250) {
            QCOMPARE(l->value(linha, S("N")).toInt(), linha + 1);
            QVERIFY(l->paginasGuardadas() <= 3);
        }
        QCOMPARE(l->paginasLidas(), 40);
        int idas = c.idas();
        l->value(19999, S("N")); // held
        QCOMPARE(c.idas() - idas, 0);
        l->value(0, S("N")); // evicted long ago: one wait
        QCOMPARE(c.idas() - idas, 1);
    }

    // Transactions committed or rolled back after the list was opened leave it readable.
    void sobreviveATransacoes()
    {
        auto l = lista(5000);
        l->open();
        Conexao &c = env.dm->conexao();
        c.begin();
        c.executa(S("UPDATE RECH_REMESSAS SET NOMECONTATO = NOMECONTATO WHERE CODREMESSA = 10"));
        QCOMPARE(l->value(4999, S("N")).toInt(), 5000);
        c.rollback();
        QCOMPARE(l->value(2500, S("N")).toInt(), 2501);
        c.begin();
        c.executa(S("UPDATE RECH_REMESSAS SET NOMECONTATO = NOMECONTATO WHERE CODREMESSA = 10"));
        c.commit();
        QCOMPARE(l->value(10, S("N")).toInt(), 11);
        // Reopened with other values: the new rows.
        l->setParam(S("TOTAL"), 7);
        l->open();
        QCOMPARE(l->recordCount(), 7);
        QCOMPARE(l->value(6, S("TEXTO")).toString(), S("LINHA 7"));
    }

    // The window's grid: the rows of the batch with their titles and formats, the list
    // read again for another batch, nothing held of a batch once the window is closed.
    void gradeDaJanela()
    {
        auto *w = new TFormEnvioArquivoRemessa;
        w->show();
        w->cbAnoClick();
        QVERIFY(w->QryRemessas.locate(S("CODREMESSA"), 10));
        QCOMPARE(w->QryLinhas.recordCount(), 5);
        QTableView *g = w->grdServidores;
        QCOMPARE(g->model()->rowCount(), 5);
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), S("Matrícula"));
        QCOMPARE(g->model()->headerData(12, Qt::Horizontal).toString(), S("Cargo"));
        // Sorted by name: the first row is the servant of the accented name.
        QCOMPARE(g->model()->index(0, 1).data().toString(), S("JOÃO D'ÁVILA"));
        QCOMPARE(g->model()->index(0, 6).data().toString(), S("03/02/1970"));
        QCOMPARE(g->model()->index(0, 11).data().toString(), S("10101012"));
        QVERIFY(w->QryRemessas.locate(S("CODREMESSA"), 11));
        QCOMPARE(g->model()->rowCount(), 1);
        QVERIFY(w->QryRemessas.locate(S("CODREMESSA"), 12));
        QCOMPARE(g->model()->rowCount(), 0);
        delete w;
        // The cursor is closed with the window.
        QCOMPARE(env.dm->conexao().valor(S("SELECT count(*) FROM pg_cursors WHERE name LIKE 'rh_paginas_%'")).toInt(), 0);
    }
};

RH_TEST(TestLinhasPaginadas)
#include "tst_paginas.moc"
