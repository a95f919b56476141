/*
 * Tests the frame that reports are printed in: the heading built from a campus record, the logo,
 * and the footer with date and page number. Typically a case inserts a campus row, opens it
 * through TDM, lays a report out and measures the resulting page items in millimetres. The open
 * campus, the settings and the session are shared between cases, so a campus is opened before
 * rendering and the settings are cleared before each case. One case also follows a laid-out
 * document into the preview dialog.
 */
#include "data/relatorios/moldura.h"
#include "data/relatorios/visualiza.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/measure.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// The code replaces each %1, so expected strings can be worked out from it: 911 gives C911, RUA
// 911, 10, CEP 80000-911, telephone 3333-911 and fax 3333-9911. Several cases ask for campus 911;
// the conflict clause keeps the first row, so a second call with another name changes nothing.
void criaUnidade(int cod, const QString &nome)
{
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA, "
                                "ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, TELEFONE, FAX, URL) VALUES (%1, '%2', 'C%1', "
                                "'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO PROFISSIONAL', 'RUA %1, 10', "
                                "'CENTRO', '80000-%1', 'CURITIBA', 'PR', '3333-%1', '3333-9%1', 'www.c%1.edu.br') "
                                "ON CONFLICT (CODUNIDADE) DO NOTHING")
                     .arg(cod)
                     .arg(nome));
}

// Returns a pointer into p.items, so the page has to outlive it; null when the page has no image.
const ImageItem *primeiraImagem(const Page &p)
{
    for (const Item &i : p.items)
        if (const auto *img = std::get_if<ImageItem>(&i))
            return img;
    return nullptr;
}

// Gives back copies in item order, which stay valid after the page is gone.
QList<LineItem> linhas(const Page &p)
{
    QList<LineItem> out;
    for (const Item &i : p.items)
        if (const auto *l = std::get_if<LineItem>(&i))
            out << *l;
    return out;
}

// Each row takes 5 mm of detail, so the caller steers the page count through linhasDetalhe. The
// heading is filled in during render, so the campus must be open before this is called.
RenderedDocument listaSimples(QPageLayout::Orientation o, int linhasDetalhe)
{
    Report r;
    molduraA4(r, o);
    r.detail.heightMm = 5;
    r.detail.add(Element::data({0, 0, 100, 5}, QStringLiteral("NOME")));
    QList<QVariantMap> rows;
    for (int i = 0; i < linhasDetalhe; ++i)
        rows << QVariantMap{{QStringLiteral("NOME"), QStringLiteral("SERVIDOR %1").arg(i + 1)}};
    VectorSource src(rows);
    return r.render(src);
}

} // namespace

// Apart from init, each slot is a test, and a slot ending in _data feeds rows to the test named
// without that suffix.
class TstMoldura : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row; without it the LOGO_FILE set by one case would
    // still apply in the next.
    void init() { Settings::setValues({}); }

    void framesCarryHeadingAndFooterOnEveryPage_data()
    {
        QTest::addColumn<int>("orientacao");
        QTest::addColumn<double>("largura");
        QTest::addColumn<double>("altura");
        QTest::newRow("retrato") << int(QPageLayout::Portrait) << 210.0 << 297.0;
        QTest::newRow("paisagem") << int(QPageLayout::Landscape) << 297.0 << 210.0;
    }
    void framesCarryHeadingAndFooterOnEveryPage()
    {
        QFETCH(int, orientacao);
        QFETCH(double, largura);
        QFETCH(double, altura);
        criaUnidade(911, QStringLiteral("CAMPUS CENTRAL"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(911);

        // 80 rows of 5 mm make 400 mm of detail, more than either page height (297 or 210), so
        // there is a second page on which the repeated frame can be checked.
        const RenderedDocument doc = listaSimples(QPageLayout::Orientation(orientacao), 80);
        QCOMPARE(qRound(doc.paperMm.width()), qRound(largura));
        QCOMPARE(qRound(doc.paperMm.height()), qRound(altura));
        QVERIFY(doc.pageCount() >= 2);
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (int p = 0; p < doc.pageCount(); ++p) {
            const Page &page = doc.pages.at(p);
            const QStringList t = page.texts();
            // The five heading lines, in order, centred across the page.
            const QStringList cabecalho = {
                QStringLiteral("MINISTÉRIO DA EDUCAÇÃO"),
                QStringLiteral("SECRETARIA DE EDUCAÇÃO PROFISSIONAL"),
                QStringLiteral("CAMPUS CENTRAL"),
                QStringLiteral("RUA 911, 10 - CENTRO - CEP 80000-911 - CURITIBA - PR. Fone: 3333-911 Fax: 3333-9911"),
                // The address line already gives the fax: this one the site.
                QStringLiteral("www.c911.edu.br"),
            };
            // mid() takes the first five texts in item order; a page with fewer gives a shorter
            // list and fails as well.
            QCOMPARE(t.mid(0, 5), cabecalho);
            // The texts are joined so that the count covers the whole page: the fax may stand in
            // the address line and nowhere else.
            QCOMPARE(t.join(QLatin1Char('\n')).count(QStringLiteral("3333-9911")), 1);
            // Starts above the page, so the first line passes and each later one must begin
            // strictly lower.
            double topo = -1;
            for (const QString &linha : cabecalho) {
                const TextItem *it = page.findText(linha);
                QVERIFY(it);
                QVERIFY(it->alignment.testFlag(Qt::AlignHCenter));
                // Centred on the page, clear of the logo, small enough to fit there.
                QVERIFY(qAbs(it->rect.center().x() - largura / 2) < 1e-6);
                // The logo's space ends 4.23 + 37.042 = 41.272 mm inside the margin, and the text
                // box has to start beyond that.
                QVERIFY(it->rect.left() > moldura::margemMm + 4.23 + 37.042);
                QVERIFY2(textWidthMm(it->text, it->font) <= it->rect.width() + 1e-6, qPrintable(it->text));
                QVERIFY(it->font.pointSize >= 6.5);
                QVERIFY(it->rect.top() > topo);
                topo = it->rect.top();
            }
            // Logo at the left: 4.23 mm inside the margin, within 37.042 x 23.019 mm, aspect kept.
            const ImageItem *logo = primeiraImagem(page);
            QVERIFY(logo);
            QVERIFY(qAbs(logo->rect.left() - (moldura::margemMm + 4.23)) < 1e-6);
            QVERIFY(logo->rect.width() <= 37.042 + 1e-6 && logo->rect.height() <= 23.019 + 1e-6);
            // With the aspect kept, the tighter side is the one that reaches its limit, so one
            // full side shows the logo is as large as its space allows.
            QVERIFY(qAbs(logo->rect.width() - 37.042) < 1e-3 || qAbs(logo->rect.height() - 23.019) < 1e-3);
            // Footer: "Data:" with the print date centred, "Pág.:" with the page number, a 0.75 pt rule above.
            const TextItem *data = page.findText(QStringLiteral("Data:"));
            const TextItem *pag = page.findText(QStringLiteral("Pág.:"));
            QVERIFY(data && pag);
            QVERIFY(t.contains(hoje));
            QVERIFY(t.contains(QString::number(p + 1)));
            const TextItem *numero = page.findText(QString::number(p + 1));
            QVERIFY(numero->rect.left() >= pag->rect.left());
            // Label and date are separate items; the middle of the pair, from the label's left to
            // the date's right, may lie up to 8 mm from the page centre.
            QVERIFY(qAbs((data->rect.left() + page.findText(hoje)->rect.right()) / 2 - largura / 2) < 8);
            const QList<LineItem> fios = linhas(page);
            QCOMPARE(fios.size(), 1);
            // 0.75 pt is 0.75 x 25.4 / 72 = 0.2646 mm.
            QVERIFY(qAbs(fios.first().widthMm - 0.75 * 25.4 / 72) < 1e-6);
            QCOMPARE(fios.first().from.x(), moldura::margemMm);
            QVERIFY(qAbs(fios.first().to.x() - (largura - moldura::margemMm)) < 1e-6);
            QVERIFY(fios.first().from.y() < data->rect.top());
            QVERIFY(data->rect.bottom() <= altura - moldura::margemMm + 1e-6);
        }
    }

    void longAddressIsNeverCutOff()
    {
        rhtest::exec(QStringLiteral(
            "INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, TELEFONE, FAX) VALUES "
            "(914, 'CAMPUS LONGO', 'RUA DOUTOR ANTÔNIO CARLOS RODRIGUES DE ALBUQUERQUE, 4530 - BLOCO B', "
            "'JARDIM DAS AMÉRICAS', '83215-750', 'SÃO JOSÉ DOS PINHAIS', 'PR', '(41) 3721-8300', '(41) 3721-8301') "
            "ON CONFLICT DO NOTHING"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(914);
        // The expected line comes from the same function that composes the heading, so this case
        // checks only how it is fitted, not its wording.
        const QString endereco = cabecalhoUnidade(QStringLiteral("ENDERECO"));
        Report r;
        molduraA4Retrato(r);
        // A source without rows still gives a first page with the heading, which is all these
        // checks need.
        VectorSource vazio(QList<QVariantMap>{});
        const RenderedDocument doc = r.render(vazio);
        const TextItem *it = doc.pages.first().findText(endereco);
        QVERIFY(it);
        QVERIFY(textWidthMm(it->text, it->font) <= it->rect.width() + 1e-6);
        // The long line is shrunk below 8 pt but not under 5, and its box may reach the page
        // margin, unlike the short headings that must keep clear of the logo.
        QVERIFY(it->font.pointSize >= 5 && it->font.pointSize < 8);
        QVERIFY(qAbs(it->rect.center().x() - 105.0) < 1e-6);
        QVERIFY(it->rect.left() >= moldura::margemMm - 1e-6);
    }

    void nextReportCarriesTheNewCampusHeading()
    {
        criaUnidade(911, QStringLiteral("CAMPUS CENTRAL"));
        criaUnidade(912, QStringLiteral("CAMPUS SERRANO"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(911);
        // One Report is rendered twice with a different campus open each time, so the frame has to
        // look its texts up at render time, not when it is put on the report.
        Report r;
        molduraA4Retrato(r);
        VectorSource a(QList<QVariantMap>{});
        QVERIFY(r.render(a).texts().contains(QStringLiteral("CAMPUS CENTRAL")));
        dm.abreUnidadeSEDE(912);
        VectorSource b(QList<QVariantMap>{});
        const QStringList t = r.render(b).texts();
        QVERIFY(t.contains(QStringLiteral("CAMPUS SERRANO")));
        QVERIFY(!t.contains(QStringLiteral("CAMPUS CENTRAL")));
    }

    void headingOpensForTheSessionCampusWhenClosed()
    {
        criaUnidade(913, QStringLiteral("CAMPUS DA SESSÃO"));
        // No campus is opened here: cabecalhoUnidade has to open the one named by the session's
        // CodUnidade by itself.
        TDM dm(rhtest::database());
        const int antes = sessao().CodUnidade;
        sessao().CodUnidade = 913;
        QCOMPARE(cabecalhoUnidade(QStringLiteral("NOME")), QStringLiteral("CAMPUS DA SESSÃO"));
        sessao().CodUnidade = antes;
    }

    void logoComesFromTheInstallationOrTheDefault()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("logo.png"));
        QImage propria(120, 40, QImage::Format_RGB32);
        propria.fill(Qt::red);
        QVERIFY(propria.save(arquivo));
        // Taken while no LOGO_FILE is set, so this is the built-in picture that the last check
        // compares with.
        const QImage padrao = logoInstituicao();
        QVERIFY(!padrao.isNull());

        Settings::setValue(QString::fromLatin1(chave::LOGO_FILE), arquivo);
        QCOMPARE(logoInstituicao().size(), QSize(120, 40));
        // A wide picture fills the width and keeps its aspect.
        Report r;
        r.page = PageSetup::a4();
        r.title.heightMm = 30;
        r.title.add(elementoLogo());
        VectorSource vazio(QList<QVariantMap>{});
        // The page is kept while the pointer into it is used.
        const Page pagina = r.render(vazio).pages.first();
        const ImageItem *img = primeiraImagem(pagina);
        QVERIFY(img);
        // 120 x 40 is 3:1, so a width of 37.042 mm gives a height of 12.347 mm, well under the
        // 23.019 mm limit; the width decides.
        QVERIFY(qAbs(img->rect.width() - 37.042) < 1e-6);
        QVERIFY(qAbs(img->rect.height() - 37.042 / 3) < 1e-6);

        // A configured file that does not exist falls back to the default picture instead of
        // giving an empty one.
        Settings::setValue(QString::fromLatin1(chave::LOGO_FILE), dir.filePath(QStringLiteral("nao_existe.png")));
        QCOMPARE(logoInstituicao().size(), padrao.size());
    }

    void previewGoesThroughTheDialogs()
    {
        // Must exist before the preview is asked for: it records the document and the title that
        // would have been shown.
        DialogosRoteiro dialogos;
        criaUnidade(911, QStringLiteral("CAMPUS CENTRAL"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(911);
        const RenderedDocument doc = listaSimples(QPageLayout::Portrait, 3);
        visualizaRelatorio(doc, QStringLiteral("Lista"), nullptr);
        QCOMPARE(dialogos.visualizados.size(), 1);
        QCOMPARE(dialogos.visualizadosTitulos, QStringList{QStringLiteral("Lista")});
        QVERIFY(dialogos.visualizados.first().canConvert<RenderedDocument>());
        const RenderedDocument visto = dialogos.visualizados.first().value<RenderedDocument>();
        QCOMPARE(visto.texts(), doc.texts());
        QVERIFY(visto.texts().contains(QStringLiteral("SERVIDOR 3")));
    }
};
RH_TEST(TstMoldura)
#include "tst_moldura.moc"
