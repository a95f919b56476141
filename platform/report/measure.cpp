#include "platform/report/measure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace rh::report {

namespace {

// Paint device of the reference resolution, for rich text given in points.
QPaintDevice *referenceDevice()
{
    static QImage img = [] {
        QImage i(4, 4, QImage::Format_ARGB32_Premultiplied);
        const int dpm = int(kRefDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

// A font with its metrics, built once per style: building a QFont and its
// metrics for every cell used to take most of the layout time of a list.
struct Measured
{
    explicit Measured(const Font &f) : key(f), font(toQFont(f)), metrics(font), lineHeightMm(refToMm(metrics.height()))
    {
        advances.fill(std::numeric_limits<double>::quiet_NaN());
    }
    Font key;
    QFont font;
    QFontMetricsF metrics;
    double lineHeightMm;
    // Widths of texts already measured: lists repeat the same campus,
    // category and city on most rows.
    QHash<QString, double> widths;
    // Latin-1 texts are measured from the advances of their characters and
    // the adjustment (kerning, ligature) of each pair of neighbours, each
    // shaped once: the same sum the shaper makes, without shaping every
    // name and address of a list again. NaN: not measured yet.
    std::array<double, 256> advances;
    std::vector<double> pairs;

    double shaped(const QString &text) const { return metrics.horizontalAdvance(text); }
    double advance(uchar c)
    {
        double &a = advances[c];
        if (std::isnan(a))
            a = shaped(QString(QChar(ushort(c))));
        return a;
    }
    double pair(uchar a, uchar b)
    {
        if (pairs.empty())
            pairs.assign(256 * 256, std::numeric_limits<double>::quiet_NaN());
        double &p = pairs[size_t(a) * 256 + b];
        if (std::isnan(p)) {
            const QChar two[2] = {QChar(ushort(a)), QChar(ushort(b))};
            p = shaped(QString(two, 2)) - advance(a) - advance(b);
        }
        return p;
    }
};

Measured &measured(const Font &f)
{
    // A report uses a handful of styles; a short list beats hashing.
    thread_local std::vector<std::unique_ptr<Measured>> cache;
    thread_local Measured *last = nullptr;
    if (last && last->key == f)
        return *last;
    for (const auto &m : cache)
        if (m->key == f)
            return *(last = m.get());
    cache.push_back(std::make_unique<Measured>(f));
    return *(last = cache.back().get());
}

// The width of a text from its characters and pairs, in one pass; false
// when the text must be shaped whole. Summed are the characters whose
// shaping depends only on themselves and their neighbours: printable Latin-1
// (no controls, no soft hyphen). "f" starts ligatures of three letters
// ("ffi", "ffl"), so texts with "ff" are shaped whole.
bool summedInOnePass(Measured &m, const QString &text, double &width)
{
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    auto plain = [](ushort u) { return !(u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff); };
    double w = 0;
    if (n > 0 && !plain(d[0].unicode()))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(d[i].unicode());
        w += m.advance(c);
        if (i + 1 < n) {
            const ushort next = d[i + 1].unicode();
            if (!plain(next) || (next == u'f' && c == 'f'))
                return false;
            w += m.pair(c, uchar(next));
        }
    }
    width = w;
    return true;
}

} // namespace

const QFont &cachedFont(const Font &f)
{
    return measured(f).font;
}

double lineHeightMm(const Font &f)
{
    return measured(f).lineHeightMm;
}

double textWidthMm(const QString &text, const Font &f)
{
    Measured &m = measured(f);
    if (double w; summedInOnePass(m, text, w))
        return refToMm(w);
    if (const auto it = m.widths.constFind(text); it != m.widths.cend())
        return *it;
    if (m.widths.size() >= 4096)
        m.widths.clear();
    const double w = refToMm(m.shaped(text));
    m.widths.insert(text, w);
    return w;
}

double shapedWidthMm(const QString &text, const Font &f)
{
    return refToMm(measured(f).shaped(text));
}

QStringList wrapText(const QString &text, const Font &f, double widthMm)
{
    QStringList out;
    const QFont &font = measured(f).font;
    const double width = mmToRef(widthMm);
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(u' '))
                piece.chop(1);
            out << piece;
        }
        layout.endLayout();
    }
    return out;
}

std::shared_ptr<QTextDocument> newDocument(const Font &defaultFont, double widthMm)
{
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(referenceDevice());
    QFont f(installedFamily(defaultFont.family));
    f.setPointSizeF(defaultFont.pointSize);
    f.setBold(defaultFont.bold);
    f.setItalic(defaultFont.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    doc->setDefaultFont(f);
    doc->setDocumentMargin(0);
    doc->setTextWidth(mmToRef(widthMm));
    return doc;
}

void relayout(QTextDocument &doc, double widthMm)
{
    doc.documentLayout()->setPaintDevice(referenceDevice());
    doc.setDocumentMargin(0);
    doc.setTextWidth(mmToRef(widthMm));
}

double documentHeightMm(QTextDocument &doc)
{
    return refToMm(doc.size().height());
}

QList<QPair<double, double>> documentLines(QTextDocument &doc)
{
    QList<QPair<double, double>> lines;
    QAbstractTextDocumentLayout *dl = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = dl->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        if (!tl)
            continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            const double top = br.top() + l.y();
            lines << qMakePair(refToMm(top), refToMm(top + l.height()));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

QString documentText(QTextDocument &doc, double fromMm, double toMm)
{
    QStringList parts;
    QAbstractTextDocumentLayout *dl = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = dl->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        if (!tl)
            continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            const double top = refToMm(br.top() + l.y());
            if (top >= fromMm - 1e-6 && top < toMm - 1e-6)
                parts << b.text().mid(l.textStart(), l.textLength()).trimmed();
        }
    }
    return parts.join(u' ');
}

} // namespace rh::report
