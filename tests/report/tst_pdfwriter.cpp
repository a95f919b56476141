// The PDF written straight from the laid-out pages against the same pages
// painted on a QPdfWriter: the same pixels at the same places, the same text
// to search and copy, and the painter kept for what only it draws.
#include "platform/report/measure.h"
#include "platform/report/output.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/report.h"
#include "ferramentas.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace rh::report;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

using rhtest::run;

// A rich text laid out in `rect` (mm), 150 mm wide.
RichTextItem rico(const QRectF &rect, const QString &html)
{
    RichTextItem r;
    r.rect = rect;
    // Items put on a page by hand do not pass through Report::render, so the text gets its lines
    // here. The layout has to follow setHtml, which replaces the contents.
    r.document = newDocument(Font::sans(10), 150);
    r.document->setHtml(html);
    relayout(*r.document, 150);
    return r;
}

// Whether our writer wrote the file (the painter's files name Qt as producer).
bool ownWriter(const QString &pdf)
{
    // The first Producer line decides. Without one, as when pdfinfo fails and prints nothing, the
    // answer is false.
    for (const QString &line : run(S("pdfinfo"), {pdf}).split(u'\n'))
        if (line.startsWith(S("Producer:")))
            return line.contains(S("rhdesk"));
    return false;
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(S("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(S("pdftotext")).isEmpty();
}

// The pages as QPainter paints them on a QPdfWriter (the reference).
void writePainted(const RenderedDocument &doc, const QString &path)
{
    const QSizeF s = doc.paperMm;
    // QPageSize takes the paper upright and the layout turns it: 297 x 210 mm in landscape goes in
    // as 210 x 297, then doc.orientation swaps the sides.
    const QSizeF portrait(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
    QPdfWriter writer(path);
    writer.setResolution(int(kRefDpi));
    // With margins of zero the painter's origin is the corner of the paper; a margin would shift
    // the whole reference drawing.
    writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                     doc.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // QPdfWriter starts with a page ready, so a newPage() before the first would put a blank
        // sheet in front.
        if (i > 0)
            writer.newPage();
        paintPage(painter, doc, i);
    }
}

QList<QImage> rasterise(const QString &pdf, const QString &prefix, int dpi = 150)
{
    QProcess::execute(S("pdftoppm"), {S("-r"), QString::number(dpi), S("-gray"), S("-png"), pdf, prefix});
    QList<QImage> pages;
    for (int i = 1;; ++i) {
        QImage img;
        bool found = false;
        // pdftoppm pads the page number to the digits of the last one: prefix-1.png in a file of
        // up to nine pages, prefix-01.png with ten to 99. Both names are tried, and the first
        // number with neither ends the list.
        for (const QString &name : {S("%1-%2.png").arg(prefix).arg(i), S("%1-%2.png").arg(prefix).arg(i, 2, 10, QChar(u'0'))})
            if (QFile::exists(name)) {
                img.load(name);
                found = true;
                break;
            }
        // A failed run of pdftoppm ends here at page 1 with an empty list, which the callers catch
        // by comparing page counts.
        if (!found)
            break;
        // One byte per pixel, as compare() reads the scan lines as bytes of grey.
        pages << img.convertToFormat(QImage::Format_Grayscale8);
    }
    return pages;
}

struct Difference
{
    int ink = 0;       // dark pixels in either picture
    int different = 0; // pixels of one with no pixel alike near the same place in the other
};

// Pixels differ when none of the other picture's pixels around the same
// place (a pixel either way: rasterising rounds edges to the pixel grid) is
// within a third of the scale of it.
Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    // The smaller width and height bound the loops, so no read goes past either picture.
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    // True when no pixel of q in the 3 x 3 block around (x, y), cut off at the edges, comes within
    // 85 grey levels of p's pixel. A thin line drawn one row lower still finds its match; one
    // moved by two rows does not.
    auto unmatched = [w, h](const QImage &p, const QImage &q, int x, int y) {
        const int v = p.constScanLine(y)[x];
        for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
            for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
                if (std::abs(int(q.constScanLine(yy)[xx]) - v) <= 85)
                    return false;
        return true;
    };
    for (int y = 0; y < h; ++y) {
        const uchar *pa = a.constScanLine(y), *pb = b.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (pa[x] < 128 || pb[x] < 128)
                ++d.ink;
            // The direct comparison comes first, so the neighbours are searched just for pixels
            // that already differ. Both directions are needed: where b has a stray one-pixel line
            // on a's white, that white is found beside the line in b, but b's black is found
            // nowhere near in a.
            if (std::abs(int(pa[x]) - int(pb[x])) > 85 && (unmatched(a, b, x, y) || unmatched(b, a, x, y)))
                ++d.different;
        }
    }
    return d;
}

struct Word
{
    QString text;
    double xMin, yMin, xMax;
};

// Words of `pdftotext -bbox`, page after page.
QList<Word> words(const QString &pdf)
{
    const QString html = run(S("pdftotext"), {S("-bbox"), pdf, S("-")});
    QList<Word> out;
    // The groups follow the order of the attributes with the text last, so the text is group 5.
    // Group 4, yMax, is matched but not kept. HTML escapes stay in the text, alike in both files
    // compared.
    static const QRegularExpression re(S("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out << Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
    }
    return out;
}

// The same words, each within a tenth of a point (0.035 mm) of the other.
bool sameWords(const QList<Word> &a, const QList<Word> &b, QString *why)
{
    if (a.size() != b.size()) {
        *why = S("%1 words against %2").arg(a.size()).arg(b.size());
        return false;
    }
    // Words are paired by index, so the same words in another order also fail. The count was
    // compared above, which keeps b[i] in range. *why is written just on failure.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || qAbs(a[i].xMin - b[i].xMin) > 0.1 || qAbs(a[i].xMax - b[i].xMax) > 0.1 ||
            qAbs(a[i].yMin - b[i].yMin) > 0.1) {
            *why = S("\"%1\" at %2,%3-%4 against \"%5\" at %6,%7-%8")
                       .arg(a[i].text).arg(a[i].xMin).arg(a[i].yMin).arg(a[i].xMax)
                       .arg(b[i].text).arg(b[i].xMin).arg(b[i].yMin).arg(b[i].xMax);
            return false;
        }
    return true;
}

TextItem text(const QRectF &r, const QString &t, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop, Font f = Font::sans(10))
{
    TextItem it;
    it.rect = r;
    it.text = t;
    it.alignment = a;
    it.font = f;
    return it;
}

RenderedDocument pageOf(const QList<Item> &items, QSizeF paper = {210, 297})
{
    RenderedDocument doc;
    doc.paperMm = paper;
    Page p;
    p.items = items;
    doc.pages.append(p);
    return doc;
}

QImage logo()
{
    // The right half is five rows shorter at the top and at the bottom, and those strips stay
    // transparent: a writer that ignored the alpha channel would paint them black and show up in
    // the comparison.
    QImage img(60, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 30, 30), QColor(20, 60, 160));
    p.fillRect(QRect(30, 5, 30, 20), QColor(200, 30, 30));
    return img;
}

RenderedDocument multiPage()
{
    Report r;
    // Of 210 mm, the margins take 12.7 and header and footer 15, leaving 182.3: room for 22
    // details of 8 mm. The 40 rows split 22 and 18, hence the "1 de 2" and "2 de 2" the test
    // expects.
    r.page = PageSetup::a4(QPageLayout::Landscape, 6.35);
    r.pageHeader.heightMm = 10;
    r.pageHeader.add(Element::label({0, 0, 284, 6}, S("RELAÇÃO DE SERVIDORES")).aligned(Qt::AlignHCenter));
    r.detail.heightMm = 8;
    r.detail.add(Element::data({0, 0, 100, 5}, S("NOME")));
    r.detail.add(Element::data({110, 0, 30, 5}, S("VALOR")).aligned(Qt::AlignRight));
    r.pageFooter.heightMm = 5;
    r.pageFooter.add(Element::line({0, 0.5}, {284, 0.5}, 0.3));
    r.pageFooter.add(Element::system({200, 1, 80, 4}, SysVar::PageNofM, S("Pág.: %1 de %2")).aligned(Qt::AlignRight));
    QList<QVariantList> rows;
    for (int i = 1; i <= 40; ++i)
        rows << QVariantList{S("JOSÉ DA CONCEIÇÃO %1").arg(i), S("%1,00").arg(i * 137)};
    VectorSource src(QStringList{S("NOME"), S("VALOR")}, rows);
    return r.render(src);
}

} // namespace

class TstPdfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matchesThePainter_data()
    {
        QTest::addColumn<RenderedDocument>("doc");
        QTest::addColumn<QStringList>("texts");
        const Qt::Alignment top = Qt::AlignTop;
        QTest::newRow("left, right, centre, middle and bottom")
            << pageOf({text({20, 20, 120, 8}, S("Alinhado à esquerda")), text({20, 30, 120, 8}, S("Alinhado à direita"), Qt::AlignRight | top),
                       text({20, 40, 120, 8}, S("Centralizado"), Qt::AlignHCenter | top),
                       text({20, 50, 120, 12}, S("Meio vertical"), Qt::AlignHCenter | Qt::AlignVCenter),
                       text({20, 65, 120, 12}, S("Embaixo"), Qt::AlignRight | Qt::AlignBottom), BoxItem{{20, 20, 120, 57}, 0.1}})
            << QStringList{S("Alinhado à esquerda"), S("Alinhado à direita"), S("Centralizado"), S("Meio vertical"), S("Embaixo")};
        // AVATAR, Wave, Yves and LTA hold pairs that fonts usually kern, so a writer that ignored
        // kerning would end those words at another xMax.
        QTest::newRow("bold, italic, sizes, families")
            << pageOf({text({10, 10, 190, 12}, S("Título em negrito 16"), top, Font::sans(16, true)),
                       text({10, 25, 190, 8}, S("Itálico 9 pontos"), top, Font{S("Liberation Sans"), 9, false, true, false}),
                       text({10, 35, 190, 8}, S("Negrito itálico 11"), top, Font{S("Arial"), 11, true, true, false}),
                       text({10, 45, 190, 8}, S("Serifa 10 AVATAR Wave"), top, Font::serif(10)),
                       text({10, 55, 190, 8}, S("Mono 8 0123456789"), top, Font::mono(8)),
                       text({10, 65, 190, 8}, S("Tahoma 7 Yves LTA"), top, Font{S("Tahoma"), 7, false, false, false}),
                       text({10, 75, 190, 6}, S("Pequeno 5,5"), top, Font::sans(5.5))})
            << QStringList{S("Título em negrito 16"), S("Itálico 9 pontos"), S("Negrito itálico 11"), S("Serifa 10 AVATAR Wave"),
                           S("Mono 8 0123456789"), S("Tahoma 7 Yves LTA"), S("Pequeno 5,5")};
        // Caffè, office, fluxo and Steffi hold ff, fi and fl, which a font may join into one
        // glyph; the extracted text must still spell out the letters. The text with line breaks is
        // not among the expected strings, so the pictures and word positions alone cover it.
        QTest::newRow("accented Latin-1 and shaped texts")
            << pageOf({text({10, 10, 190, 8}, S("JOSÉ AÇÃO Ñ ÂÊÎÔÛ àèìòù ÄËÏÖÜ ç ß ÿ")),
                       text({10, 20, 190, 8}, S("Caffè, office, fluxo, Steffi")),
                       text({10, 30, 190, 8}, S("Cotação “R$ 1.000” — 50 € ±2")), text({10, 40, 190, 8}, S("Linha\nquebrada\r\naqui"))})
            << QStringList{S("JOSÉ AÇÃO Ñ ÂÊÎÔÛ àèìòù ÄËÏÖÜ ç ß ÿ"), S("Caffè, office, fluxo, Steffi"), S("Cotação “R$ 1.000” — 50 € ±2")};
        QTest::newRow("lines, boxes, colours")
            << pageOf({LineItem{{10, 10}, {200, 10}, 0.2}, LineItem{{10, 15}, {200, 15}, 1.0, QColor(200, 0, 0)},
                       LineItem{{10, 20}, {100, 80}, 0.5, QColor(0, 0, 255)}, BoxItem{{20, 90, 60, 30}, 0.5},
                       BoxItem{{90, 90, 60, 30}, 0, Qt::black, QColor(220, 220, 220)},
                       BoxItem{{20, 130, 60, 30}, 1.2, QColor(0, 128, 0), QColor(255, 240, 200)},
                       [] {
                           TextItem t = text({90, 130, 60, 10}, S("Texto vermelho"));
                           t.color = QColor(190, 0, 0);
                           return t;
                       }()})
            << QStringList{S("Texto vermelho")};
        // No strings are listed, since none of these texts fits: 30 mm is too narrow for the first
        // two, and a line of 12 points, about 4.2 mm, is higher than 2 mm. What counts is that
        // both files cut and place them alike.
        QTest::newRow("texts cut by their box")
            << pageOf({text({10, 10, 30, 6}, S("UM NOME MUITO COMPRIDO QUE NÃO CABE")),
                       text({10, 20, 30, 6}, S("DIREITA QUE NÃO CABE NA CAIXA"), Qt::AlignRight | top),
                       text({10, 30, 80, 2}, S("Baixo demais"), top, Font::sans(12)), BoxItem{{10, 10, 30, 6}, 0.1},
                       BoxItem{{10, 20, 30, 6}, 0.1}})
            << QStringList{};
        // The bars are set by hand and no scanner reads them here; code39DecodesFromThePdf covers
        // that. The same picture is drawn at 40 x 20 and 20 x 10 mm, both two to one like its 60 x
        // 30 pixels.
        QTest::newRow("rotated, bar code, picture")
            << pageOf({[] {
                           TextItem t = text({20, 20, 8, 60}, S("De baixo para cima"), Qt::AlignLeft | Qt::AlignVCenter);
                           t.rotation = 90;
                           return t;
                       }(),
                       [] {
                           TextItem t = text({40, 20, 8, 60}, S("De cima para baixo"), Qt::AlignHCenter | Qt::AlignVCenter);
                           t.rotation = 270;
                           return t;
                       }(),
                       BarcodeItem{{60, 20, 40, 10}, S("X"), {{60, 20, 0.5, 10}, {61, 20, 1.5, 10}, {63, 20, 0.5, 10}, {64.5, 20, 1, 10}}},
                       ImageItem{{110, 20, 40, 20}, logo()}, ImageItem{{110, 50, 20, 10}, logo()}})
            << QStringList{S("De baixo para cima"), S("De cima para baixo")};
        QTest::newRow("pages numbered N of M") << multiPage() << QStringList{S("Pág.: 1 de 2"), S("Pág.: 2 de 2"), S("JOSÉ DA CONCEIÇÃO 40")};
    }
    void matchesThePainter()
    {
        QFETCH(RenderedDocument, doc);
        QFETCH(QStringList, texts);
        if (!havePoppler())
            QSKIP("poppler-utils not installed");
        QTemporaryDir dir;
        const QString ours = dir.filePath(S("ours.pdf")), theirs = dir.filePath(S("painted.pdf"));
        QString error;
        QVERIFY2(writePdf(doc, ours, &error), qPrintable(error));
        writePainted(doc, theirs);
        // Written by our writer, not handed to the painter.
        QVERIFY(ownWriter(ours));
        // Setting KEEP saves both files for a look by eye, named after the data row with
        // underscores for spaces. The folder has to exist beforehand, and QFile::copy does not
        // overwrite, so older copies must be removed first.
        if (qEnvironmentVariableIsSet("KEEP")) { QFile::copy(ours, S("/tmp/hpdf-out/%1-ours.pdf").arg(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'_')); QFile::copy(theirs, S("/tmp/hpdf-out/%1-painted.pdf").arg(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'_')); }

        const QList<QImage> a = rasterise(ours, dir.filePath(S("ours"))), b = rasterise(theirs, dir.filePath(S("painted")));
        QCOMPARE(a.size(), doc.pageCount());
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i) {
            // compare() looks at the common area alone, so a page of another size has to fail
            // here.
            QCOMPARE(a[i].size(), b[i].size());
            const Difference d = compare(a[i], b[i]);
            // Without this, two blank pages would pass, as 0 * 100 <= 0 holds.
            QVERIFY2(d.ink > 0, "a blank page");
            if (qEnvironmentVariableIsSet("KEEP"))
                qInfo("page %d: %d of %d differ", i + 1, d.different, d.ink);
            // One per cent of the ink may differ: with 20,000 dark pixels, 200 pass and 201 fail.
            // Measuring against the ink and not the whole page keeps the limit strict on a page
            // that is nearly all white.
            QVERIFY2(d.different * 100 <= d.ink, qPrintable(S("page %1: %2 of %3 ink pixels differ").arg(i + 1).arg(d.different).arg(d.ink)));
        }
        // The same words at the same places, for search and copy.
        QString why;
        QVERIFY2(sameWords(words(ours), words(theirs), &why), qPrintable(why));
        const QString extracted = run(S("pdftotext"), {ours, S("-")});
        for (const QString &t : texts)
            QVERIFY2(extracted.contains(t), qPrintable(t));
    }

    // What only the painter draws sends the whole document its way, so the
    // page still shows it.
    void richTextGoesThroughThePainter()
    {
        if (!havePoppler())
            QSKIP("poppler-utils not installed");
        Report r;
        r.page = PageSetup::a4(QPageLayout::Portrait, 10);
        r.detail.heightMm = 30;
        r.detail.add(Element::data({0, 0, 100, 5}, S("NOME")));
        r.detail.add(Element::richText({0, 8, 150, 10}, S("<p>Declaro que <b>JOSÉ</b> é servidor.</p>")));
        VectorSource src(QStringList{S("NOME")}, {{S("ANA")}});
        const RenderedDocument doc = r.render(src);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("rico.pdf"));
        QVERIFY(writePdf(doc, pdf));
        const QString extracted = run(S("pdftotext"), {pdf, S("-")});
        QVERIFY(extracted.contains(S("ANA")));
        QVERIFY(extracted.contains(S("Declaro que JOSÉ é servidor.")));
        QVERIFY(!ownWriter(pdf));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{S("rico.pdf")});
    }

    void writerReportsWhatItCannotDraw_data()
    {
        QTest::addColumn<RenderedDocument>("doc");
        QTest::addColumn<bool>("supported");
        Font underlined = Font::sans(10);
        underlined.underline = true;
        TextItem translucent = text({10, 10, 50, 5}, S("meio"));
        translucent.color = QColor(0, 0, 0, 128);
        QTest::newRow("texts, lines, boxes") << pageOf({text({10, 10, 50, 5}, S("ok")), LineItem{{0, 0}, {10, 10}}}) << true;
        QTest::newRow("underlined") << pageOf({text({10, 10, 50, 5}, S("sublinhado"), Qt::AlignLeft, underlined)}) << false;
        QTest::newRow("translucent") << pageOf({translucent}) << false;
        QTest::newRow("a tab") << pageOf({text({10, 10, 50, 5}, S("A\tB"))}) << false;
        QTest::newRow("not in the font") << pageOf({text({10, 10, 50, 5}, S("漢字"))}) << false;
    }
    void writerReportsWhatItCannotDraw()
    {
        QFETCH(RenderedDocument, doc);
        QFETCH(bool, supported);
        // PdfWriter is driven directly here, with no painter to fall back on, so a page it cannot
        // draw shows as a result other than Written. The page is A4 in points: 210 mm is 595 and
        // 297 mm is 842.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PdfWriter w(&buffer, QRect(0, 0, 595, 842));
        QCOMPARE(w.addPage(doc.pages.at(0)) == PdfWriter::Result::Written, supported);
        // A refused page leaves the writer usable: finish() succeeds and the page is not counted,
        // also when no page at all was written.
        QVERIFY(w.finish());
        QCOMPARE(w.pageCount(), supported ? 1 : 0);
        // Either way the file names the missing glyphs nowhere: the painter path still prints them.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("x.pdf"));
        QVERIFY(writePdf(doc, pdf));
        QCOMPARE(ownWriter(pdf), supported);
    }

    // A file that cannot be written leaves what was there untouched and no
    // half-written file beside it.
    void failedWriteLeavesNoPartialFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("pasta.pdf"));
        // A folder cannot be replaced by a file, so the write fails whatever rights the user
        // running the tests has.
        QVERIFY(QDir(dir.path()).mkdir(S("pasta.pdf"))); // a folder where the file should go
        QString error;
        QVERIFY(!writePdf(multiPage(), pdf, &error));
        QVERIFY(error.contains(pdf));
        QVERIFY(QFileInfo(pdf).isDir());
        // Hidden is asked for too, so that a temporary file with a leading dot would be found.
        // QDir::Files leaves the folder itself out.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // Pages streamed one at a time: the same file as the whole document, and a
    // page that needs the painter later on keeps what it shows.
    void streamedPagesMatchTheWholeDocument()
    {
        if (!havePoppler())
            QSKIP("poppler-utils not installed");
        const RenderedDocument doc = multiPage();
        QTemporaryDir dir;
        const QString whole = dir.filePath(S("whole.pdf")), streamed = dir.filePath(S("streamed.pdf"));
        QVERIFY(writePdf(doc, whole));
        PdfStream stream(streamed, doc.paperMm, doc.orientation);
        // These pages hold nothing but texts and lines, which PdfWriter draws itself, so the
        // stream is already under way without the painter when the rich text arrives.
        for (int i = 0; i < doc.pageCount(); ++i)
            QVERIFY(stream.add(doc.pages.at(i)));
        Page extra;
        extra.items << text({20, 20, 100, 8}, S("Última página"));
        extra.items << rico(QRectF(20, 40, 150, 20), S("<p style='font-size:40pt'><b>RICO</b></p>"));
        QVERIFY(stream.add(extra));
        QString error;
        QVERIFY2(stream.finish(&error), qPrintable(error));
        const QList<Word> w = words(whole);
        QString why;
        // The extra page adds words of its own after those of the shared pages, so the list is cut
        // to the length of the other.
        QVERIFY2(sameWords(words(streamed).mid(0, w.size()), w, &why), qPrintable(why));
        const QList<QImage> pages = rasterise(streamed, dir.filePath(S("s")));
        QCOMPARE(pages.size(), doc.pageCount() + 1);
        // The rich text is on the last page, as a picture.
        int dark = 0;
        const QImage &last = pages.last();
        // At 150 dpi the item's box of 20 to 170 by 40 to 60 mm covers columns 118 to 1002 and
        // rows 236 to 353, some 104,000 pixels; more than 200 dark ones show that something was
        // drawn there.
        for (int y = int(40 / 25.4 * 150); y < int(60 / 25.4 * 150); ++y)
            for (int x = int(20 / 25.4 * 150); x < int(170 / 25.4 * 150); ++x)
                dark += qGray(last.pixel(x, y)) < 128;
        QVERIFY(dark > 200);
        // The picture takes the place of the rich text alone: the plain text on the same page can
        // still be searched.
        QVERIFY(run(S("pdftotext"), {streamed, S("-")}).contains(S("Última página")));
    }

    // A stream whose first page holds what only the painter draws is painted
    // throughout; until finished, nothing takes the destination's place.
    void streamStartingWithRichTextIsPainted()
    {
        if (!havePoppler())
            QSKIP("poppler-utils not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("rico.pdf"));
        Page first;
        first.items << rico(QRectF(20, 20, 150, 20), S("<p>Declaro que <b>MARIA</b> é servidora.</p>"));
        Page second;
        second.items << text({20, 20, 100, 8}, S("Segunda página"));
        {
            // The stream lives in a block of its own, so what its destructor does is over before
            // the folder is listed.
            PdfStream stream(pdf, {210, 297}, QPageLayout::Portrait);
            QVERIFY(stream.add(first));
            QVERIFY(stream.add(second));
            QVERIFY(!QFile::exists(pdf));
            QString error;
            QVERIFY2(stream.finish(&error), qPrintable(error));
        }
        const QString extracted = run(S("pdftotext"), {pdf, S("-")});
        QVERIFY(extracted.contains(S("Declaro que MARIA é servidora.")));
        QVERIFY(extracted.contains(S("Segunda página")));
        QVERIFY(!ownWriter(pdf));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("rico.pdf")});

        // A stream dropped before it is finished leaves no file behind.
        const QString dropped = dir.filePath(S("largado.pdf"));
        {
            // The page is plain this time, so this drops a stream that did not start with rich
            // text, unlike the one above.
            PdfStream stream(dropped, {210, 297}, QPageLayout::Portrait);
            QVERIFY(stream.add(second));
        }
        QVERIFY(!QFile::exists(dropped));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("rico.pdf")});
    }
};
RH_TEST(TstPdfWriter)
#include "tst_pdfwriter.moc"
