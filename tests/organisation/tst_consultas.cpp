// The queries: people of a sector by campus and sector, heads by order, scope, history
// and campus (a restricted profile sees only its campus), and both printed lists
// checked on their rendered pages.
#include "ambiente.h"
#include "organisation/consultas.h"
#include "platform/report/rendered.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace rh;
using orgtest::S;

namespace {

// Chooses an entry as a user would. setCurrentIndex does not emit activated, which Qt reserves for
// user choices, so it is emitted by hand, even when the entry was already current. A missing text
// fails the test and leaves the combo as it was, but QVERIFY2 returns from this helper only and
// the caller goes on.
void escolhe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Keeps the dataset's row order and its duplicates, so comparing the list also checks sorting and
// repeated rows.
QStringList coluna(const DataSet &ds, const char *campo)
{
    QStringList r;
    for (int i = 0; i < ds.recordCount(); ++i)
        r << ds.value(i, QString::fromLatin1(campo)).toString();
    return r;
}

QStringList itens(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

// Each query window is driven through its combos, radio buttons and click handlers. On-screen
// results are read from QryResultado, printed ones from the rendered document that amb collects
// instead of showing it.
class TstConsultas : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // Campus -> its active sectors; sector -> its rows, current and closed, of servants in
    // situation A or T only.
    void lotacoes_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QStringList>("campi");
        QTest::addColumn<QString>("campus");
        QTest::addColumn<QStringList>("setores");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QStringList>("nomes");
        // The names are those of the rows, not of distinct people: ANA LIMA appears twice because
        // she has two rows in this sector. Sector labels carry the campus after a dash.
        QTest::newRow("A, every campus")
            << S("A") << 81 << QStringList{S("TODAS AS UNIDADES"), S("LESTE"), S("OESTE")} << S("TODAS AS UNIDADES")
            << QStringList{S("ADMINISTRACAO - OESTE"), S("BIBLIOTECA - LESTE"), S("DIRECAO GERAL - LESTE"),
                           S("ENSINO - LESTE")}
            << S("DIRECAO GERAL - LESTE")
            << QStringList{S("ANA LIMA"), S("ANA LIMA"), S("BRUNO COSTA"), S("CARLA DIAS")};
        QTest::newRow("A, one campus")
            << S("A") << 81 << QStringList{S("TODAS AS UNIDADES"), S("LESTE"), S("OESTE")} << S("LESTE")
            << QStringList{S("BIBLIOTECA - LESTE"), S("DIRECAO GERAL - LESTE"), S("ENSINO - LESTE")}
            << S("ENSINO - LESTE") << QStringList{S("ANA LIMA"), S("CARLA DIAS")};
        // The four restricted profiles share one expectation on campus 82, OESTE: no "TODAS AS
        // UNIDADES" entry and no sector of LESTE.
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(qPrintable(S("%1, own campus only").arg(QString::fromLatin1(p))))
                << QString::fromLatin1(p) << 82 << QStringList{S("OESTE")} << S("OESTE")
                << QStringList{S("ADMINISTRACAO - OESTE")} << S("ADMINISTRACAO - OESTE") << QStringList{S("EVA MOURA")};
    }
    void lotacoes()
    {
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(QStringList, campi);
        QFETCH(QString, campus);
        QFETCH(QStringList, setores);
        QFETCH(QString, setor);
        QFETCH(QStringList, nomes);
        amb.inicia(perfil, unidade);
        TFrmConsultaLotacoes w;
        QCOMPARE(itens(w.cbUnidade), campi);
        // The campus goes first because the sector list is filled from it; the same holds for the
        // sector and the rows.
        escolhe(w.cbUnidade, campus);
        QCOMPARE(itens(w.cbSetor), setores);
        escolhe(w.cbSetor, setor);
        QCOMPARE(coluna(w.QryResultado, "NOMESERVIDOR"), nomes);
        QCOMPARE(w.QryResultado.field(S("SITUACAO_SERVIDOR")).title.isEmpty(), false);
        // Choosing the campus again, even the same one, must discard the rows of the sector chosen
        // before.
        escolhe(w.cbUnidade, campus);
        QVERIFY(!w.QryResultado.isOpen());
    }

    void chefias_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<int>("ordem");     // 0 by servant, 1 by sector
        QTest::addColumn<int>("escopo");    // 0 general, 1 individual
        QTest::addColumn<int>("historico"); // 0 current, 1 history
        QTest::addColumn<QString>("campus");
        QTest::addColumn<QString>("busca"); // what "Busca" finds (individual)
        // Each row is "servant|SIM or NÃO|sector", in the expected order.
        QTest::addColumn<QStringList>("linhas");
        // CARLA DIAS is absent because her term has ended; she turns up in the history rows below
        // with NÃO.
        QTest::newRow("current, all campuses, by servant")
            << S("A") << 81 << 0 << 0 << 0 << S("TODAS AS UNIDADES") << QString()
            << QStringList{S("ANA LIMA|SIM|DIRECAO GERAL"), S("EVA MOURA|SIM|ADMINISTRACAO")};
        // Sorted by sector, ADMINISTRACAO comes first, so EVA MOURA precedes ANA LIMA, the reverse
        // of the order by servant.
        QTest::newRow("history, by sector")
            << S("A") << 81 << 1 << 0 << 1 << S("TODAS AS UNIDADES") << QString()
            << QStringList{S("EVA MOURA|SIM|ADMINISTRACAO"), S("ANA LIMA|SIM|DIRECAO GERAL"),
                           S("CARLA DIAS|NÃO|ENSINO")};
        QTest::newRow("history, one campus") << S("A") << 81 << 0 << 0 << 1 << S("LESTE") << QString()
                                             << QStringList{S("ANA LIMA|SIM|DIRECAO GERAL"),
                                                            S("CARLA DIAS|NÃO|ENSINO")};
        // The individual scope with nobody chosen must give an empty result and not fall back to
        // the general list.
        QTest::newRow("individual without Busca finds nothing")
            << S("A") << 81 << 0 << 1 << 1 << S("TODAS AS UNIDADES") << QString() << QStringList();
        QTest::newRow("individual servant") << S("A") << 81 << 0 << 1 << 1 << S("TODAS AS UNIDADES") << S("CARLA")
                                            << QStringList{S("CARLA DIAS|NÃO|ENSINO")};
        // With the order set to sector, "Busca" looks for a sector instead of a servant, so
        // "ADMINIS" finds ADMINISTRACAO.
        QTest::newRow("individual sector") << S("A") << 81 << 1 << 1 << 0 << S("TODAS AS UNIDADES") << S("ADMINIS")
                                           << QStringList{S("EVA MOURA|SIM|ADMINISTRACAO")};
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(qPrintable(S("%1 sees its campus").arg(QString::fromLatin1(p))))
                << QString::fromLatin1(p) << 82 << 0 << 0 << 1 << S("OESTE") << QString()
                << QStringList{S("EVA MOURA|SIM|ADMINISTRACAO")};
    }
    void chefias()
    {
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(int, ordem);
        QFETCH(int, escopo);
        QFETCH(int, historico);
        QFETCH(QString, campus);
        QFETCH(QString, busca);
        QFETCH(QStringList, linhas);
        amb.inicia(perfil, unidade);
        TFrmConsultaChefias w;
        // The display has to be prepared before the initial campus is checked: every campus for
        // profile A, the user's own for the others.
        w.preparaExibicao();
        QCOMPARE(w.cbUnidade->currentText(), perfil == S("A") ? S("TODAS AS UNIDADES") : S("OESTE"));
        w.cbOrdem->setCurrentIndex(ordem);
        // The tests call the change handlers themselves after setting an index, here and for scope
        // and history.
        w.OrdemChange();
        w.cbEscopo->setCurrentIndex(escopo);
        w.EscopoChange();
        // isHidden() is used because the window is never shown: isVisible() would be false for
        // every child, whatever the handlers did.
        QCOMPARE(w.gbBusca->isHidden(), escopo == 0);
        QCOMPARE(w.gbBusca->title(), ordem == 1 ? S("SETOR") : S("SERVIDOR"));
        w.cbHistorico->setCurrentIndex(historico);
        w.HistoricoChange();
        escolhe(w.cbUnidade, campus);
        if (!busca.isEmpty()) {
            amb.escolheTabela(busca);
            w.BtnBuscaClick();
            // A positive code shows that the search found something, so an empty result afterwards
            // could not be blamed on the search.
            QVERIFY(w.codigoBusca() > 0);
        }
        w.BtnPesquisarClick();
        QStringList r;
        for (int i = 0; i < w.QryResultado.recordCount(); ++i)
            r << w.QryResultado.value(i, S("NOMESERVIDOR")).toString() + u'|' +
                     w.QryResultado.value(i, S("SITUACAO_CHEFIA")).toString() + u'|' +
                     w.QryResultado.value(i, S("SETOR")).toString();
        QCOMPARE(r, linhas);
        QCOMPARE(w.btnImprimir->isHidden(), linhas.isEmpty());
        // Changing a choice empties the result and hides "Imprimir".
        w.HistoricoChange();
        // The handler was called without moving the combo, so the call alone is enough to drop the
        // result. The rows that found nothing pass here trivially.
        QVERIFY(w.btnImprimir->isHidden());
    }

    // The heads list: landscape, the heading, one line per row with formatted dates.
    void listaChefias()
    {
        TFrmConsultaChefias w;
        w.preparaExibicao();
        // History is needed to bring the ended term of CARLA DIAS into the list, with its exit
        // ordinance and dates.
        w.cbHistorico->setCurrentIndex(1);
        w.BtnPesquisarClick();
        w.BtnImprimirClick();
        QCOMPARE(amb.dialogos->visualizados.size(), 1);
        const auto doc = amb.dialogos->visualizados.first().value<report::RenderedDocument>();
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList t = doc.texts();
        // Headings may wrap inside their column.
        const QString todos = t.join(u' ');
        for (const char *titulo : {"Nome do Servidor", "Matrícula", "Função", "CD/FG", "Nº Portaria de Entrada",
                                   "Nº Portaria de Saída", "Chefia ativa", "Data da Inclusão", "Data da Exclusão"})
            QVERIFY2(todos.contains(QString::fromUtf8(titulo)), titulo);
        // Unlike the headings, these must each match a whole printed text, so a value that is
        // split or merged with its neighbour fails.
        for (const char *esperado : {"RELAÇÃO DE CHEFIAS", "CARLA DIAS", "COORDENADOR DE ENSINO",
                                     "FG-1", "P-3/2018", "01/02/2018", "P-7/2021", "25/06/2021", "NÃO", "05/02/2018",
                                     "30/06/2021", "ANA LIMA", "SIM", "EVA MOURA"})
            QVERIFY2(t.contains(QString::fromUtf8(esperado)), esperado);
        QVERIFY(t.indexOf(S("ANA LIMA")) < t.indexOf(S("CARLA DIAS")));
        // No text may exceed the space it was given; on failure the first one that does is
        // printed.
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.isEmpty() ? QString() : doc.overflows.first().text));
    }

    // Servants and functions: only active terms, a page per campus, the outline printed
    // only in the hierarchy order; nothing found says so.
    void servidoresFuncoes_data()
    {
        QTest::addColumn<int>("ordem"); // 0 post, 1 servant, 2 hierarchy
        // Decides both outline checks: the "Nível" heading and the "0." printed for the first
        // level.
        QTest::addColumn<bool>("nivel");
        QTest::newRow("post") << 0 << false;
        QTest::newRow("servant") << 1 << false;
        QTest::newRow("hierarchy") << 2 << true;
    }
    void servidoresFuncoes()
    {
        QFETCH(int, ordem);
        QFETCH(bool, nivel);
        TFormResponsaveis w;
        w.preparaExibicao();
        QCOMPARE(w.cbUnidade->currentText(), S("TODAS AS UNIDADES"));
        (ordem == 0 ? w.rbCargo : ordem == 1 ? w.rbServidor : w.rbHierarquia)->setChecked(true);
        w.BtnImprimirClick();
        QCOMPARE(amb.dialogos->visualizados.size(), 1);
        const auto doc = amb.dialogos->visualizados.first().value<report::RenderedDocument>();
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        // One page for each campus with active terms: LESTE with ANA LIMA first, then OESTE with
        // EVA MOURA.
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pageOf(S("ANA LIMA")), 0);
        QCOMPARE(doc.pageOf(S("EVA MOURA")), 1);
        // pageOf gives -1 for a text that is on no page; the ended term of CARLA DIAS must not be
        // printed.
        QCOMPARE(doc.pageOf(S("CARLA DIAS")), -1);
        for (int p = 0; p < 2; ++p) {
            const QStringList t = doc.pages[p].texts();
            QVERIFY(t.contains(S("RELAÇÃO DE SERVIDORES DETENTORES DE FUNÇÃO")));
            QVERIFY(t.contains(S("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS")));
            QVERIFY(t.contains(S("Denominação do Cargo / Função")));
            QVERIFY(t.contains(S("Portaria Nº")));
            QCOMPARE(t.contains(S("Nível")), nivel);
        }
        const QStringList t0 = doc.pages[0].texts();
        QVERIFY(t0.contains(S("LESTE")));
        QVERIFY(t0.contains(S("DIRETOR GERAL")));
        QVERIFY(t0.contains(S("CD-1")));
        // The ordinance number and its date are two separate texts on the page, so they are
        // checked apart.
        QVERIFY(t0.contains(S("P-10/2020, de")));
        QVERIFY(t0.contains(S("05/01/2020")));
        QCOMPARE(t0.contains(S("0.")), nivel);
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.isEmpty() ? QString() : doc.overflows.first().text));

        // Empties what the first print recorded; otherwise its preview would still be counted when
        // the second print is expected to produce none.
        amb.dialogos->limpa();
        escolhe(w.cbUnidade, S("OESTE"));
        // Ends term 8103, the active one in OESTE, so the campus chosen above has nothing left to
        // print.
        rhtest::exec(S("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2024-01-31' WHERE CODRESPONSAVEL = 8103"));
        w.BtnImprimirClick();
        // An empty result must show the warning without opening a blank preview.
        QCOMPARE(amb.dialogos->visualizados.size(), 0);
        QCOMPARE(amb.textos(), QStringList{S("Nenhum Registro Retornado!")});
        QCOMPARE(amb.dialogos->mensagens.first().titulo, S("Atenção"));
    }
};

RH_TEST(TstConsultas)
#include "tst_consultas.moc"
