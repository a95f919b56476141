// What reaches paper: PDF text, bar codes a scanner reads, rotated text.
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "ferramentas.h"
#include "support/testdb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace rh::report;

namespace {

// Reads the literal as UTF-8, so accented letters in expected texts come through whole.
QString S(const char *s) { return QString::fromUtf8(s); }

using rhtest::run;

// Bounding box of the dark pixels of an image.
QRect ink(const QImage &img)
{
    // Starts empty and grows by one pixel at a time through rectangle union. An image without a
    // pixel darker than mid-grey gives an empty rectangle, which callers have to test for.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TstOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A page handed out stays whole however many other pages are read after it (the
    // list keeps only a few unpacked).
    void pageHandedOutOutlivesTheCache()
    {
        PageList l;
        // 300 pages are far more than the list keeps unpacked, so the early ones are surely
        // dropped from its cache. The text carries the page index, which shows at once if a wrong
        // page comes back.
        for (int i = 0; i < 300; ++i) {
            Page p;
            TextItem t;
            t.rect = QRectF(10, 10 + i % 50, 50, 5);
            t.text = S("página %1").arg(i);
            p.items.append(t);
            l.append(p);
        }
        // One page is held by value and the next by reference, as both ways of holding a page must
        // survive the reads that follow.
        const Page primeira = l.at(0);
        const Page &ligada = l.at(1);
        // This pointer leads into the held copy and is read again after 298 other pages have been
        // fetched.
        const TextItem *texto = primeira.findText(S("página 0"));
        QVERIFY(texto);
        for (int i = 2; i < 300; ++i)
            QCOMPARE(l.at(i).texts(), QStringList{S("página %1").arg(i)});
        QCOMPARE(texto->text, S("página 0"));
        QCOMPARE(ligada.texts(), QStringList{S("página 1")});
        // Walking the list with iterators has to visit each page once: one item a page gives 300.
        int n = 0;
        for (const Page &p : l)
            n += p.items.size();
        QCOMPARE(n, 300);
    }

    void pdfHoldsTheTextsOnTheirPages()
    {
        if (QStandardPaths::findExecutable(S("pdftotext")).isEmpty())
            QSKIP("pdftotext not installed");
        Report r;
        r.page = PageSetup::a4(QPageLayout::Landscape, 6.35);
        r.pageHeader.heightMm = 10;
        r.pageHeader.add(Element::label({0, 0, 284, 6}, S("RELAÇÃO DE SERVIDORES")).aligned(Qt::AlignHCenter));
        // The page is 210 mm high; less two margins of 6.35, the 10 mm header and the 5 mm footer,
        // 182.3 mm remain. That holds four rows of 40 mm, so six rows fall as four and two.
        r.detail.heightMm = 40;
        r.detail.add(Element::data({0, 0, 100, 5}, S("NOME")));
        r.pageFooter.heightMm = 5;
        // The total is known only once the last page is laid out, yet page 1 must already print "1
        // de 2".
        r.pageFooter.add(Element::system({200, 0, 80, 5}, SysVar::PageNofM, S("Pág.: %1 de %2")));
        QList<QVariantList> rows;
        for (int i = 1; i <= 6; ++i)
            rows << QVariantList{S("JOÃO DA SILVA %1").arg(i)};
        VectorSource src(QStringList{S("NOME")}, rows);
        const RenderedDocument doc = r.render(src);
        QCOMPARE(doc.pageCount(), 2);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("lista.pdf"));
        QString error;
        QVERIFY2(writePdf(doc, pdf, &error), qPrintable(error));
        // pdftotext writes to standard output for "-" and ends each page with a form feed; the
        // empty piece after the last one is skipped so the count equals the pages.
        const QStringList pages = run(S("pdftotext"), {S("-layout"), pdf, S("-")}).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(S("RELAÇÃO DE SERVIDORES")));
        QVERIFY(pages[0].contains(S("JOÃO DA SILVA 4")));
        QVERIFY(!pages[0].contains(S("JOÃO DA SILVA 5")));
        QVERIFY(pages[0].contains(S("Pág.: 1 de 2")));
        QVERIFY(pages[1].contains(S("JOÃO DA SILVA 6")));
        QVERIFY(pages[1].contains(S("Pág.: 2 de 2")));
        // A4 lying down is 297 x 210 mm, which is 841.9 x 595.3 points, given here in whole
        // points.
        QVERIFY(run(S("pdfinfo"), {pdf}).contains(S("842 x 595 pts")));
    }

    // Pages handed over one by one as laid out: the same pages as the whole
    // document, none kept, and the same PDF text.
    void streamedPagesMatchTheWholeDocument()
    {
        Report r;
        r.page = PageSetup::a4(QPageLayout::Portrait, 10);
        r.columns.count = 2;
        r.columns.down = true;
        // 297 mm less two 10 mm margins and the 5 mm footer leaves 272 mm, room for four labels of
        // 60 mm in a column. Two columns make eight a page, so 21 labels fill 8, 8 and 5.
        r.detail.heightMm = 60;
        r.detail.add(Element::data({2, 2, 80, 6}, S("NOME")));
        r.pageFooter.heightMm = 5;
        r.pageFooter.add(Element::system({0, 0, 80, 5}, SysVar::PageNumber, S("Pág.: %1")));
        QList<QVariantList> rows;
        for (int i = 1; i <= 21; ++i)
            rows << QVariantList{S("ETIQUETA %1").arg(i)};
        VectorSource whole(QStringList{S("NOME")}, rows);
        const RenderedDocument doc = r.render(whole);
        QCOMPARE(doc.pageCount(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("fluxo.pdf"));
        // The stream is opened before the second rendering starts, so paper size and orientation
        // are taken from the first document.
        PdfStream stream(pdf, doc.paperMm, doc.orientation);
        QList<int> indices;
        QList<QStringList> texts;
        VectorSource streamed(QStringList{S("NOME")}, rows);
        // The callback receives each page as soon as it is finished, with an index counted from 0.
        // The returned document still knows how many pages there were, but they are empty.
        const RenderedDocument empty = r.render(streamed, [&](Page &&p, int i) {
            indices << i;
            texts << p.texts();
            // A failed check leaves only the callback, not the test function, though the test is
            // still recorded as failed.
            QVERIFY(stream.add(p));
        });
        QString error;
        // The file is read back below, so the stream must be finished first.
        QVERIFY2(stream.finish(&error), qPrintable(error));
        QCOMPARE(indices, (QList<int>{0, 1, 2}));
        QCOMPARE(empty.pageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(empty.pages[i].items.isEmpty());
            QCOMPARE(texts[i], doc.pages[i].texts());
        }
        // Skipping comes this late because the comparisons above need no outside tool.
        if (QStandardPaths::findExecutable(S("pdftotext")).isEmpty())
            QSKIP("pdftotext not installed");
        const QStringList pages = run(S("pdftotext"), {S("-layout"), pdf, S("-")}).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[2].contains(S("ETIQUETA 21")) && pages[2].contains(S("Pág.: 3")));
    }

    void unwritablePdfNamesTheFile()
    {
        Report r;
        // No rows are needed, since the failure comes from the folder that does not exist; the
        // message has to carry the full path.
        VectorSource src(QStringList{S("X")}, {});
        QString error;
        QVERIFY(!writePdf(r.render(src), S("/nonexistent-dir/x.pdf"), &error));
        QVERIFY(error.contains(S("/nonexistent-dir/x.pdf")));
    }

    void code39DecodesFromThePdf_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("module");
        // A module above zero fixes the narrow bar in millimetres; 0.0 lets the code be fitted to
        // the width of its box.
        QTest::newRow("card number, 0.254 mm bars") << S("2000123401") << 0.254;
        QTest::newRow("letters and symbols, fitted") << S("RH-2024 $A") << 0.0;
    }
    void code39DecodesFromThePdf()
    {
        QFETCH(QString, data);
        QFETCH(double, module);
        if (QStandardPaths::findExecutable(S("zbarimg")).isEmpty() || QStandardPaths::findExecutable(S("pdftoppm")).isEmpty())
            QSKIP("zbarimg or pdftoppm not installed");
        Report r;
        r.page = PageSetup::custom(182, 257, 0).margins(0.5, 0, 0, 0);
        r.detail.heightMm = 30;
        r.detail.add(Element::barcode39({10, 5, 80, 11.989}, S("CODBARRA"), module));
        VectorSource src(QStringList{S("CODBARRA")}, {{data}});
        const RenderedDocument doc = r.render(src);
        const QList<BarcodeItem> codes = doc.pages[0].barcodes();
        QCOMPARE(codes.size(), 1);
        // The item keeps the bare data, without the asterisks with which Code 39 marks start and
        // stop.
        QCOMPARE(codes[0].data, data);
        if (module > 0) {
            // Narrow bars as given and wide ones three times as wide.
            double narrow = 1e9, wide = 0;
            for (const QRectF &b : codes[0].bars) {
                narrow = std::min(narrow, b.width());
                wide = std::max(wide, b.width());
            }
            QVERIFY(qAbs(narrow - 0.254) < 1e-6);
            QVERIFY(qAbs(wide - 3 * 0.254) < 1e-6);
        } else {
            // The box starts at 10 and is 80 wide, so fitted bars end at 90.
            QVERIFY(qAbs(codes[0].bars.last().right() - 90) < 1e-6);
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("card.pdf"));
        QVERIFY(writePdf(doc, pdf));
        // At 300 dpi a 0.254 mm bar is exactly 3 pixels wide, enough for the reader. With
        // -singlefile the picture is named card.png, without a page number.
        QProcess::execute(S("pdftoppm"), {S("-r"), S("300"), S("-png"), S("-singlefile"), pdf, dir.filePath(S("card"))});
        // --raw leaves out the symbology prefix, and trimming removes the line end, so just the
        // data is compared.
        const QString out = run(S("zbarimg"), {S("--quiet"), S("--raw"), dir.filePath(S("card.png"))}).trimmed();
        QCOMPARE(out, data);
    }

    void rotatedTextIsPaintedUpright_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::newRow("horizontal") << 0;
        QTest::newRow("90 degrees") << 90;
        QTest::newRow("270 degrees") << 270;
    }
    void rotatedTextIsPaintedUpright()
    {
        QFETCH(int, rotation);
        Report r;
        r.page = PageSetup::custom(60, 60, 0);
        r.detail.heightMm = 50;
        // The box turns with the text: 8 x 45 mm standing for 90 and 270 degrees, 45 x 8 mm lying
        // for 0.
        const QRectF box = rotation ? QRectF(20, 5, 8, 45) : QRectF(5, 20, 45, 8);
        r.detail.add(Element::label(box, S("ABCDEFGHIJ")).rotated(rotation).withFont(Font::mono(12, true)));
        // The label reads no field; the single row is there so that the detail band is printed
        // once.
        VectorSource src(QStringList{S("X")}, {{1}});
        const QImage img = renderPage(r.render(src), 0, 150);
        const QRect inked = ink(img);
        QVERIFY(!inked.isEmpty());
        // Ten letters in a line are much longer than high, so the longer side of the inked area
        // tells which way the text runs.
        if (rotation)
            QVERIFY(inked.height() > 3 * inked.width());
        else
            QVERIFY(inked.width() > 3 * inked.height());
        // Everything stays inside the element's box.
        const double px = 150 / 25.4;
        // 150 dpi is 5.906 pixels per millimetre; the 2 pixels of slack, about 0.34 mm, allow for
        // rounding and soft edges.
        QVERIFY(QRectF(box.left() * px, box.top() * px, box.width() * px, box.height() * px).adjusted(-2, -2, 2, 2).contains(QRectF(inked)));
    }
};
RH_TEST(TstOutput)
#include "tst_output.moc"
