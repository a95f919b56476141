// "Relatório dos Cadastros": the list of each of the four simple registers.
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/rendered.h"
#include "reports/trelcad.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

// Drives the register list window as a user would: choose an item, press print, then inspect the
// document caught by the scripted dialogs. The registers are filled once for the whole class,
// while the dialog and window scripts are renewed before each test.
class TstCadastros : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // Inserted out of order: the lists come ordered by the description.
        rhtest::exec(S("INSERT INTO rech_cargos (codcargo, descricao) VALUES (9801, 'VIGILANTE'), "
                       "(9802, 'ASSISTENTE EM ADMINISTRAÇÃO')"));
        // Inserted as SUPERIOR, FUNDAMENTAL, MÉDIO, these must print as FUNDAMENTAL, MÉDIO,
        // SUPERIOR, so neither the code nor the insertion order can pass for the right one.
        rhtest::exec(S("INSERT INTO rech_escolaridades (codescolaridade, descricao) VALUES (9801, 'SUPERIOR'), "
                       "(9802, 'FUNDAMENTAL'), (9803, 'MÉDIO')"));
        rhtest::exec(S("INSERT INTO rech_especializacoes (codespecializacao, descricao) VALUES "
                       "(9801, 'GESTÃO PÚBLICA'), (9802, 'DOCÊNCIA')"));
        rhtest::exec(S("INSERT INTO rech_formacoes (codformacao, descricao) VALUES (9801, 'QUÍMICA'), "
                       "(9802, 'LETRAS')"));
    }
    void init()
    {
        // Both old scripts go before new ones are made. Assigning directly would build the new
        // object while the old one was still alive.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The data module outlives each test, so a query left open by one would carry its rows
        // into the next.
        dm->QryUnidadeSEDE.close();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }

    void eachRegister_data()
    {
        // item is what the combo box shows, titulo the heading expected on paper and tabela the
        // table read for comparison.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("cargos") << S("Cargos") << S("RELATÓRIO DE CARGOS") << S("rech_cargos");
        QTest::newRow("escolaridades") << S("Escolaridades") << S("RELATÓRIO DE ESCOLARIDADES")
                                       << S("rech_escolaridades");
        QTest::newRow("especializacoes") << S("Especializações") << S("RELATÓRIO DE ESPECIALIZACOES")
                                         << S("rech_especializacoes");
        QTest::newRow("formacoes") << S("Formações") << S("RELATÓRIO DE FORMACOES") << S("rech_formacoes");
    }
    // Each item lists its own register, every row ordered by the description and
    // counted from 1, under the heading of the department and its title.
    void eachRegister()
    {
        QFETCH(QString, item);
        QFETCH(QString, titulo);
        QFETCH(QString, tabela);
        TFormRelCad w;
        QCOMPARE(w.windowTitle(), S("Relatório dos Cadastros"));
        QVERIFY(!w.cbTabela->isEditable());
        QCOMPARE(w.cbTabela->count(), 4);
        const int i = w.cbTabela->findText(item);
        QVERIFY(i >= 0);
        w.cbTabela->setCurrentIndex(i);
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        // Exactly one preview is expected, which relies on init() having started with an empty
        // list.
        QCOMPARE(dialogos->visualizados.size(), 1);
        const RenderedDocument doc = dialogos->visualizados.last().value<RenderedDocument>();
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        const QStringList t = doc.texts();
        for (const QString &x : {S("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"), titulo, S("Data:"),
                                 S("Ordem"), S("Descricão")})
            QVERIFY2(t.contains(x), qPrintable(x));
        // Every row of the register, in the order of the description, with its count.
        const QStringList esperados = [&] {
            QStringList r;
            // string_agg gives NULL for an empty table, which arrives as an empty string. The test
            // below keeps that an empty list, where split() would return one empty element. A
            // description holding the separator would be cut in two.
            const QString lista = rhtest::scalar(S("SELECT string_agg(descricao, '|' ORDER BY descricao) FROM ") +
                                                 tabela).toString();
            if (!lista.isEmpty())
                r = lista.split(QLatin1Char('|'));
            return r;
        }();
        // With fewer than two rows the check of the order would prove nothing.
        QVERIFY(esperados.size() >= 2);
        int n = 0;
        for (const QString &d : esperados) {
            ++n;
            // indexOf takes the first match, so a description must not also occur earlier in the
            // document, for instance as a heading.
            const int k = int(t.indexOf(d));
            // Besides being found, the description needs a text before it, because its number is
            // read from position k - 1. The first description must follow "1", the second "2".
            QVERIFY2(k > 0, qPrintable(d));
            QCOMPARE(t.value(k - 1), QString::number(n));
        }
        QVERIFY(t.indexOf(esperados.first()) < t.indexOf(esperados.last()));
    }

    void noRegisterChosenPrintsNothing()
    {
        TFormRelCad w;
        // No item is selected in a new window, and printing then stays silent: neither a preview
        // nor a message.
        QCOMPARE(w.cbTabela->currentIndex(), -1);
        w.btnImprimir->click();
        QVERIFY(dialogos->visualizados.isEmpty());
        QVERIFY(dialogos->mensagens.isEmpty());
    }
};

RH_TEST(TstCadastros)
#include "tst_cadastros.moc"
