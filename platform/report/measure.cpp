#include "platform/report/measure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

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

} // namespace

double lineHeightMm(const Font &f)
{
    return refToMm(QFontMetricsF(toQFont(f)).height());
}

double textWidthMm(const QString &text, const Font &f)
{
    return refToMm(QFontMetricsF(toQFont(f)).horizontalAdvance(text));
}

QStringList wrapText(const QString &text, const Font &f, double widthMm)
{
    QStringList out;
    const QFont font = toQFont(f);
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
