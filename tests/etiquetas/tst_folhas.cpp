// Label sheets laid out over rows of our own: labels per sheet, fill order,
// margins, column starts, the hanging-folder corrections and rotation, and that
// a second layout pass gives the same pages.
#include "platform/report/rendered.h"
#include "platform/report/units.h"
#include "reports/etiquetas.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;
using namespace rh::report;
using namespace rh::etiquetas;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QString nome(int i) { return S("S%1").arg(i, 3, 10, QLatin1Char('0')); }

QList<QVariantMap> linhas(int n, const std::function<QString(int)> &nomeDe = nome)
{
    QList<QVariantMap> r;
    for (int i = 1; i <= n; ++i)
        r << QVariantMap{{S("NOME"), nomeDe(i)},
                         {S("ENDERECO"), S("RUA %1").arg(i)},
                         {S("BAIRRO"), S("CENTRO")},
                         {S("CIDADE"), S("CURITIBA")},
                         {S("ESTADO"), S("PR")},
                         {S("CEP"), S("80000-000")}};
    return r;
}

RenderedDocument render(const Report &r, int n, const std::function<QString(int)> &nomeDe = nome)
{
    VectorSource fonte(linhas(n, nomeDe));
    return r.render(fonte);
}

// Page and item of the first text item with this text.
QPair<int, TextItem> achar(const RenderedDocument &doc, const QString &texto)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        if (const TextItem *t = doc.pages[p].findText(texto))
            return {p, *t};
    return {-1, TextItem()};
}

// Everything that is printed and where, to compare two layout passes.
QStringList assinatura(const RenderedDocument &doc)
{
    QStringList r;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const Item &item : doc.pages[p].items)
            if (const auto *t = std::get_if<TextItem>(&item))
                r << S("%1|%2|%3|%4|%5|%6|%7|%8")
                         .arg(p)
                         .arg(t->text)
                         .arg(t->rect.left(), 0, 'f', 4)
                         .arg(t->rect.top(), 0, 'f', 4)
                         .arg(t->rect.width(), 0, 'f', 4)
                         .arg(t->rect.height(), 0, 'f', 4)
                         .arg(t->rotation)
                         .arg(t->font.pointSize);
    return r;
}

Report relatorioDo(int formato)
{
    switch (formato) {
    case 0: return relatorioNomes();
    case 1: return relatorioPastas();
    default: return relatorioEndereco(FormatoEndereco(formato - 2));
    }
}

bool perto(double a, double b) { return qAbs(a - b) < 0.01; }

} // namespace

class TstFolhasEtiquetas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Formats: paper, the element's offset in the label, column starts from the
    // paper's edge, the top of the first row, label height and labels per sheet.
    void posicoes_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QSizeF>("papel");
        QTest::addColumn<QPointF>("elemento");
        QTest::addColumn<QList<double>>("colunas");
        QTest::addColumn<double>("topo");
        QTest::addColumn<double>("altura");
        QTest::addColumn<int>("porFolha");
        // Name labels: margin 0 and a band of 13 at the top; ten rows of two.
        QTest::newRow("nomes") << 0 << QSizeF(215.9, 279.4) << QPointF(5, 5.3) << QList<double>{4, 111} << 13.0
                               << 25.4 << 20;
        QTest::newRow("pastas") << 1 << QSizeF(215.9, 279.4) << QPointF(2.1, 3.7)
                                << QList<double>{4, 56, 108, 160} << 12.7 << 28.046 << 36;
        // Address labels: the NOME line.
        QTest::newRow("7 x 2") << 2 << QSizeF(215.9, 279.4) << QPointF(6.35, 9.26) << QList<double>{6.35, 107.95}
                               << 6.35 + 17 << 33.9 << 14;
        QTest::newRow("8 x 2") << 3 << QSizeF(210, 297) << QPointF(3.7, 4.5) << QList<double>{12.35, 108}
                               << 6.35 + 10.054 << 33.9 << 16;
        QTest::newRow("10 x 2") << 4 << QSizeF(210, 297) << QPointF(2.9, 4.5) << QList<double>{5, 107.5}
                                << 6.35 + 10 << 25.4 << 20;
    }
    void posicoes()
    {
        QFETCH(int, formato);
        QFETCH(QSizeF, papel);
        QFETCH(QPointF, elemento);
        QFETCH(QList<double>, colunas);
        QFETCH(double, topo);
        QFETCH(double, altura);
        QFETCH(int, porFolha);
        const Report r = relatorioDo(formato);
        const RenderedDocument doc = render(r, porFolha + 1);
        QCOMPARE(doc.pageCount(), 2);
        QVERIFY(perto(doc.paperMm.width(), papel.width()) && perto(doc.paperMm.height(), papel.height()));
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.value(0).text));
        const int n = int(colunas.size());
        // First, a middle and the last label of the sheet, across each row first.
        for (int k : {0, porFolha / 2 + 1, porFolha - 1}) {
            const auto [pagina, item] = achar(doc, nome(k + 1));
            QCOMPARE(pagina, 0);
            const QPointF esperado(colunas.at(k % n) + elemento.x(), topo + (k / n) * altura + elemento.y());
            QVERIFY2(perto(item.rect.left(), esperado.x()) && perto(item.rect.top(), esperado.y()),
                     qPrintable(S("etiqueta %1 em %2,%3; esperado %4,%5")
                                    .arg(k + 1)
                                    .arg(item.rect.left())
                                    .arg(item.rect.top())
                                    .arg(esperado.x())
                                    .arg(esperado.y())));
        }
        // The next label starts the next sheet where the first one stood.
        const auto primeira = achar(doc, nome(1));
        const auto seguinte = achar(doc, nome(porFolha + 1));
        QCOMPARE(seguinte.first, 1);
        QCOMPARE(seguinte.second.rect, primeira.second.rect);
        // Everything inside the paper and its margins' columns.
        for (const Page &p : doc.pages)
            for (const TextItem &t : p.textItems())
                QVERIFY(t.rect.right() <= papel.width() + 0.01 && t.rect.bottom() <= papel.height());
        QCOMPARE(assinatura(render(r, porFolha + 1)), assinatura(doc));
    }

    void linhasDoEndereco_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QList<double>>("topos");
        QTest::addColumn<QList<double>>("xs"); // text, ESTADO, CEP
        QTest::newRow("7 x 2") << 0 << QList<double>{9.26, 14.29, 19.32, 25.14} << QList<double>{6.35, 65.1, 75.9};
        QTest::newRow("8 x 2") << 1 << QList<double>{4.5, 10.3, 16.1, 22.0} << QList<double>{3.7, 62.2, 72.0};
        QTest::newRow("10 x 2") << 2 << QList<double>{4.5, 9.0, 13.5, 17.7} << QList<double>{2.9, 71.4, 77.5};
    }
    // NOME; ENDERECO; BAIRRO; CIDADE with ESTADO and CEP on the same line, in the
    // second label of the first row.
    void linhasDoEndereco()
    {
        QFETCH(int, formato);
        QFETCH(QList<double>, topos);
        QFETCH(QList<double>, xs);
        const Folha f = folhaEndereco(FormatoEndereco(formato));
        const RenderedDocument doc = render(relatorioEndereco(FormatoEndereco(formato)), 2);
        const Page &p = doc.pages.first();
        const double x0 = f.colunas.at(1), y0 = f.topo + f.faixaTopo;
        struct Esperado
        {
            QString texto;
            double x, y;
        };
        const QList<Esperado> esperados = {{S("S002"), xs[0], topos[0]},      {S("RUA 2"), xs[0], topos[1]},
                                           {S("CENTRO"), xs[0], topos[2]},    {S("CURITIBA"), xs[0], topos[3]},
                                           {S("PR"), xs[1], topos[3]},        {S("80000-000"), xs[2], topos[3]}};
        for (const Esperado &e : esperados) {
            const TextItem *t = nullptr;
            for (const Item &item : p.items)
                if (const auto *ti = std::get_if<TextItem>(&item); ti && ti->text == e.texto && ti->rect.left() > x0)
                    t = ti;
            QVERIFY2(t, qPrintable(e.texto));
            QVERIFY2(perto(t->rect.left(), x0 + e.x) && perto(t->rect.top(), y0 + e.y), qPrintable(e.texto));
            QCOMPARE(t->font.family, S("Arial"));
            QCOMPARE(t->font.pointSize, 9.0);
        }
    }

    // Long names are printed whole: smaller, never cut.
    void nomesLongosCabem()
    {
        const auto longo = [](int i) {
            return S("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS %1").arg(i);
        };
        for (int formato = 0; formato < 5; ++formato) {
            const RenderedDocument doc = render(relatorioDo(formato), 3, longo);
            QVERIFY2(doc.overflows.isEmpty(), qPrintable(S("formato %1: %2 (%3 > %4)")
                                                             .arg(formato)
                                                             .arg(doc.overflows.value(0).text)
                                                             .arg(doc.overflows.value(0).neededMm)
                                                             .arg(doc.overflows.value(0).availableMm)));
        }
        const RenderedDocument doc = render(relatorioPendular(configTelos()), 3, longo);
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.value(0).text));
        // A name that wraps at the designed size keeps it.
        const RenderedDocument curto = render(relatorioNomes(), 1, [](int) { return S("ANA MARIA DE SOUZA LIMA"); });
        QCOMPARE(curto.pages.first().textItems().first().font.pointSize, 16.0);
        QVERIFY(curto.pages.first().textItems().first().font.bold);
    }

    // Addresses up to the longest the servant view composes (153 characters) print
    // whole: on the address and neighbourhood lines, smaller only when needed.
    void enderecosLongosCabem_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<int>("tamanho");
        for (int f = 0; f < 3; ++f)
            for (int n : {60, 80, 110, 153}) {
                const QByteArray tag = nomesFormatosEndereco().at(f).toUtf8() + " " + QByteArray::number(n);
                QTest::newRow(tag.constData()) << f << n;
            }
    }
    void enderecosLongosCabem()
    {
        QFETCH(int, formato);
        QFETCH(int, tamanho);
        // Words as real addresses have them, the apartment at the end.
        QString endereco = S("RUA DESEMBARGADOR OTÁVIO DO AMARAL, 1234 - BLOCO B APARTAMENTO 502 - CONDOMÍNIO "
                             "RESIDENCIAL DAS ARAUCÁRIAS DO PARQUE BARIGUI - ENTRADA PELA RUA LATERAL FUNDOS");
        endereco = endereco.left(tamanho - 4) + S(" FIM");
        QCOMPARE(endereco.size(), tamanho);
        QList<QVariantMap> rows;
        for (int i = 1; i <= 3; ++i)
            rows << QVariantMap{{S("NOME"), nome(i)},          {S("ENDERECO"), endereco},
                                {S("BAIRRO"), S("JARDIM BOTÂNICO")}, {S("CIDADE"), S("SÃO JOSÉ DOS PINHAIS")},
                                {S("ESTADO"), S("PR")},        {S("CEP"), S("83000-000")}};
        VectorSource fonte(rows);
        const RenderedDocument doc = relatorioEndereco(FormatoEndereco(formato)).render(fonte);
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(S("%1 (%2 > %3)")
                                                         .arg(doc.overflows.value(0).text)
                                                         .arg(doc.overflows.value(0).neededMm)
                                                         .arg(doc.overflows.value(0).availableMm)));
        // Every word of the address and the neighbourhood is printed, within the label.
        const Folha folhaF = folhaEndereco(FormatoEndereco(formato));
        QString impresso;
        for (const TextItem &t : doc.pages.first().textItems()) {
            impresso += t.text + u' ';
            QVERIFY2(t.font.pointSize >= 5, qPrintable(t.text));
        }
        for (const QString &palavra : (endereco + S(" JARDIM BOTÂNICO")).split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(impresso.contains(palavra), qPrintable(palavra));
        // The first label: the city line below every address line, all inside the label.
        const double x0 = folhaF.colunas.first(), y0 = folhaF.topo + folhaF.faixaTopo;
        const TextItem *cidade = doc.pages.first().findText(S("SÃO JOSÉ DOS PINHAIS"));
        QVERIFY(cidade);
        for (const TextItem &t : doc.pages.first().textItems()) {
            if (t.rect.left() >= x0 + folhaF.larguraColuna || t.rect.top() >= y0 + folhaF.alturaEtiqueta)
                continue;
            QVERIFY2(t.rect.bottom() <= y0 + folhaF.alturaEtiqueta + 1e-6, qPrintable(t.text));
            if (t.text != nome(1) && t.rect.top() < cidade->rect.top() - 1e-6)
                QVERIFY2(t.rect.bottom() <= cidade->rect.top() + 1e-6, qPrintable(t.text));
        }
    }

    // ---- hanging-folder labels -------------------------------------------------------------------
    void pendularColunas()
    {
        const RenderedDocument doc = render(relatorioPendular(configTelos()), 33);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.paperMm, QSizeF(210, 297));
        QCOMPARE(doc.pages.first().textItems().size(), 32 * (2 + 4)); // two name lines and "S0nn" in letters
        // Filled column by column: 1 to 8 in the first column, 9 to 16 in the second, ...
        // The first column 5 points right of the designed position, the fourth 3 left.
        const int correcao[4] = {5, 0, 0, -3};
        for (int c = 0; c < 4; ++c) {
            for (int linha : {0, 4, 5, 7}) {
                const int n = c * 8 + linha + 1;
                const auto [pagina, item] = achar(doc, nome(n));
                QCOMPARE(pagina, 0);
                const double x = 16 + c * 46 + px96ToMm(8 + 2 + correcao[c]);
                const double y = 0 + linha * 34.7 + px96ToMm(24 + (linha >= 5 ? 8 : 3));
                QVERIFY2(perto(item.rect.left(), x) && perto(item.rect.top(), y),
                         qPrintable(S("etiqueta %1 em %2,%3; esperado %4,%5").arg(n).arg(item.rect.left())
                                        .arg(item.rect.top()).arg(x).arg(y)));
            }
        }
        // Label 33 stands at the top of the first column of page 2, where label 1 stood.
        const auto [p33, i33] = achar(doc, nome(33));
        QCOMPARE(p33, 1);
        QCOMPARE(i33.rect, achar(doc, nome(1)).second.rect);
        QCOMPARE(doc.pages[1].items.size(), 6);
    }

    // The corrections are per column, not carried from label to label: every page
    // is laid out alike, and a second pass (preview, then print) gives the same.
    void pendularSegundaPassagem()
    {
        const Report r = relatorioPendular(configOutro());
        const RenderedDocument a = render(r, 70);
        QCOMPARE(a.pageCount(), 3);
        QCOMPARE(assinatura(render(r, 70)), assinatura(a));
        for (int n : {1, 9, 14, 25, 32}) {
            const TextItem p1 = achar(a, nome(n)).second;
            const TextItem p2 = achar(a, nome(n + 32)).second;
            QCOMPARE(p2.rect, p1.rect);
        }
        // "Outro": top margin 18, names at the designed left position plus the column's correction.
        const TextItem t = achar(a, nome(1)).second;
        QVERIFY(perto(t.rect.top(), 18 + px96ToMm(24 + 3)));
        QVERIFY(perto(t.rect.left(), 16 + px96ToMm(8 + 0 + 5)));
    }

    void pendularLinhas()
    {
        ConfigPendular c = configTelos();
        c.linha1 = 10;
        c.linha2 = 50;
        c.linha3 = 90;
        c.esquerda = -4;
        const RenderedDocument doc = render(relatorioPendular(c), 8, [](int) { return S("ABCDEFGH"); });
        for (int linha : {0, 5}) {
            QList<TextItem> itens;
            for (const TextItem &t : doc.pages.first().textItems())
                if (perto(t.rect.top() - linha * 34.7, px96ToMm(10 + (linha >= 5 ? 8 : 3))) ||
                    perto(t.rect.top() - linha * 34.7, px96ToMm(50 + (linha >= 5 ? 8 : 3))) ||
                    perto(t.rect.top() - linha * 34.7, px96ToMm(90 + (linha >= 5 ? 8 : 3))))
                    itens << t;
            // Name line, eight letters, name line.
            QCOMPARE(itens.size(), 10);
            QCOMPARE(itens.first().text, S("ABCDEFGH"));
            QCOMPARE(itens.last().text, S("ABCDEFGH"));
            QCOMPARE(itens.first().font.family, S("Tahoma"));
            QVERIFY(perto(itens.last().rect.top() - itens.first().rect.top(), px96ToMm(80)));
            for (int i = 0; i < 8; ++i) {
                const TextItem &l = itens.at(1 + i);
                QCOMPARE(l.text, QString(QChar(u'A' + i)));
                QCOMPARE(l.rotation, 90);
                QCOMPARE(l.font.family, S("Courier New"));
                QVERIFY(l.font.bold);
                QVERIFY(perto(l.rect.left(), 16 + px96ToMm(8 + 12 * i - 4 + 5)));
                QVERIFY(perto(l.rect.width(), px96ToMm(8)) && perto(l.rect.height(), px96ToMm(16)));
                QVERIFY(perto(l.rect.top() - linha * 34.7, px96ToMm(50 + (linha >= 5 ? 8 : 3))));
            }
        }
    }

    void pendularLetras_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("letras");
        QTest::newRow("oito letras") << S("ABCDEFGH") << S("A B C D E F G H").split(u' ');
        QTest::newRow("mais de doze") << S("JOSÉ ANTÔNIO DA SILVA")
                                      << QStringList{S("J"), S("O"), S("S"), S("É"), S(" "), S("A"), S("N"), S("T"),
                                                     S("Ô"), S("N"), S("I"), S("O")};
        // A decomposed accent is one letter.
        QTest::newRow("acento decomposto") << S("JOSE\u0301") << QStringList{S("J"), S("O"), S("S"), S("É")};
    }
    void pendularLetras()
    {
        QFETCH(QString, nome);
        QFETCH(QStringList, letras);
        const RenderedDocument doc = render(relatorioPendular(configTelos()), 1, [&](int) { return nome; });
        QStringList vistas;
        for (const TextItem &t : doc.pages.first().textItems())
            if (t.rotation == 90)
                vistas << t.text;
        // A blank is a box left empty, as past the end of the name.
        letras.removeAll(S(" "));
        QCOMPARE(vistas, letras);
    }

    void pendularLinhasPorColuna()
    {
        QCOMPARE(linhasPendular(0), 8);
        QCOMPARE(linhasPendular(18), 8);
        QCOMPARE(linhasPendular(19.5), 7);
        QCOMPARE(linhasPendular(262), 1);
        QCOMPARE(linhasPendular(263), 0);
    }
};

RH_TEST(TstFolhasEtiquetas)
#include "tst_folhas.moc"
