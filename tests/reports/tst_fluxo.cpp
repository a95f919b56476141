// Reports printed from the report windows with their rows streamed from the server
// through a cursor: the same document as the whole result gave, every profile's
// restriction kept, and the connection left as it was found whatever happens.
#include "data/cursor.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "reports/tetiquetas.h"
#include "reports/trelcadservidores.h"
#include "reports/trelcargahoraria.h"
#include "reports/treldeclaracao.h"
#include "reports/treldepend.h"
#include "reports/trelescolaridade.h"
#include "reports/trelformacao.h"
#include "reports/trelidadeservidor.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// Checks that reports and exports whose rows come through CursorLinhas equal those made from the
// whole result, and that the connection is left clean. The first tests use the cursor alone:
// batches, rewinding, bound values and failures. The others build a window with janela, run it
// with setLinhasEmFluxo off and on, and compare the previews or files recorded by the scripted
// dialogs. The tests share one connection, held by dm, and the rows inserted by initTestCase; init
// resets the session before each test and cleanup verifies afterwards that no cursor or
// transaction is left.
QString S(const char *s) { return QString::fromUtf8(s); }

// Servants of the north campus (91) and of the south one (92).
const QStringList norte{S("ANA LIMA"), S("CARLA DIAS"), S("ZULMIRA PRADO"), S("OTÁVIO D'ÁVILA")};
const QStringList sul{S("BRUNO COSTA"), S("DANIEL ROCHA")};

// The texts of every page, page by page (the clock's own texts left out: two
// printings a second apart are the same list).
QList<QStringList> paginas(const RenderedDocument &doc)
{
    // Anchored at both ends, so only a text that is nothing but a time is dropped: "14:05" and
    // "14:05:09" go, while a time inside a longer text stays and is compared.
    static const QRegularExpression hora(S("^\\d\\d:\\d\\d(:\\d\\d)?$"));
    QList<QStringList> r;
    // Texts are kept in one list per page, so a row that moves to another page counts as a
    // difference even when the whole sequence of texts is the same.
    for (const Page &p : doc.pages) {
        QStringList t = p.texts();
        t.removeIf([](const QString &x) { return hora.match(x).hasMatch(); });
        r << t;
    }
    return r;
}

// pg_cursors lists the cursors of the session that asks, so this has to run on the connection
// under test; another connection would not see them.
int cursoresAbertos(Conexao &c)
{
    // The query asking is a (protocol) cursor itself: only declared ones count.
    return c.valor(S("SELECT count(*) FROM pg_cursors WHERE is_holdable OR name LIKE 'rh%'")).toInt();
}

} // namespace

class TstFluxo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Records the messages and the previews that the windows would show; most tests read their
    // results from here.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Takes one function for each window a test expects to open and runs it in the user's place;
    // abertas keeps the windows that were opened.
    std::unique_ptr<JanelasRoteiro> janelas;

    // With no preview recorded it returns an empty document, so a caller fails on its own checks
    // instead of reading past an empty list.
    RenderedDocument ultimo() const
    {
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }
    // Earlier previews are cleared first, so a print that shows nothing cannot hand back the
    // previous document. After this call visualizados holds just what this print produced.
    RenderedDocument imprime(TMasterRelatorio &w)
    {
        dialogos->visualizados.clear();
        w.btnImprimir->click();
        return ultimo();
    }
    // Only the kinds, in the order shown, so a test can demand exactly one error box without
    // depending on its wording.
    QList<TipoMensagem> tipos() const
    {
        QList<TipoMensagem> r;
        for (const auto &m : dialogos->mensagens)
            r << m.tipo;
        return r;
    }

    // A window of the catalogue set up for one of the cases of streamedPrintsWhatWholePrinted.
    static std::unique_ptr<TMasterRelatorio> janela(const QString &caso)
    {
        // The first part picks the window and the rest are options. "geral/4/quebra/feminino"
        // gives the general list with rbTipos 4 checked, the unit break on and the sex filter set.
        // Options are looked up with contains, so their order is free, except for the number,
        // which must come second.
        const QStringList p = caso.split(QLatin1Char('/'));
        const QString tipo = p.value(0);
        std::unique_ptr<TMasterRelatorio> w;
        if (tipo == QLatin1String("geral")) {
            // The derived pointer is kept to reach the members of this window alone, while w owns
            // the object from the next line on, before anything else can throw.
            auto *g = new TFormRelCadServidores;
            w.reset(g);
            // Each branch calls primeiraExibicao before an option or filter is touched. A new kind
            // of window has to keep that order, because the filters below look their entries up by
            // text in the combo boxes.
            g->primeiraExibicao();
            g->rbTipos.at(p.value(1).toInt())->setChecked(true);
            g->cbQuebraUnidade->setChecked(p.contains(S("quebra")));
        } else if (tipo == QLatin1String("idade")) {
            w = std::make_unique<TFormRelIdadeServidor>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("escolaridade")) {
            auto *e = new TFormRelEscolaridade;
            w.reset(e);
            e->primeiraExibicao();
            (p.contains(S("detalhado")) ? e->rbDetalhado : e->rbResumido)->setChecked(true);
        } else if (tipo == QLatin1String("carga")) {
            w = std::make_unique<TFormRelCargaHoraria>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("formacao")) {
            w = std::make_unique<TFormRelRelFormacao>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("etiquetas-nomes")) {
            w = std::make_unique<TFormEtqNomeServidores>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("etiquetas-pastas")) {
            w = std::make_unique<TFormEtiquetaPasta>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("etiquetas-endereco")) {
            w = std::make_unique<TFormEtqMalaDireta>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("declaracao")) {
            w = std::make_unique<TFormRelDeclaracao>();
            w->primeiraExibicao();
        } else if (tipo == QLatin1String("dependentes")) {
            auto *d = new TFormRelDepend;
            w.reset(d);
            d->primeiraExibicao();
            // Without "etiquetas" the window prints the plain list; with it, the first of the
            // label layouts.
            if (p.contains(S("etiquetas"))) {
                d->rbEtiquetas->setChecked(true);
                d->rbEtiqueta.first()->setChecked(true);
            } else {
                d->rbRelacao->setChecked(true);
            }
        }
        // The order matters to the comparison because ZULMIRA PRADO has the lowest NUMMATRIC of
        // the servants, 91000, but the last name in the alphabet. The filters from here on use w
        // directly, so the kind must have matched one of the branches above.
        if (p.contains(S("matricula")))
            w->cbOrdem->setCurrentIndex(1);
        if (p.contains(S("norte")))
            w->cbUnidade->setCurrentIndex(w->cbUnidade->findText(S("NORTE")));
        if (p.contains(S("feminino")))
            w->cbSexo->setCurrentIndex(w->cbSexo->findText(S("Feminino")));
        // The range cuts the test data at its lower end: ANA LIMA, admitted on 2010-03-01, falls
        // outside, while OTÁVIO, admitted on 2016-10-16, is still inside.
        if (p.contains(S("admissao"))) {
            w->edAdmissaoDe->setText(S("01/01/2011"));
            w->edAdmissaoAte->setText(S("31/12/2016"));
        }
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // Unit 91 is the one init puts in the session; 92 exists so that a restricted profile has
        // something it must not see.
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA) VALUES "
                       "(91, 'CAMPUS NORTE', 'NORTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO'), "
                       "(92, 'CAMPUS SUL', 'SUL', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO')"));
        // OTÁVIO was admitted and his wife born on days whose midnight the clock skipped.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC, EMAIL, CPF, ENDERECO, "
                       "BAIRRO, CIDADE, ESTADO, CEP) VALUES "
                       "(9001, 91001, 'ANA LIMA', 'F', '1980-05-01', 'ana@varcena.edu', '111', 'RUA A, 1', 'CENTRO', "
                       "'CURITIBA', 'PR', '80000-001'), "
                       "(9002, 91002, 'BRUNO COSTA', 'M', '1975-01-10', 'bruno@varcena.edu', '222', 'RUA B', NULL, "
                       "'PARANAGUÁ', 'PR', NULL), "
                       "(9003, 91003, 'CARLA DIAS', 'F', '1990-12-31', NULL, '333', NULL, NULL, NULL, NULL, NULL), "
                       "(9004, 91004, 'DANIEL ROCHA', 'M', '1968-07-20', NULL, '444', NULL, NULL, NULL, NULL, NULL), "
                       "(9005, 91005, 'EVA FORA', 'F', '1970-01-01', NULL, '555', NULL, NULL, NULL, NULL, NULL), "
                       "(9006, 91000, 'ZULMIRA PRADO', 'F', '1960-03-03', NULL, '666', NULL, NULL, NULL, NULL, NULL), "
                       "(9007, 91007, 'OTÁVIO D''ÁVILA', 'M', '2012-10-21', 'otavio@varcena.edu', '777', "
                       "'AV. DAS ÁRVORES, 1000 - BLOCO \"B\"', 'JARDIM', 'CURITIBA', 'PR', '80000-007')"));
        // Unit 91 gets ANA, CARLA, EVA, ZULMIRA and OTÁVIO, and unit 92 gets BRUNO and DANIEL.
        // There is one admission a year from 2010 to 2016, so a date filter can split the list at
        // a known place. Moving a servant to another unit also means changing the name lists at
        // the top.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO, "
                       "CODESCOLARIDADE, CARGAHORARIA, DATACASAMENTO) VALUES "
                       "(9001, 'P', 'A', 91, '2010-03-01', 3, 40, NULL), (9002, 'T', 'A', 92, '2011-03-01', 8, 20, NULL), "
                       "(9003, 'T', 'A', 91, '2012-03-01', 3, 40, NULL), (9004, 'P', 'A', 92, '2013-03-01', 8, 40, NULL), "
                       "(9005, 'P', 'F', 91, '2014-03-01', 3, 40, NULL), (9006, 'T', 'A', 91, '2015-03-01', 8, 99, NULL), "
                       "(9007, 'P', 'A', 91, '2016-10-16', 8, 40, '2016-10-16')"));
        rhtest::exec(S("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO, DEPIMPOSTORENDA, "
                       "GRAUPARENTESCO) VALUES "
                       "(9001, 'DEP ANA MARCO', '2010-03-15', 'S', 'FIL'), (9002, 'DEP BRUNO ABRIL', '1950-04-10', "
                       "'N', 'MÃE'), (9007, 'DEP OTÁVIO OUTUBRO', '2012-10-21', 'S', 'FIL')"));
        rhtest::exec(S("INSERT INTO GER_IES (CODIES, NOME, SIGLA, TIPO, CODMEC) VALUES "
                       "(7801, 'UNIVERSIDADE DO TESTE', 'UT', 'G', 12345)"));
        // Title 7502 has no CODIES, so the reports also meet a title without an institution.
        rhtest::exec(S("INSERT INTO RECH_ESCOLARSERVIDORES (CODESCOLARSERVIDOR, CODSERVIDOR, CODESCOLARIDADE, "
                       "CODIES, DT_OBTENCAOTITULACAO) VALUES "
                       "(7501, 9001, 8, 7801, '2007-06-30'), (7502, 9002, 3, NULL, '1997-12-15'), "
                       "(7503, 9007, 8, 7801, '2016-10-16')"));
    }
    void init()
    {
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The default is profile A on unit 91. A test that needs another profile sets Perfil after
        // this and before it builds the window.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 91;
        // Closed so that a result opened under an earlier test's session is not carried into this
        // one.
        dm->QryUnidadeSEDE.close();
    }
    // Qt Test runs this after each test function and each data row, so something left open is
    // reported on the row that caused it and not on a later, unrelated one.
    void cleanup()
    {
        // Whatever a test did, the connection holds no cursor and no transaction.
        Conexao &c = dm->conexao();
        QCOMPARE(c.emTransacao(), false);
        QCOMPARE(c.NivelTransacao, 0);
        QCOMPARE(cursoresAbertos(c), 0);
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // The export window is a shared instance reached by reference; it is destroyed here by
        // hand, while dm and its connection still exist.
        delete &TfExport::instancia();
        dm.reset();
    }

    // ---- the cursor itself -------------------------------------------------------------

    // Every row once, in order, a batch at a time; read again from the start without
    // running the query again.
    void cursorStreamsInBatchesAndRewinds_data()
    {
        QTest::addColumn<int>("lote");
        QTest::addColumn<int>("linhas");
        // 25 rows in sevens come as 7, 7, 7 and 4, so a short batch marks the end. In fives the
        // last batch is full, and the end shows only when nothing more follows.
        QTest::newRow("several batches, the last short") << 7 << 25;
        QTest::newRow("batches that end exactly") << 5 << 25;
        QTest::newRow("one batch holds all") << 2000 << 25;
        QTest::newRow("no row") << 10 << 0;
    }
    void cursorStreamsInBatchesAndRewinds()
    {
        QFETCH(int, lote);
        QFETCH(int, linhas);
        Conexao &c = dm->conexao();
        // The last argument is true in the tests that call volta(); the cursors that are read once
        // leave it out.
        CursorLinhas cur(c, S("SELECT g AS numero, 'linha ' || g AS texto FROM generate_series(1, :n) g ORDER BY g"),
                         {{S("n"), linhas}}, lote, true);
        // Asked before the first fetch, and it must not use up a row: the loop below still expects
        // to start at number 1.
        QCOMPARE(cur.vazio(), linhas == 0);
        QCOMPARE(cur.colunas().size(), 2);
        for (int passada = 0; passada < 2; ++passada) {
            if (passada == 1)
                cur.volta();
            Row r;
            int n = 0;
            while (cur.fetch(r)) {
                ++n;
                // Fields are found whatever the case of the name asked for, while fields() gives
                // the names in capitals, although the statement writes them in small letters.
                QCOMPARE(r.value(S("NUMERO")).toInt(), n);
                QCOMPARE(r.value(S("texto")).toString(), S("linha %1").arg(n));
                QCOMPARE(r.fields(), (QStringList{S("NUMERO"), S("TEXTO")}));
            }
            QCOMPARE(n, linhas);
            // One more fetch after the end must again say there is nothing, without starting over
            // or throwing.
            QVERIFY(!cur.fetch(r));
        }
        // Reading the last row does not end the transaction the cursor opened; fecha() does. The
        // rewind above depends on that.
        QVERIFY(c.emTransacao());
        cur.fecha();
        QVERIFY(!c.emTransacao());
    }

    // The second pass of a short list reads the batches kept from the first, without the
    // server; a long list, or a rewind half-way, reads from the server again. Either way
    // the same rows come back, in order.
    void secondPassReadsKeptBatchesOrTheServer_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<int>("lote");
        QTest::addColumn<int>("lerAntes"); // rows read before rewinding; -1: all
        QTest::addColumn<bool>("servidor");
        // 23 rows in fives make four full batches and one of 3.
        QTest::newRow("short list, several batches") << 23 << 2 << 5 << -1 << false;
        QTest::newRow("short list, batches that end exactly") << 20 << 2 << 5 << -1 << false;
        // 7 rows end inside the second batch, so the first pass never saw the whole list and has
        // nothing complete to read back.
        QTest::newRow("rewound half-way") << 23 << 2 << 5 << 7 << true;
        // 12000 rows of 51 columns are 612000 values in six batches, more than the cursor keeps,
        // so the second pass has to go back to the server.
        QTest::newRow("too long to keep") << 12000 << 51 << 2000 << -1 << true;
    }
    void secondPassReadsKeptBatchesOrTheServer()
    {
        QFETCH(int, linhas);
        QFETCH(int, colunas);
        QFETCH(int, lote);
        QFETCH(int, lerAntes);
        QFETCH(bool, servidor);
        QStringList campos{S("g AS c0")};
        // Column cN holds g + N, and arg() fills both places of %1. In row n the last column is
        // therefore n + colunas - 1: with 51 columns, row 1 ends in 51. Checking the first and the
        // last column shows that whole rows came back.
        for (int c = 1; c < colunas; ++c)
            campos << S("g + %1 AS c%1").arg(c);
        Conexao &c = dm->conexao();
        CursorLinhas cur(c, S("SELECT %1 FROM generate_series(1, :n) g ORDER BY g").arg(campos.join(S(", "))),
                         {{S("n"), linhas}}, lote, true);
        Row r;
        int n = 0;
        // The count is tested before the fetch, so exactly lerAntes rows are read; the other way
        // round an eighth row would be taken and dropped.
        while ((lerAntes < 0 || n < lerAntes) && cur.fetch(r))
            ++n;
        // Read before volta(), so that a trip to the server made by the rewind itself is counted
        // as well as those made by the reading.
        const int idas = c.idas();
        cur.volta();
        n = 0;
        while (cur.fetch(r)) {
            ++n;
            QCOMPARE(r.value(0).toInt(), n);
            QCOMPARE(r.value(colunas - 1).toInt(), n + colunas - 1);
        }
        QCOMPARE(n, linhas);
        // The count must rise when the server is expected and stay the same when the kept batches
        // are enough; rows that are merely correct would not tell the two apart.
        QCOMPARE(c.idas() > idas, servidor);
        // And once more: the same rows.
        cur.volta();
        n = 0;
        while (cur.fetch(r))
            QCOMPARE(r.value(0).toInt(), ++n);
        QCOMPARE(n, linhas);
        cur.fecha();
    }

    // A row's fields are converted when read; a row kept by its reader still reads its
    // own values after later batches, a rewind and the cursor's end.
    void keptRowsReadTheirOwnValues()
    {
        // Declared outside the block below, so the rows outlive not only the later batches but the
        // cursor object itself.
        QList<Row> guardadas;
        {
            // 12 rows in fives make batches of 5, 5 and 2, so rows of three different batches are
            // kept. The columns cover a number, a text that is null in every third row, a date and
            // a decimal.
            CursorLinhas cur(dm->conexao(),
                             S("SELECT g AS numero, CASE WHEN g % 3 = 0 THEN NULL ELSE 'linha ' || g END AS texto, "
                               "DATE '2016-10-16' + g AS dia, (g * 1.5)::numeric(10,2) AS valor "
                               "FROM generate_series(1, 12) g ORDER BY g"),
                             {}, 5, true);
            Row r;
            while (cur.fetch(r))
                guardadas << r;
            cur.volta();
            QVERIFY(cur.fetch(r));
            QCOMPARE(r.value(0).toInt(), 1);
            cur.fecha();
        }
        QCOMPARE(guardadas.size(), 12);
        for (int i = 0; i < guardadas.size(); ++i) {
            const Row &r = guardadas.at(i);
            const int g = i + 1;
            QCOMPARE(r.value(S("numero")).toInt(), g);
            QCOMPARE(r.value(S("TEXTO")).isNull(), g % 3 == 0);
            if (g % 3 != 0)
                QCOMPARE(r.value(S("TEXTO")).toString(), S("linha %1").arg(g));
            QCOMPARE(r.value(S("DIA")).toDate(), QDate(2016, 10, 16).addDays(g));
            // The decimal keeps its two places when read as text: row 1 gives "1.50" and row 2
            // gives "3.00".
            QCOMPARE(r.value(S("VALOR")).toString(), QString::number(g * 1.5, 'f', 2));
            // A name that is not a column, index 4 in a row whose columns go from 0 to 3, and a
            // negative index all read as null instead of failing.
            QVERIFY(r.value(S("NAO_EXISTE")).isNull());
            QVERIFY(r.value(4).isNull());
            QVERIFY(r.value(-1).isNull());
            // All the values at once (group keys read them so) are the same values.
            const QVariantList todos = r.values();
            QCOMPARE(todos.size(), 4);
            for (int c = 0; c < 4; ++c)
                QCOMPARE(todos.at(c), r.value(c));
        }
    }

    // Values typed by a user travel bound to the cursor's statement: a quote is a
    // quote, and nothing of a value becomes part of the statement.
    void cursorParametersAreBound()
    {
        Conexao &c = dm->conexao();
        // The first name exists in the table and the second does not. If the second were pasted
        // into the statement, its quote would end the literal and the rest would run; the count
        // after the loop shows the table is still there with both units.
        for (const QString &nome : {S("OTÁVIO D'ÁVILA"), S("x'; DROP TABLE ZENT_UNIDADES; --")}) {
            // :NOME stands twice in the statement but is given once, so one value has to serve
            // both places.
            CursorLinhas cur(c, S("SELECT NOME FROM ZENT_USUARIOS WHERE NOME = :NOME OR NOME = :NOME || 'z'"),
                             {{S("NOME"), nome}});
            Row r;
            const bool achou = cur.fetch(r);
            QCOMPARE(achou, nome.startsWith(S("OTÁVIO")));
            if (achou)
                QCOMPARE(r.value(S("NOME")).toString(), nome);
            cur.fecha();
        }
        QCOMPARE(c.valor(S("SELECT count(*) FROM ZENT_UNIDADES WHERE CODUNIDADE IN (91, 92)")).toInt(), 2);
    }

    // Days and instants of days whose midnight does not exist in the institution's zone.
    void cursorReadsDaylightSavingStartDays()
    {
        CursorLinhas cur(dm->conexao(),
                         S("SELECT DATE '2016-10-16' AS d, TIMESTAMP '2012-10-21 00:00:00' AS t, "
                           "CAST('2016-10-16' AS timestamp(0)) AS t0"));
        Row r;
        QVERIFY(cur.fetch(r));
        QCOMPARE(r.value(S("D")).toDate(), QDate(2016, 10, 16));
        // Only the day of the two instants is compared, because 00:00 does not exist in the local
        // zone on these dates. What must not happen is a value that slides to the day before or
        // comes out invalid.
        QCOMPARE(r.value(S("T")).toDateTime().date(), QDate(2012, 10, 21));
        QCOMPARE(r.value(S("T0")).toDateTime().date(), QDate(2016, 10, 16));
        cur.fecha();
    }

    // A failure at any point (the statement refused, a row the server cannot compute
    // half-way, the session killed between two batches), inside an edit or not: the
    // error is thrown, the cursor and its transaction or savepoint are gone, the edit
    // (unless its session died) is intact, and the next statement works.
    void cursorFailureLeavesTheConnectionAsItWas_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("emEdicao");
        for (const char *f : {"refused", "half-way", "killed"}) {
            QTest::addRow("%s", f) << S(f) << false;
            QTest::addRow("%s, inside an edit", f) << S(f) << true;
        }
    }
    void cursorFailureLeavesTheConnectionAsItWas()
    {
        QFETCH(QString, falha);
        QFETCH(bool, emEdicao);
        Conexao &c = dm->conexao();
        // The unit is inserted but not committed, so counting it later tells whether the edit
        // survived the failure.
        if (emEdicao) {
            c.entraEdicao();
            c.executa(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (93, 'CAMPUS LESTE', 'LESTE')"));
        }
        // Asked through c before the cursor opens, so it names the very session that the "killed"
        // case ends.
        const int pid = c.valor(S("SELECT pg_backend_pid()")).toInt();
        // The division fails when g reaches 30. In batches of 10 the first 20 rows arrive whole
        // and the error comes with the third batch, after the caller has already used some rows.
        QString sql = S("SELECT 100 / (30 - g) AS v FROM generate_series(1, 50) g");
        if (falha == QLatin1String("refused"))
            sql = S("SELECT NOME FROM TABELA_QUE_NAO_EXISTE");
        bool lancou = false;
        bool perdida = false;
        try {
            // The cursor lives inside the try block. When a fetch throws, fecha() is skipped and
            // it is the destructor that has to release the cursor and its transaction or savepoint
            // before the handler runs.
            CursorLinhas cur(c, sql, {}, 10);
            Row r;
            int n = 0;
            while (cur.fetch(r)) {
                // At row 5 the first batch of 10 is already in hand, so the loss shows only when
                // the next batch is asked for. The kill goes through a separate connection, since
                // c is the one being ended.
                if (++n == 5 && falha == QLatin1String("killed"))
                    rhtest::exec(S("SELECT pg_terminate_backend(%1)").arg(pid), rhtest::database(S("matador")));
            }
            cur.fecha();
        } catch (const DbError &e) {
            lancou = true;
            perdida = e.perdida();
        }
        QVERIFY(lancou);
        QCOMPARE(perdida, falha == QLatin1String("killed"));
        // After a lost session this also proves that c connects again by itself.
        QCOMPARE(c.valor(S("SELECT 41 + 1")).toInt(), 42);
        QCOMPARE(cursoresAbertos(c), 0);
        // A killed session takes its edit with it, since the server rolls it back, so only the
        // other failures can be checked for a living edit. saiEdicao(false) then undoes the
        // insert, and in each case the last count is 0.
        if (emEdicao && !perdida) {
            QCOMPARE(c.NivelTransacao, 1);
            QVERIFY(c.emTransacao());
            QCOMPARE(c.valor(S("SELECT count(*) FROM ZENT_UNIDADES WHERE CODUNIDADE = 93")).toInt(), 1);
            c.saiEdicao(false);
        }
        QCOMPARE(c.NivelTransacao, 0);
        QVERIFY(!c.emTransacao());
        QCOMPARE(c.valor(S("SELECT count(*) FROM ZENT_UNIDADES WHERE CODUNIDADE = 93")).toInt(), 0);
    }

    // Rows that stop half-way (a row the server cannot compute): the error reaches the
    // caller and no file that holds part of the list is left behind.
    void exportStoppedHalfWayLeavesNoFile_data()
    {
        QTest::addColumn<int>("destino");
        QTest::newRow("csv") << int(exporting::Target::Csv);
        QTest::newRow("xlsx") << int(exporting::Target::Xlsx);
        QTest::newRow("docx") << int(exporting::Target::Docx);
    }
    void exportStoppedHalfWayLeavesNoFile()
    {
        QFETCH(int, destino);
        QTemporaryDir dir;
        exporting::ExportOptions opcoes;
        // The path has no extension, so the check at the end looks at the whole directory instead
        // of one file name; that also catches a leftover under some other name.
        opcoes.path = dir.filePath(S("lista"));
        Field f;
        f.name = S("V");
        f.title = S("Valor");
        f.type = QMetaType::Int;
        bool lancou = false;
        try {
            // Division by zero at g = 30, in the third batch: the export has already been given 20
            // rows when the error comes.
            CursorLinhas cur(dm->conexao(), S("SELECT 100 / (30 - g) AS v FROM generate_series(1, 50) g"), {}, 10);
            exportaLinhas({f}, {0}, cur, exporting::Target(destino), opcoes);
        } catch (const DbError &) {
            lancou = true;
        }
        QVERIFY(lancou);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // ---- through the windows -----------------------------------------------------------

    // "Exportar" of a streaming window offers the fields the whole result offered and
    // writes the same file, every field of every row.
    void streamedExportWritesWhatWholeExportWrote_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("perfil");
        for (const char *c : {"geral/1", "geral/1/quebra/matricula", "idade/feminino", "escolaridade/resumido",
                              "escolaridade/detalhado", "carga", "formacao", "dependentes/relacao"})
            QTest::addRow("%s", c) << S(c) << S("A");
        for (const char *perfil : {"U", "C", "G", "D"})
            QTest::addRow("geral/1, profile %s", perfil) << S("geral/1") << S(perfil);
    }
    void streamedExportWritesWhatWholeExportWrote()
    {
        QFETCH(QString, caso);
        QFETCH(QString, perfil);
        // Set before the window is built, so the window already starts under the restricted
        // profile.
        sessao().Perfil = perfil;
        std::unique_ptr<TMasterRelatorio> w = janela(caso);
        QTemporaryDir dir;
        QStringList oferecidos[2];
        QByteArray escritos[2];
        for (int i = 0; i < 2; ++i) {
            // Round 0 exports from the whole result and round 1 from the stream, with the same
            // window and therefore the same filters.
            w->setLinhasEmFluxo(i == 1);
            // Queued before the click, because the click opens the export window and the function
            // runs while it is open. i is captured by value; the two arrays and the directory are
            // captured by reference and outlive both rounds.
            janelas->roteiros.enqueue([&, i](QDialog *d) {
                auto *e = qobject_cast<TfExport *>(d);
                if (!e)
                    return int(QDialog::Rejected);
                // Noted before the fields are moved, so this is the list and the order offered to
                // the user.
                for (const Field &f : e->campos())
                    oferecidos[i] << f.name + S(":") + f.title;
                e->rbTexto->setChecked(true);
                // All the fields are exported, so the comparison of the files covers each column.
                e->moveTodos(e->lbCampos, e->lbExportar, false);
                e->edNome->setText(dir.filePath(S("lista%1").arg(i)));
                e->BtnOKClick();
                QFile f(e->arquivoGerado());
                if (f.open(QIODevice::ReadOnly))
                    escritos[i] = f.readAll();
                return int(QDialog::Accepted);
            });
            w->btnExportar->click();
        }
        QCOMPARE(janelas->abertas.size(), 2);
        QCOMPARE(dialogos->mensagens.size(), 2);
        for (const auto &m : dialogos->mensagens)
            QVERIFY2(m.texto.contains(S("FOI CRIADO COM SUCESSO")), qPrintable(m.texto));
        QCOMPARE(oferecidos[1], oferecidos[0]);
        // More than one line break is required, since two empty files would also be equal.
        QVERIFY(escritos[0].count('\n') > 1);
        QCOMPARE(escritos[1], escritos[0]);
        // The last round was the streamed one, and it must not have opened Query.
        QVERIFY(!w->Query.isOpen());
        if (perfil != QLatin1String("A")) {
            for (const QString &n : sul)
                QVERIFY2(!QString::fromUtf8(escritos[1]).contains(n), qPrintable(n));
        }
    }

    // No inserted servant was admitted in 2030 or later. The message must come before the export
    // window, so the list of opened windows stays empty.
    void nothingFoundToExportGivesTheMessageOnly()
    {
        auto w = janela(S("geral/1/feminino"));
        w->edAdmissaoDe->setText(S("01/01/2030"));
        w->btnExportar->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        QVERIFY(janelas->abertas.isEmpty());
    }

    // The streamed rows print the same document, row for row, as the whole result.
    void streamedPrintsWhatWholePrinted_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("perfil");
        // The six kinds of general list, each with the four combinations of unit break and order
        // by NUMMATRIC, make 24 rows.
        for (int t = 0; t < 6; ++t) {
            for (const char *v : {"", "/quebra", "/matricula", "/quebra/matricula"})
                QTest::addRow("geral %d%s", t, v) << S("geral/%1%2").arg(t).arg(S(v)) << S("A");
        }
        for (const char *c : {"geral/1/norte", "geral/1/feminino/admissao", "geral/4/quebra/feminino",
                              "idade", "idade/matricula/norte", "escolaridade/resumido", "escolaridade/detalhado",
                              "escolaridade/detalhado/norte", "carga", "formacao", "dependentes/relacao",
                              "dependentes/etiquetas", "etiquetas-nomes", "etiquetas-pastas/feminino",
                              "etiquetas-endereco", "declaracao/matricula"})
            QTest::addRow("%s", c) << S(c) << S("A");
        // Every restricted profile sees its own campus only.
        for (const char *perfil : {"U", "C", "G", "D"}) {
            for (const char *c : {"geral/1", "geral/2/quebra", "idade", "escolaridade/detalhado", "formacao",
                                  "etiquetas-endereco", "declaracao"})
                QTest::addRow("%s, profile %s", c, perfil) << S(c) << S(perfil);
        }
    }
    void streamedPrintsWhatWholePrinted()
    {
        QFETCH(QString, caso);
        QFETCH(QString, perfil);
        sessao().Perfil = perfil;
        std::unique_ptr<TMasterRelatorio> w = janela(caso);
        // The windows stream by default, so both ways are chosen explicitly below.
        QVERIFY(w->linhasEmFluxo());
        w->setLinhasEmFluxo(false);
        const RenderedDocument inteiro = imprime(*w);
        w->setLinhasEmFluxo(true);
        const RenderedDocument emFluxo = imprime(*w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        // imprime clears the list each time, so this one preview belongs to the streamed print.
        QCOMPARE(dialogos->visualizados.size(), 1);
        // Without this check two empty documents would pass as equal.
        QVERIFY(inteiro.pageCount() > 0);
        QCOMPARE(emFluxo.pageCount(), inteiro.pageCount());
        QCOMPARE(emFluxo.orientation, inteiro.orientation);
        QCOMPARE(paginas(emFluxo), paginas(inteiro));
        // Streaming leaves Query unopened: the rows were never held whole.
        QVERIFY(!w->Query.isOpen());
        // Names may be inside a declaration's text.
        const QString t = emFluxo.texts().join(u'\n');
        // init put the session on unit 91, so no name of unit 92 may appear. ANA LIMA must, which
        // rules out a report that respects the restriction by printing nobody.
        if (perfil != QLatin1String("A") && !caso.contains(S("resumido"))) {
            for (const QString &n : sul)
                QVERIFY2(!t.contains(n), qPrintable(n));
            QVERIFY(t.contains(S("ANA LIMA")));
        }
    }

    // The servant admitted on a day whose midnight was skipped prints that day.
    void daylightSavingStartDaysPrint()
    {
        auto w = janela(S("geral/1"));
        const QStringList t = imprime(*w).texts();
        const int i = t.indexOf(S("OTÁVIO D'ÁVILA"));
        QVERIFY(i >= 0);
        // The admission date has to be among the four texts after the name; a slip across the
        // missing midnight would print 15/10/2016 instead.
        QVERIFY2(t.mid(i, 5).contains(S("16/10/2016")), qPrintable(t.mid(i, 5).join(S(" | "))));
        auto idade = janela(S("idade"));
        const QStringList ti = imprime(*idade).texts();
        const int j = ti.indexOf(S("OTÁVIO D'ÁVILA"));
        QVERIFY(j >= 0);
        // In this list the birth date is the second text after the name. value() gives an empty
        // string past the end, so a shorter list fails the comparison instead of crashing.
        QCOMPARE(ti.value(j + 2), S("21/10/2012"));
    }

    // The starting date is later than each admission in the data. The one message has to stand
    // alone: an empty page in the preview would be wrong too.
    void nothingFoundGivesTheMessageOnly()
    {
        auto w = janela(S("geral/1/feminino"));
        w->edAdmissaoDe->setText(S("01/01/2030"));
        w->btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    // The button is clicked directly because imprime would clear the first preview, and both are
    // needed here. paginas leaves the times out, so a clock that moves on between the two prints
    // does no harm.
    void printingTwiceGivesTheSameDocumentTwice()
    {
        auto w = janela(S("geral/1/quebra"));
        w->btnImprimir->click();
        w->btnImprimir->click();
        QCOMPARE(dialogos->visualizados.size(), 2);
        QCOMPARE(paginas(dialogos->visualizados[1].value<RenderedDocument>()),
                 paginas(dialogos->visualizados[0].value<RenderedDocument>()));
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    // Printed in the middle of an edit on the same connection: the edit goes on,
    // neither committed nor lost, and its own changes are what the report sees.
    void printingInsideAnEditKeepsTheEdit()
    {
        Conexao &c = dm->conexao();
        c.entraEdicao();
        c.executa(S("UPDATE ZENT_USUARIOS SET NOME = 'CARLA DIAS MOURA' WHERE CODUSUARIO = 9003"));
        auto w = janela(S("geral/2"));
        const QStringList t = imprime(*w).texts();
        QVERIFY(dialogos->mensagens.isEmpty());
        QVERIFY(t.contains(S("CARLA DIAS MOURA")));
        QCOMPARE(c.NivelTransacao, 1);
        QVERIFY(c.emTransacao());
        // A second connection still reads the old name, which shows that printing did not commit
        // the edit; the check after it reads the new name on c, which shows that it was not rolled
        // back either.
        QCOMPARE(rhtest::scalar(S("SELECT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO = 9003"),
                                rhtest::database(S("outra"))).toString(),
                 S("CARLA DIAS"));
        QCOMPARE(c.valor(S("SELECT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO = 9003")).toString(),
                 S("CARLA DIAS MOURA"));
        c.saiEdicao(false);
        QCOMPARE(c.valor(S("SELECT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO = 9003")).toString(), S("CARLA DIAS"));
    }

    // A statement the server refuses, or a session killed while the rows are read:
    // the standard error box, no preview, and the next printing works.
    void serverErrorsGiveTheErrorBox_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("emEdicao");
        for (const char *f : {"refused", "killed before sizing", "killed before printing"}) {
            QTest::addRow("%s", f) << S(f) << false;
            QTest::addRow("%s, inside an edit", f) << S(f) << true;
        }
    }
    void serverErrorsGiveTheErrorBox()
    {
        QFETCH(QString, falha);
        QFETCH(bool, emEdicao);
        Conexao &c = dm->conexao();
        c.setTentativas(3, 10);
        // More servants than one batch holds, so the reading goes back to the server.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO) SELECT 100000 + g, 500000 + g, "
                       "'SERVIDOR ' || lpad(g::text, 5, '0'), 'M' FROM generate_series(1, 2500) g"));
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE) "
                       "SELECT 100000 + g, 'P', 'A', 92 FROM generate_series(1, 2500) g"));
        // A failed check returns from the test at once, so the 2500 extra servants are removed by
        // a destructor that runs on each way out. Servants go before users, the reverse of the
        // inserts. The first code inserted is 100001, so "> 100000" takes exactly these rows.
        struct Volta
        {
            ~Volta()
            {
                rhtest::exec(S("DELETE FROM ZENT_SERVIDORES WHERE CODSERVIDOR > 100000"));
                rhtest::exec(S("DELETE FROM ZENT_USUARIOS WHERE CODUSUARIO > 100000"));
            }
        } volta;
        if (emEdicao) {
            c.entraEdicao();
            c.executa(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES (93, 'CAMPUS LESTE', 'LESTE')"));
        }
        auto w = janela(S("idade"));
        const int pid = c.valor(S("SELECT pg_backend_pid()")).toInt();
        const auto mata = [pid] {
            rhtest::exec(S("SELECT pg_terminate_backend(%1)").arg(pid), rhtest::database(S("matador")));
        };
        // Kept so that the failing versions can wrap it and the last print can have it back. They
        // hold original and mata by reference, so they may be called only while this test runs.
        const auto original = w->ppReport;
        if (falha == QLatin1String("refused")) {
            // DANIEL ROCHA has NUMMATRIC 91004, so his row divides by zero and the server refuses
            // it. The text must match the window's statement exactly; otherwise nothing is
            // replaced, no error comes and the check for the error box fails.
            w->sqlORIG.replace(S("SELECT NUMMATRIC,"), S("SELECT 1 / (NUMMATRIC - 91004) AS ERRO, NUMMATRIC,"));
        } else if (falha == QLatin1String("killed before sizing")) {
            // The session dies before the report is built, so whatever the report or the reading
            // then asks of the server finds it gone.
            w->ppReport = [&] {
                mata();
                return original();
            };
        } else {
            // Here the report is built first and the session dies just before it is handed over,
            // so the loss falls on the work that follows.
            w->ppReport = [&] {
                report::Report r = original();
                mata();
                return r;
            };
        }
        w->btnImprimir->click();
        // One error box and no other message: the same failure must not be reported twice.
        QCOMPARE(tipos(), QList<TipoMensagem>{TipoMensagem::Erro});
        QVERIFY(dialogos->visualizados.isEmpty());
        if (falha.startsWith(S("killed")))
            QCOMPARE(dialogos->ultimaMensagem().contains(DbError::textoConexaoPerdida()), true);
        QCOMPARE(cursoresAbertos(c), 0);
        // A refused statement leaves the edit alive, with its unit still there, to be closed here.
        // A killed session has already lost it, so the level must be 0 with no call to saiEdicao.
        if (emEdicao && falha == QLatin1String("refused")) {
            QCOMPARE(c.NivelTransacao, 1);
            QCOMPARE(c.valor(S("SELECT count(*) FROM ZENT_UNIDADES WHERE CODUNIDADE = 93")).toInt(), 1);
            c.saiEdicao(false);
        }
        QCOMPARE(c.NivelTransacao, 0);
        QVERIFY(!c.emTransacao());
        // The next printing works.
        dialogos->limpa();
        w->ppReport = original;
        // Undoes the change to the statement; in the "killed" cases the text is not found and
        // nothing happens.
        w->sqlORIG.replace(S("SELECT 1 / (NUMMATRIC - 91004) AS ERRO, NUMMATRIC,"), S("SELECT NUMMATRIC,"));
        const QStringList t = imprime(*w).texts();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        // The last of the 2500 names shows that the reading went past the first batch to the end.
        // These servants belong to unit 92 and ANA LIMA to 91, so both units are in the list under
        // profile A.
        QVERIFY(t.contains(S("SERVIDOR 02500")));
        QVERIFY(t.contains(S("ANA LIMA")));
    }
};

RH_TEST(TstFluxo)
#include "tst_fluxo.moc"
