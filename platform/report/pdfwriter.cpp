/*
 * Writes PDF files directly, without QPainter, placing texts where the layout measured them.
 * addPage() turns a page's items into drawing operators collected in memory, sends images to the
 * device as they are met, and writes the page only if every item could be drawn; otherwise it
 * lists the refused items for the caller to paint. Fonts are shared by all pages: each page adds
 * to the glyphs a face has shown, and finish() embeds just those, then writes the shared
 * resources, the page tree and the cross-reference table. Object numbers are reserved ahead, so
 * pages can refer to objects written later. finish() must come last, and a failed write makes
 * everything after it fail.
 */
#include "platform/report/pdfwriter.h"

#include "platform/report/measure.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace rh::report {

namespace {

// Shared by every writer in the process and read once for each page, so a change affects only
// pages added afterwards.
std::atomic<bool> g_compressPages{true};

// ---- number and byte formatting --------------------------------------------

// Appends `v` with at most `decimals` decimals, no exponent, no trailing zeros.
template <class Buffer>
void num(Buffer &out, double v, int decimals = 2)
{
    // One scale for each count of decimals, so `decimals` must be from 0 to 4.
    static constexpr long long scales[] = {1, 10, 100, 1000, 10000};
    const long long scale = scales[decimals];
    long long n = std::llround(v * double(scale));
    char buf[40];
    char *end = buf + sizeof buf;
    char *p = end;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    // Digits are made from the end of the buffer backwards. For 12.5 with two decimals n is 1250:
    // ip is 12, fp 50 is cut to 5 with one digit left, giving "12.5". For 1.05 fp is 5 with two
    // digits left, so the zero after the point is kept.
    long long ip = n / scale, fp = n % scale;
    int d = decimals;
    while (fp && fp % 10 == 0) {
        fp /= 10;
        --d;
    }
    if (fp) {
        for (int i = 0; i < d; ++i) {
            *--p = char('0' + fp % 10);
            fp /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + ip % 10);
        ip /= 10;
    } while (ip);
    if (negative && (p[0] != '0' || p + 1 != end))
        *--p = '-';
    out.append(p, end - p);
}

// The type of the third argument picks the overload: a char is a separator written after the
// number, an int is the count of decimals. num(out, v, ' ') and num(out, v, 0) are therefore
// different calls.
template <class Buffer>
void num(Buffer &out, double v, char sep, int decimals = 2)
{
    num(out, v, decimals);
    out += sep;
}

// Four hexadecimal digits of the low 16 bits, as the character maps need them: 0xE9 gives 00E9.
template <class Buffer>
void hex4(Buffer &out, unsigned v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char b[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(b, 4);
}

// Greys take the one-number operators, so black is "0 g" and pure red is "1 0 0 rg"; the capital
// forms set the stroke colour. Alpha is not written: callers let through opaque colours only.
template <class Buffer>
void colour(Buffer &out, const QColor &c, bool stroke)
{
    if (c.red() == c.green() && c.green() == c.blue()) {
        num(out, c.red() / 255.0, ' ', 3);
        out += stroke ? "G\n" : "g\n";
        return;
    }
    num(out, c.red() / 255.0, ' ', 3);
    num(out, c.green() / 255.0, ' ', 3);
    num(out, c.blue() / 255.0, ' ', 3);
    out += stroke ? "RG\n" : "rg\n";
}

// A zlib stream (FlateDecode): qCompress's output after its 4-byte length.
QByteArray deflate(const QByteArray &data, int level)
{
    return qCompress(data, level).sliced(4);
}

// Font tables are big-endian. A read past the end gives 0, so an absent or short table yields
// zeros, which the Face constructor's checks turn into an unusable face.
quint16 be16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 be32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

// ---- fonts -----------------------------------------------------------------

bool sameFace(const QRawFont &a, const QRawFont &b)
{
    return a.familyName() == b.familyName() && a.styleName() == b.styleName();
}


// One font program (family and style), embedded once per file whatever the
// sizes it is used at.
struct Face
{
    // Has the size of the first style that asked for the face. What is taken from it (tables,
    // glyph numbers, names, units per em) does not depend on the size.
    QRawFont raw;
    QByteArray psName;
    int upem = 2048;
    int objType0 = 0; // reserved when first used
    QByteArray resName;
    // Tables read once.
    QByteArray head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep, os2; // no cmap: codes map to glyphs through /CIDToGIDMap
    int numGlyphs = 0;
    int numHMetrics = 0;
    bool longLoca = false;
    bool ok = false;
    // Glyph id -> text it stands for (empty: unused).
    std::vector<QString> used;

    explicit Face(const QRawFont &r) : raw(r)
    {
        upem = int(raw.unitsPerEm());
        head = raw.fontTable("head");
        hhea = raw.fontTable("hhea");
        maxp = raw.fontTable("maxp");
        hmtx = raw.fontTable("hmtx");
        loca = raw.fontTable("loca");
        glyf = raw.fontTable("glyf");
        cvt = raw.fontTable("cvt ");
        fpgm = raw.fontTable("fpgm");
        prep = raw.fontTable("prep");
        os2 = raw.fontTable("OS/2");
        // Fixed places in the TrueType tables: the glyph count in maxp, the number of full metric
        // entries in hhea, and in head whether loca holds 4-byte offsets.
        numGlyphs = be16(maxp, 4);
        numHMetrics = be16(hhea, 34);
        longLoca = be16(head, 50) == 1;
        // Faces without a glyf table, such as those with CFF outlines, are not usable, and their
        // texts are left to the painter. loca needs one entry more than there are glyphs, as a
        // glyph ends where the next begins: 3 glyphs with long offsets need 16 bytes.
        ok = !head.isEmpty() && !hhea.isEmpty() && !hmtx.isEmpty() && !loca.isEmpty() && !glyf.isEmpty() &&
             numGlyphs > 0 && numHMetrics > 0 && loca.size() >= (numGlyphs + 1) * (longLoca ? 4 : 2);
        used.resize(size_t(std::max(numGlyphs, 1)));
        // The name is written raw after a slash in the PDF, so blanks, characters outside ASCII
        // and PDF delimiters are taken out of it.
        QString ps = raw.familyName() + u'-' + raw.styleName();
        ps.remove(u' ');
        for (QChar c : ps)
            if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayView("()<>[]{}/%#").contains(char(c.unicode())))
                psName += char(c.unicode());
    }

    // Advance in thousandths of the font size, as written in /W.
    std::vector<double> widths;
    double width1000(quint32 g)
    {
        // Glyphs past the last full metric entry share that entry's advance. The result is rounded
        // to the two decimals /W is written with, so that writeText() follows the same widths as
        // the viewer: 1139 units of 2048 give 556.15.
        if (widths.empty()) {
            widths.resize(size_t(numGlyphs));
            for (int i = 0; i < numGlyphs; ++i)
                widths[size_t(i)] = std::round(be16(hmtx, std::min(i, numHMetrics - 1) * 4) * 1000.0 / upem * 100.0) / 100.0;
        }
        return g < widths.size() ? widths[g] : 0;
    }

    // Short loca tables hold half the offset, hence the doubling. A glyph's data runs from its own
    // offset to that of g + 1, and equal offsets mean an empty glyph.
    quint32 glyphOffset(quint32 g) const
    {
        return longLoca ? be32(loca, qsizetype(g) * 4) : quint32(be16(loca, qsizetype(g) * 2)) * 2;
    }

    // Codes in the content streams: glyphs numbered in the order first shown
    // (/CIDToGIDMap gives the glyph of each), so most take a byte of zeros
    // and one other, which the page compression shrinks well.
    std::vector<quint16> cids;     // by glyph id, 0: none yet
    // Starts with glyph 0 at code 0, so real glyphs are numbered from 1 and a 0 in `cids` can mean
    // that no code was given.
    std::vector<quint32> glyphOf{0}; // by code
    unsigned cid(quint32 g)
    {
        if (cids.empty())
            cids.assign(size_t(std::max(numGlyphs, 1)), 0);
        if (g >= cids.size())
            return 0;
        // A code once given must not change, since pages already written hold it. If "Ana" is the
        // first text, its three glyphs get 1, 2 and 3. Glyphs out of range, or new ones when the
        // 16-bit codes run out, get 0.
        quint16 &c = cids[g];
        if (!c && g != 0 && glyphOf.size() < 0xffff) {
            c = quint16(glyphOf.size());
            glyphOf.push_back(g);
        }
        return c;
    }

    // The first text recorded for a glyph stays. An empty text is stored as a blank, because an
    // empty entry means that the glyph is unused and would leave it out of the embedded font.
    void use(quint32 g, const QString &text)
    {
        if (g < used.size() && used[g].isEmpty())
            used[g] = text.isEmpty() ? QStringLiteral(" ") : text;
    }

    QByteArray subsetProgram() const;
};

// The font program with only the glyphs used (and the pieces composite
// glyphs are built from); other glyphs are left empty so ids stay the same.
QByteArray Face::subsetProgram() const
{
    // Glyph 0, the one for absent characters, is kept in every case. The rest of the work list is
    // the glyphs shown, and it grows as composite glyphs name their parts.
    std::vector<bool> keep(size_t(numGlyphs), false);
    std::vector<quint32> todo;
    keep[0] = true;
    todo.push_back(0);
    for (size_t g = 1; g < used.size(); ++g)
        if (!used[g].isEmpty()) {
            keep[g] = true;
            todo.push_back(quint32(g));
        }
    while (!todo.empty()) {
        const quint32 g = todo.back();
        todo.pop_back();
        const quint32 from = glyphOffset(g), to = glyphOffset(g + 1);
        if (to <= from + 10 || to > quint32(glyf.size()))
            continue;
        // A negative contour count marks a composite glyph; others name no further glyphs. The
        // component list begins after the 10-byte header.
        if (qint16(be16(glyf, from)) >= 0)
            continue;
        qsizetype at = qsizetype(from) + 10;
        for (;;) {
            const quint16 flags = be16(glyf, at);
            const quint16 comp = be16(glyf, at + 2);
            // Marking before pushing puts each glyph on the list at most once, so nested
            // composites are followed and the loop ends even if glyphs refer to each other.
            if (comp < numGlyphs && !keep[comp]) {
                keep[comp] = true;
                todo.push_back(comp);
            }
            // The length of a component entry depends on its flags: 4 bytes of flags and glyph
            // number, two offsets as words (0x0001) or bytes, then one scale (0x0008), two
            // (0x0040) or a full matrix (0x0080). Flag 0x0020 says that another entry follows.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020) || at >= qsizetype(to))
                break;
        }
    }
    QByteArray newGlyf, newLoca;
    newLoca.reserve((numGlyphs + 1) * 4);
    auto put32 = [](QByteArray &b, quint32 v) {
        char c[4];
        qToBigEndian<quint32>(v, c);
        b.append(c, 4);
    };
    for (int g = 0; g < numGlyphs; ++g) {
        // Every glyph gets an offset, dropped ones too. A dropped glyph adds no data, so its
        // offset equals the next one's and it reads as empty; glyph numbers, hmtx and the parts
        // named by composites therefore stay valid.
        put32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(g)])
            continue;
        const quint32 from = glyphOffset(quint32(g)), to = glyphOffset(quint32(g) + 1);
        if (to > from && to <= quint32(glyf.size())) {
            newGlyf.append(glyf.constData() + from, to - from);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
    }
    // The closing entry that gives the last glyph its end.
    put32(newLoca, quint32(newGlyf.size()));
    QByteArray newHead = head;
    if (newHead.size() >= 54) {
        qToBigEndian<quint32>(0, newHead.data() + 8); // checksum adjustment: not checked in PDF
        // The new loca is written with 4-byte offsets whatever the font had, and head must say so
        // or the offsets would be misread.
        qToBigEndian<quint16>(1, newHead.data() + 50);
    }
    // post format 3: no glyph names.
    QByteArray post(32, '\0');
    qToBigEndian<quint32>(0x00030000, post.data());

    // The table directory must be sorted by tag, and the map's byte order gives that: "OS/2" comes
    // before "cvt " and "glyf".
    std::map<QByteArray, QByteArray> tables;
    tables["head"] = newHead;
    tables["hhea"] = hhea;
    tables["maxp"] = maxp;
    tables["hmtx"] = hmtx;
    tables["loca"] = newLoca;
    tables["glyf"] = newGlyf;
    tables["post"] = post;
    if (!cvt.isEmpty())
        tables["cvt "] = cvt;
    if (!fpgm.isEmpty())
        tables["fpgm"] = fpgm;
    if (!prep.isEmpty())
        tables["prep"] = prep;
    if (!os2.isEmpty())
        tables["OS/2"] = os2;

    // The header holds values for a binary search of the directory, built on the largest power of
    // two not above n. With 7 tables that is 4, giving 64, 2 and 7 * 16 - 64 = 48.
    const int n = int(tables.size());
    int pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) {
        pow2 *= 2;
        ++log2;
    }
    QByteArray out;
    auto put16 = [](QByteArray &b, quint16 v) {
        char c[2];
        qToBigEndian<quint16>(v, c);
        b.append(c, 2);
    };
    put32(out, 0x00010000);
    put16(out, quint16(n));
    put16(out, quint16(pow2 * 16));
    put16(out, quint16(log2));
    put16(out, quint16(n * 16 - pow2 * 16));
    // Tables start after the 12-byte header and one 16-byte entry for each table: at 124 for 7
    // tables.
    quint32 offset = quint32(12 + n * 16);
    QByteArray body;
    for (const auto &[tag, data] : tables) {
        // Each table is padded to a multiple of 4, for its checksum and so that the next one
        // starts aligned, but the directory gives the length without padding. The checksum is a
        // sum of 32-bit words that wraps on overflow.
        QByteArray padded = data;
        while (padded.size() % 4)
            padded += '\0';
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        out += tag;
        put32(out, sum);
        put32(out, offset + quint32(body.size()));
        put32(out, quint32(data.size()));
        body += padded;
    }
    return out + body;
}

// A font style (face and size) as the layout measured it.
struct Style
{
    Font key;
    // Points into Impl::faces, which owns the face. The faces are held by unique_ptr, so the
    // pointer stays valid when the list grows.
    Face *face = nullptr;
    QFontMetricsF metrics;
    double px = 0;      // size in reference pixels (the PDF font size)
    double ascent = 0;
    double lineHeight = 0; // ascent + descent
    // When false, writeText() refuses every text of this style and the caller has to paint it.
    bool usable = false;
    std::array<double, 256> advance;
    std::array<quint32, 256> glyph;
    // Pair adjustment of two Latin-1 characters; `pairState`: 0 not known,
    // 1 drawn as the two glyphs of the characters, 2 shaped otherwise
    // (ligature), so texts holding it are shaped whole.
    std::vector<double> pair;
    std::vector<quint8> pairState;

    explicit Style(const Font &f) : key(f), metrics(cachedFont(f))
    {
        advance.fill(std::numeric_limits<double>::quiet_NaN());
        glyph.fill(0);
    }

    // Whether a character on its own is drawn with its own glyph (the shaper
    // could substitute another); 0 not known, 1 yes, 2 no.
    std::array<quint8, 256> aloneState{};
    bool alone(uchar c)
    {
        quint8 &st = aloneState[c];
        if (st == 0) {
            // The character is shaped by itself on a line too wide to break. The answer is yes if
            // one run in the style's own face comes back with one glyph, the one in the table. The
            // result is remembered, so each character is shaped here once.
            QTextLayout layout(QString(QChar(ushort(c))), cachedFont(key));
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            st = runs.size() == 1 && sameFace(runs[0].rawFont(), face->raw) && runs[0].glyphIndexes().size() == 1 &&
                         runs[0].glyphIndexes()[0] == glyph[c]
                     ? 1
                     : 2;
        }
        return st == 1;
    }

    // Taken from the metrics of the same cached font that the layout measured with, so the sums
    // here agree with textWidthMm(). NaN marks a character not measured yet.
    double adv(uchar c)
    {
        double &a = advance[c];
        if (std::isnan(a))
            a = metrics.horizontalAdvance(QString(QChar(ushort(c))));
        return a;
    }
};

// Characters a painted text shows as they are (no controls, no soft hyphen).
bool summable(const QString &text)
{
    QChar prev;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff)
            return false;
        if (u == 'f' && prev == u'f')
            return false;
        prev = c;
    }
    return true;
}

// A text ready for the content stream: glyphs and their x from the start.
struct Glyphs
{
    std::vector<quint32> ids;
    std::vector<double> x;
    double width = 0;
};

struct Image
{
    int obj = 0;
    QByteArray resName;
};

} // namespace

struct PdfWriter::Impl
{
    QIODevice *out;
    QRect media;
    // Counts the bytes written by this object and serves as the file offset of each object. The
    // device must therefore start empty, and nothing else may write to it.
    qint64 pos = 0;
    bool failed = false;
    std::vector<qint64> offsets{0}; // by object number
    int catalogObj = 0, pagesObj = 0, resourcesObj = 0, infoObj = 0;
    std::vector<int> pageObjs;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<std::unique_ptr<Style>> styles;
    Style *lastStyle = nullptr;
    // By QImage::cacheKey(), so an image shared by many items or pages is embedded once.
    QHash<qint64, Image> images;
    // The same images in the order they were added, as a QHash has no fixed order to write them
    // in.
    std::vector<std::pair<QByteArray, int>> imageList;
    std::string content; // page content being written (appending to it is the hot path)
    // One compressor for every page: setting one up per page costs more
    // than compressing a page of a list.
    z_stream zs{};
    bool zsReady = false;
    QByteArray packed;
    // Indexes into the items of the page last given to addPage().
    QList<int> rejected;
    Glyphs glyphs; // of the text being written, kept to spare allocations
    // Graphics state of the content being written.
    const Face *curFont = nullptr;
    double curSize = -1;
    QRgb curFill = 0, curStroke = 0;
    bool fillSet = false, strokeSet = false;
    double curLineWidth = -1;

    Impl(QIODevice *o, const QRect &m) : out(o), media(m)
    {
        // These get the numbers 1 to 4 now, because every page names the page tree and the
        // resources, while their contents are known only in finish(). The bytes above 127 in the
        // second line mark the file as binary.
        catalogObj = reserve();
        pagesObj = reserve();
        resourcesObj = reserve();
        infoObj = reserve();
        write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    }

    ~Impl()
    {
        if (zsReady)
            deflateEnd(&zs);
    }

    // The page content, compressed at the fastest level.
    const QByteArray &compressedContent()
    {
        // The first page sets the compressor up and later ones reset it, which keeps its memory.
        // If the setup fails, the page is compressed by qCompress() and the setup is tried again
        // on the next page.
        if (!zsReady) {
            zsReady = deflateInit(&zs, Z_BEST_SPEED) == Z_OK;
            if (!zsReady) {
                packed = deflate(QByteArray::fromRawData(content.data(), qsizetype(content.size())), Z_BEST_SPEED);
                return packed;
            }
        } else {
            deflateReset(&zs);
        }
        // deflateBound() gives room enough for the whole input in one call, so Z_FINISH is
        // expected to end the stream at once; any other result falls back to qCompress(). The
        // buffer returned is overwritten by the next page.
        packed.resize(qsizetype(deflateBound(&zs, uLong(content.size()))));
        zs.next_in = reinterpret_cast<Bytef *>(content.data());
        zs.avail_in = uInt(content.size());
        zs.next_out = reinterpret_cast<Bytef *>(packed.data());
        zs.avail_out = uInt(packed.size());
        // The leading colons pick zlib's function and not the helper of the same name above.
        if (::deflate(&zs, Z_FINISH) != Z_STREAM_END) {
            packed = deflate(QByteArray::fromRawData(content.data(), qsizetype(content.size())), Z_BEST_SPEED);
            return packed;
        }
        packed.resize(qsizetype(zs.total_out));
        return packed;
    }

    int reserve()
    {
        // -1 stands until beginObj() records where the object starts. A number never written is
        // listed as free in the cross-reference table.
        offsets.push_back(-1);
        return int(offsets.size() - 1);
    }

    void write(const QByteArray &b)
    {
        // The first failure is kept and later writes do nothing, so callers can write several
        // pieces and look at `failed` once at the end.
        if (failed)
            return;
        if (out->write(b) != b.size())
            failed = true;
        pos += b.size();
    }
    void write(const char *s) { write(QByteArray(s)); }

    void beginObj(int obj)
    {
        // The offset must be that of the object's first byte, so it is taken before anything of
        // the object is written.
        offsets[size_t(obj)] = pos;
        QByteArray h;
        num(h, obj, ' ', 0);
        h += "0 obj\n";
        write(h);
    }

    void writeObj(int obj, const QByteArray &body)
    {
        beginObj(obj);
        write(body);
        write("\nendobj\n");
    }

    // `data` is written as it is: with `deflated` it must already be compressed, and /Length
    // counts the compressed bytes.
    void writeStream(int obj, const QByteArray &dict, const QByteArray &data, bool deflated)
    {
        beginObj(obj);
        QByteArray h = "<<" + dict + " /Length ";
        num(h, double(data.size()), 0);
        if (deflated)
            h += " /Filter /FlateDecode";
        h += ">>\nstream\n";
        write(h);
        write(data);
        write("\nendstream\nendobj\n");
    }

    Style *style(const Font &f);
    bool shape(Style &s, const QString &text, Glyphs &g);
    bool writeText(const TextItem &t);
    bool writeImage(const ImageItem &it);
    bool inText = false;
    std::optional<QPointF> textFrom; // origin of the last text in the open text object
    // Text objects cannot be nested, and paths, images and q or Q do not belong inside one, so
    // this is called before any of them. It does nothing when no text object is open.
    void endText()
    {
        if (inText) {
            content += "ET\n";
            inText = false;
        }
    }
    // Each page's content starts with the PDF defaults, so what the page before had set must be
    // forgotten; otherwise a colour or font would be taken as set and left out.
    void resetState()
    {
        inText = false;
        curFont = nullptr;
        curSize = -1;
        fillSet = strokeSet = false;
        curLineWidth = -1;
    }
    // Written only on a change, which saves an operator for most texts of a list. The remembered
    // value must match the viewer's state, so code that wraps drawing in q and Q has to put it
    // back afterwards, as writeText() does.
    void fill(const QColor &c)
    {
        if (!fillSet || curFill != c.rgb()) {
            colour(content, c, false);
            curFill = c.rgb();
            fillSet = true;
        }
    }
    void stroke(const QColor &c)
    {
        if (!strokeSet || curStroke != c.rgb()) {
            colour(content, c, true);
            curStroke = c.rgb();
            strokeSet = true;
        }
    }
    void lineWidth(double w)
    {
        if (curLineWidth != w) {
            num(content, w, ' ', 3);
            content += "w\n";
            curLineWidth = w;
        }
    }
    void finishFonts();
};

Style *PdfWriter::Impl::style(const Font &f)
{
    if (lastStyle && lastStyle->key == f)
        return lastStyle;
    for (const auto &s : styles)
        if (s->key == f)
            return lastStyle = s.get();
    auto s = std::make_unique<Style>(f);
    const QFont &qf = cachedFont(f);
    const QRawFont raw = QRawFont::fromFont(qf);
    // Underline is drawn by the painter path; so are faces the system would
    // embolden or slant itself.
    s->usable = raw.isValid() && !f.underline && (raw.weight() >= QFont::DemiBold) == f.bold &&
                (raw.style() != QFont::StyleNormal) == f.italic;
    if (s->usable) {
        Face *face = nullptr;
        // The search covers faces of all styles, so the same family at 8 and 10 points shares one
        // font object and one set of glyph codes.
        for (const auto &fc : faces)
            if (sameFace(fc->raw, raw))
                face = fc.get();
        if (!face) {
            faces.push_back(std::make_unique<Face>(raw));
            face = faces.back().get();
            face->resName = "F" + QByteArray::number(int(faces.size()));
        }
        s->face = face;
        // Unusable styles are stored as well, so the decision is made once for each style.
        s->usable = face->ok;
        s->px = qf.pixelSize() > 0 ? qf.pixelSize() : qf.pointSizeF();
        s->ascent = s->metrics.ascent();
        s->lineHeight = s->metrics.ascent() + s->metrics.descent();
        QString all;
        for (int c = 0x20; c <= 0xff; ++c)
            all += QChar(ushort(c));
        // One glyph number for each character from 0x20 to 0xff, in order. 0 means that the face
        // lacks the character; shape() then shapes the text whole, and refuses it if another font
        // steps in.
        const QList<quint32> ids = face->raw.glyphIndexesForString(all);
        for (int c = 0x20; c <= 0xff && c - 0x20 < ids.size(); ++c)
            s->glyph[size_t(c)] = ids[c - 0x20];
    }
    styles.push_back(std::move(s));
    return lastStyle = styles.back().get();
}

// Glyphs of `text` as the shaper places them, from the widths the layout
// measured (characters plus pair adjustments) where that is what the shaper
// does, by shaping the whole text otherwise.
bool PdfWriter::Impl::shape(Style &s, const QString &text, Glyphs &g)
{
    const qsizetype n = text.size();
    g.ids.clear();
    g.x.clear();
    g.width = 0;
    if (n == 0)
        return true;
    Face &face = *s.face;
    if (summable(text)) {
        bool plain = true;
        const QChar *d = text.constData();
        double x = 0;
        g.ids.reserve(size_t(n));
        g.x.reserve(size_t(n));
        for (qsizetype i = 0; i < n && plain; ++i) {
            const uchar c = uchar(d[i].unicode());
            const quint32 id = s.glyph[c];
            // A text of one character has no pair to vouch for its glyph, so alone() checks it. In
            // longer texts every character belongs to a pair tested below.
            if (id == 0 || (n == 1 && !s.alone(c))) {
                plain = false;
                break;
            }
            g.ids.push_back(id);
            g.x.push_back(x);
            x += s.adv(c);
            if (i + 1 < n) {
                // Both tables have an entry for each pair of Latin-1 characters and are made when
                // the style first meets a text of two characters.
                if (s.pairState.empty()) {
                    s.pairState.assign(256 * 256, 0);
                    s.pair.assign(256 * 256, 0.0);
                }
                const uchar c2 = uchar(d[i + 1].unicode());
                const size_t k = size_t(c) * 256 + c2;
                if (s.pairState[k] == 0) {
                    const QChar two[2] = {QChar(ushort(c)), QChar(ushort(c2))};
                    const QString pairText(two, 2);
                    // How much closer or wider the pair stands than its two advances. If A and V
                    // advance 100 each and "AV" measures 190, the adjustment is -10: the glyphs
                    // stand at 0 and 90, and the width is 190.
                    s.pair[k] = s.metrics.horizontalAdvance(pairText) - s.adv(c) - s.adv(c2);
                    // Drawn as the characters' own glyphs, side by side?
                    QTextLayout layout(pairText, cachedFont(s.key));
                    layout.beginLayout();
                    QTextLine line = layout.createLine();
                    line.setLineWidth(1e6);
                    layout.endLayout();
                    const QList<QGlyphRun> runs = layout.glyphRuns();
                    // The pair counts as plain if it comes back as one run of the style's face
                    // with exactly the two characters' own glyphs on one baseline. A ligature
                    // gives a single glyph, and a substituted glyph has another number.
                    bool same = runs.size() == 1 && sameFace(runs[0].rawFont(), face.raw);
                    if (same) {
                        const QList<quint32> ids = runs[0].glyphIndexes();
                        const QList<QPointF> pos = runs[0].positions();
                        same = ids.size() == 2 && ids[0] == s.glyph[c] && ids[1] == s.glyph[c2] &&
                               qAbs(pos[0].y() - pos[1].y()) < 1e-6;
                    }
                    s.pairState[k] = same ? 1 : 2;
                }
                if (s.pairState[k] != 1) {
                    plain = false;
                    break;
                }
                x += s.pair[k];
            }
        }
        // Glyphs are marked as used only once the whole text has proved plain, so an attempt given
        // up halfway adds nothing to the embedded font.
        if (plain) {
            g.width = x;
            for (qsizetype i = 0; i < n; ++i) {
                const quint32 id = g.ids[size_t(i)];
                if (id < face.used.size() && face.used[id].isEmpty())
                    face.used[id] = QString(d[i]);
            }
            return true;
        }
        g.ids.clear();
        g.x.clear();
    }
    // Shaped whole: every glyph must come from the style's own face. Tabs
    // and other controls are spaced by the painter's own rules.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    QTextLayout layout(text, cachedFont(s.key));
    QTextOption opt;
    // Without this flag blanks at the end would not count in the line's width, and right-aligned
    // or centred texts would shift.
    opt.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return false;
    line.setLineWidth(1e7);
    layout.endLayout();
    // The single line must hold the whole text, or part of it would be lost.
    if (line.textLength() != n)
        return false;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    double baseline = std::numeric_limits<double>::quiet_NaN();
    for (const QGlyphRun &run : runs) {
        // A run in another face means that a substitute font supplied characters this face lacks.
        // The content names one font for each text, so such a text is refused.
        if (!sameFace(run.rawFont(), face.raw))
            return false;
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (std::isnan(baseline))
                baseline = pos[i].y();
            // TJ moves glyphs along the line only, so a glyph raised or lowered from the baseline
            // cannot be written. Glyph 0 means that there is no outline for the character.
            if (qAbs(pos[i].y() - baseline) > 1e-6 || ids[i] == 0)
                return false;
            g.ids.push_back(ids[i]);
            g.x.push_back(pos[i].x());
        }
    }
    // Order glyphs left to right (runs come per script and direction).
    std::vector<size_t> order(g.ids.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable so that glyphs at the same x, such as a letter and its accent, keep the
    // shaper's order.
    std::stable_sort(order.begin(), order.end(), [&g](size_t a, size_t b) { return g.x[a] < g.x[b]; });
    Glyphs sorted;
    for (size_t i : order) {
        sorted.ids.push_back(g.ids[i]);
        sorted.x.push_back(g.x[i]);
    }
    sorted.width = line.horizontalAdvance();
    g = std::move(sorted);
    // The text each glyph stands for, character by character (a ligature
    // collects the characters it joins).
    QHash<quint32, QString> texts;
    QHash<quint32, qsizetype> lastSeen;
    QSet<quint32> complete;
    for (qsizetype i = 0; i < n; ++i) {
        // A surrogate pair is handled as one character when its first half is met.
        if (text[i].isLowSurrogate())
            continue;
        const int len = text[i].isHighSurrogate() && i + 1 < n ? 2 : 1;
        const QString ch = text.mid(i, len);
        const QList<quint32> own = face.raw.glyphIndexesForString(ch);
        const QList<QGlyphRun> r = layout.glyphRuns(int(i), len);
        for (const QGlyphRun &run : r)
            for (quint32 id : run.glyphIndexes()) {
                if (own.size() == 1 && own[0] == id) {
                    if (!texts.contains(id))
                        texts.insert(id, ch);
                    continue;
                }
                // A glyph joining characters: the characters of its first occurrence.
                if (complete.contains(id))
                    continue;
                // If the shaper reports one glyph for the letters of "ffi" at 0, 1 and 2, its text
                // grows from "f" to "ff" to "ffi", each letter following the last seen. When the
                // glyph turns up again at 10, the gap shows a new occurrence; the text is complete
                // and stays as it is.
                const qsizetype last = lastSeen.value(id, -2);
                if (last >= 0 && last + len >= i && last < i)
                    texts[id] += ch;
                else if (!texts.contains(id))
                    texts.insert(id, ch);
                else {
                    complete.insert(id);
                    continue;
                }
                lastSeen[id] = i;
            }
    }
    for (quint32 id : g.ids)
        face.use(id, texts.value(id));
    return true;
}

// A single line in its rectangle as QPainter::drawText(rect, flags) places
// it: aligned on the line's advance, the baseline an ascent below the top
// of the text block (a single line gets no leading), clipped to the rectangle
// when it does not hold the text.
bool PdfWriter::Impl::writeText(const TextItem &t)
{
    // Empty and fully transparent texts are done with nothing written. Partly transparent ones are
    // refused, as no transparency is written for text.
    if (t.text.isEmpty())
        return true;
    if (t.color.alpha() == 0)
        return true;
    if (t.color.alpha() != 255)
        return false;
    Style *s = style(t.font);
    if (!s->usable)
        return false;
    // Line breaks print as blanks on a single line.
    QString text = t.text;
    if (text.contains(u'\n') || text.contains(u'\r'))
        for (QChar &c : text)
            if (c == u'\r' || c == u'\n')
                c = u' ';
    // One buffer shared by all texts, so its contents hold until the next call.
    Glyphs &g = glyphs;
    if (!shape(*s, text, g))
        return false;

    const QRectF r(mmToRef(t.rect.left()), mmToRef(t.rect.top()), mmToRef(t.rect.width()), mmToRef(t.rect.height()));
    // Local rectangle: rotated texts are drawn in a frame turned around the rectangle.
    QRectF local = r;
    // Rotated texts are aligned in a frame of swapped sides starting at 0, 0, as in paintText();
    // the matrix below carries it onto the page.
    if (t.rotation == 90 || t.rotation == 270)
        local = QRectF(0, 0, r.height(), r.width());
    else if (t.rotation != 0)
        return false;

    const double height = s->lineHeight;
    const double width = g.width;
    double yoff = 0, xoff = 0;
    const int al = int(t.alignment);
    if (al & Qt::AlignBottom)
        yoff = local.height() - height;
    else if (al & Qt::AlignVCenter)
        yoff = (local.height() - height) / 2;
    if (al & Qt::AlignRight)
        xoff = local.width() - width;
    else if (al & Qt::AlignHCenter)
        xoff = (local.width() - width) / 2;
    const QRectF bounds(local.x() + xoff, local.y() + yoff, width, height);
    // Clipping is left out when the text fits, so that most texts need no q and Q and can share
    // one text object.
    const bool clip = !local.contains(bounds);

    // Q brings the viewer's font, colours and line width back to what they were at q. The
    // remembered values are saved here and put back after Q, so that the next item leaves out or
    // repeats the right operators.
    const Face *savedFont = curFont;
    const double savedSize = curSize;
    const bool savedFillSet = fillSet;
    const QRgb savedFill = curFill;
    const bool savedStrokeSet = strokeSet;
    const QRgb savedStroke = curStroke;
    const double savedLineWidth = curLineWidth;
    const bool scoped = clip || t.rotation != 0;
    if (scoped) {
        endText();
        content += "q\n";
    }
    if (t.rotation == 90) {
        // Maps the local point (x, y) to (left + y, bottom - x), so the text runs up the page from
        // the lower left corner. The matrix for 270 gives (right - y, top + x), running down from
        // the upper right.
        content += "0 -1 1 0 ";
        num(content, r.left(), ' ');
        num(content, r.bottom(), ' ');
        content += "cm\n";
    } else if (t.rotation == 270) {
        content += "0 1 -1 0 ";
        num(content, r.right(), ' ');
        num(content, r.top(), ' ');
        content += "cm\n";
    }
    if (clip) {
        // Comes after the matrix, because the rectangle is in local coordinates, and before BT,
        // because a path cannot be built inside a text object. "W n" sets the clip without
        // painting the rectangle.
        num(content, local.x(), ' ');
        num(content, local.y(), ' ');
        num(content, local.width(), ' ');
        num(content, local.height(), ' ');
        content += "re W n\n";
    }
    fill(t.color);
    const double x = local.x() + xoff, y = local.y() + yoff + s->ascent;
    if (!inText) {
        content += "BT\n";
        inText = true;
        textFrom.reset();
    }
    // Font and size outlast the text object, so they are written again only when they change
    // within the page.
    if (curFont != s->face || curSize != s->px) {
        content += '/';
        content.append(s->face->resName.constData(), size_t(s->face->resName.size()));
        content += ' ';
        num(content, s->px, ' ');
        content += "Tf\n";
        curFont = s->face;
        curSize = s->px;
    }
    // Texts one after another share a text object, each placed from the
    // one before (the text space is upright, y grows upwards).
    if (textFrom) {
        // Td moves from the start of the previous text. From (100, 500) to (100, 560) it writes "0
        // -60 Td": lower on the page is a smaller y in text space.
        num(content, x - textFrom->x(), ' ');
        num(content, textFrom->y() - y);
        content += " Td\n[(";
    } else {
        // The page's matrix turns the y axis over, which would draw glyphs upside down; the -1
        // turns them upright again.
        content += "1 0 0 -1 ";
        num(content, x, ' ');
        num(content, y, ' ');
        content += "Tm\n[(";
    }
    // Positions as written (to a hundredth of a pixel), so no error adds up.
    textFrom = QPointF(std::round(x * 100) / 100, std::round(y * 100) / 100);
    // Pen position the viewer reaches from the widths of /W; an adjustment
    // whenever it drifts from where the glyph belongs.
    Face &face = *s->face;
    const double toUnits = 1000.0 / s->px;
    double pen = 0; // in thousandths of the font size
    for (size_t i = 0; i < g.ids.size(); ++i) {
        const double want = g.x[i] * toUnits;
        // A number in a TJ array moves the pen back by that many thousandths of the font size. At
        // size 200, a glyph wanted at 90 is at 450 thousandths; if the one before advanced by 500,
        // 50 is written, which moves 10 pixels left.
        const double diff = pen - want;
        // A thousandth of the font size (0.0035 mm at 10 pt) is far below
        // what prints; smaller drifts (the shaper's rounding) stay unwritten.
        if (i > 0 && qAbs(diff) >= 1.0) {
            content += ")";
            num(content, diff, 1);
            content += '(';
            pen = want;
        }
        const quint32 gid = g.ids[i];
        const unsigned cid = face.cid(gid);
        // Two bytes per glyph, escaped where a literal string needs it.
        for (const unsigned char b : {(unsigned char)(cid >> 8), (unsigned char)(cid & 0xff)}) {
            // Code 40, for example, is the bytes 0 and 40, and 40 is an opening parenthesis that
            // would upset the string's nesting.
            if (b == '(' || b == ')' || b == '\\') {
                content += '\\';
                content += char(b);
            } else if (b == '\r') {
                // A bare carriage return inside a PDF string is read as a line feed, which would
                // turn the code into another glyph.
                content += "\\r";
            } else {
                content += char(b);
            }
        }
        pen += face.width1000(gid);
    }
    content += ")] TJ\n";
    if (scoped) {
        // The text object must end before Q. The next text then opens a new one and is placed
        // absolutely, as nothing is left to count from.
        endText();
        content += "Q\n";
        curFont = savedFont;
        curSize = savedSize;
        fillSet = savedFillSet;
        curFill = savedFill;
        strokeSet = savedStrokeSet;
        curStroke = savedStroke;
        curLineWidth = savedLineWidth;
    }
    return true;
}

bool PdfWriter::Impl::writeImage(const ImageItem &it)
{
    if (it.image.isNull())
        return true;
    const qint64 key = it.image.cacheKey();
    auto found = images.find(key);
    // Image objects can go to the device at once, because the page's own content is still held in
    // memory. They stay embedded if the page is refused later, and the next use finds them by
    // their key.
    if (found == images.end()) {
        Image im;
        im.obj = reserve();
        im.resName = "Im" + QByteArray::number(int(images.size()) + 1);
        const bool alpha = it.image.hasAlphaChannel();
        const QImage rgb = it.image.convertToFormat(QImage::Format_RGB888);
        QByteArray data;
        data.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Copied row by row because QImage pads rows to a multiple of 4 bytes and PDF expects
        // none: 5 pixels take 15 bytes of a 16-byte row.
        for (int y = 0; y < rgb.height(); ++y)
            data.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        QByteArray dict = " /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                          QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        // Transparency goes in a separate grey image of the same size, named by /SMask. It is
        // written in full before the image itself, as one object cannot lie inside another.
        if (alpha) {
            const QImage a = it.image.convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            mask.reserve(qsizetype(a.width()) * a.height());
            for (int y = 0; y < a.height(); ++y)
                mask.append(reinterpret_cast<const char *>(a.constScanLine(y)), a.width());
            const int maskObj = reserve();
            writeStream(maskObj,
                        " /Type /XObject /Subtype /Image /Width " + QByteArray::number(a.width()) + " /Height " +
                            QByteArray::number(a.height()) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                        deflate(mask, 6), true);
            dict += " /SMask " + QByteArray::number(maskObj) + " 0 R";
        }
        writeStream(im.obj, dict, deflate(data, 6), true);
        found = images.insert(key, im);
        imageList.emplace_back(im.resName, im.obj);
    }
    const QRectF r(mmToRef(it.rect.left()), mmToRef(it.rect.top()), mmToRef(it.rect.width()), mmToRef(it.rect.height()));
    // PDF draws an image in a unit square with its top at y = 1. The matrix puts y = 0 at the
    // rectangle's bottom and y = 1 at its top; the negative height makes up for the page's
    // inverted axis.
    content += "q\n";
    num(content, r.width(), ' ');
    content += "0 0 ";
    num(content, -r.height(), ' ');
    num(content, r.left(), ' ');
    num(content, r.bottom(), ' ');
    content += "cm\n/";
    content.append(found->resName.constData(), size_t(found->resName.size()));
    content += " Do\nQ\n";
    return true;
}

void PdfWriter::Impl::finishFonts()
{
    for (const auto &fp : faces) {
        Face &f = *fp;
        // No accepted page has needed this face, so there is nothing to embed.
        if (!f.objType0)
            continue;
        QByteArray tag;
        // The subset's tag follows from the glyphs it holds (same pages, same file).
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(f.psName);
        for (size_t g = 0; g < f.used.size(); ++g)
            if (!f.used[g].isEmpty())
                hash.addData(QByteArray::number(qulonglong(g)));
        const QByteArray h = hash.result();
        // A subset's name starts with six capital letters and a plus sign. Each letter is a byte
        // of the hash modulo 26, so 27 gives B.
        for (int i = 0; i < 6; ++i)
            tag += char('A' + uchar(h[i]) % 26);
        const QByteArray name = tag + '+' + f.psName;
        const int cidObj = reserve(), descObj = reserve(), fileObj = reserve(), uniObj = reserve();

        const QByteArray program = f.subsetProgram();
        writeStream(fileObj, " /Length1 " + QByteArray::number(program.size()), deflate(program, 6),
                    true);

        // Converts font units to the thousandths PDF uses: 1901 units of 2048 become 928.
        const double k = 1000.0 / f.upem;
        auto s16 = [&f](qsizetype at) { return double(qint16(be16(f.head, at))); };
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
        const bool italic = f.raw.style() != QFont::StyleNormal;
        // 32 says that the font uses ordinary Latin characters, and 64 is added for italic.
        d += QByteArray::number(32 + (italic ? 64 : 0));
        d += " /FontBBox [";
        num(d, s16(36) * k, ' ', 0);
        num(d, s16(38) * k, ' ', 0);
        num(d, s16(40) * k, ' ', 0);
        num(d, s16(42) * k, ']', 0);
        d += " /ItalicAngle ";
        num(d, italic ? -12 : 0, ' ', 0);
        d += "/Ascent ";
        num(d, double(qint16(be16(f.hhea, 4))) * k, ' ', 0);
        d += "/Descent ";
        num(d, double(qint16(be16(f.hhea, 6))) * k, ' ', 0);
        d += "/CapHeight ";
        // The capital height is in OS/2 tables long enough to hold it, at byte 88; with shorter
        // ones the ascent stands in.
        num(d, f.os2.size() >= 90 ? double(qint16(be16(f.os2, 88))) * k : double(qint16(be16(f.hhea, 4))) * k, ' ', 0);
        d += "/StemV 80 /FontFile2 " + QByteArray::number(fileObj) + " 0 R >>";
        writeObj(descObj, d);

        QByteArray w = "[";
        QByteArray cmap;
        int entries = 0;
        QByteArray block;
        // A bfchar block may hold at most 100 entries, so one is closed at each hundred and once
        // more for the remainder. With no entry pending, nothing is written.
        auto flush = [&] {
            if (!entries)
                return;
            cmap += QByteArray::number(entries) + " beginbfchar\n" + block + "endbfchar\n";
            block.clear();
            entries = 0;
        };
        QByteArray cidToGid;
        for (size_t c = 0; c < f.glyphOf.size(); ++c) {
            const quint32 g = f.glyphOf[c];
            // The map is read by position, two bytes for each code, so an entry goes in for every
            // code, even those skipped below. Leaving one out would shift all later glyphs.
            cidToGid += char((g >> 8) & 0xff);
            cidToGid += char(g & 0xff);
            if (c == 0 || g >= f.used.size() || f.used[g].isEmpty())
                continue;
            // If code 3 stands for a glyph showing "A" with width 667, this adds "3 [667]" to the
            // widths and "<0003> <0041>" to the text map. The second lets a viewer search and copy
            // text. A ligature lists all its characters there.
            num(w, double(c), ' ', 0);
            w += '[';
            num(w, f.width1000(g), 2);
            w += "]\n";
            block += '<';
            hex4(block, unsigned(c));
            block += "> <";
            for (QChar ch : f.used[g])
                hex4(block, ch.unicode());
            block += ">\n";
            if (++entries == 100)
                flush();
        }
        flush();
        w += ']';
        const int mapObj = reserve();
        writeStream(mapObj, {}, deflate(cidToGid, 6), true);
        writeObj(cidObj, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                             QByteArray::number(descObj) + " 0 R /CIDToGIDMap " + QByteArray::number(mapObj) +
                             " 0 R /W " + w + " >>");
        const QByteArray uni = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                               "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                               "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                               "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
                               cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        writeStream(uniObj, {}, deflate(uni, 6), true);
        // Identity-H takes every two bytes of a text as the code itself. Written last, under the
        // number that addPage() reserved.
        writeObj(f.objType0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                 " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidObj) +
                                 " 0 R] /ToUnicode " + QByteArray::number(uniObj) + " 0 R >>");
    }
}

PdfWriter::PdfWriter(QIODevice *out, const QRect &mediaPoints) : m(std::make_unique<Impl>(out, mediaPoints)) {}

PdfWriter::~PdfWriter() = default;

int PdfWriter::pageCount() const
{
    return int(m->pageObjs.size());
}

void PdfWriter::setCompressPages(bool on)
{
    g_compressPages = on;
}

namespace {

// Judges an item by its own fields. Whether a text's font and glyphs can be used shows only when
// writeText() tries it.
bool supportedItem(const Item &item)
{
    if (std::holds_alternative<RichTextItem>(item))
        return false;
    if (const auto *t = std::get_if<TextItem>(&item))
        return !t->font.underline && (t->color.alpha() == 0 || t->color.alpha() == 255) &&
               (t->rotation == 0 || t->rotation == 90 || t->rotation == 270);
    if (const auto *l = std::get_if<LineItem>(&item))
        return l->color.alpha() == 0 || l->color.alpha() == 255;
    // The border colour matters only if there is a border, so a partly transparent colour with pen
    // width 0 is accepted.
    if (const auto *b = std::get_if<BoxItem>(&item))
        return (b->penWidthMm <= 0 || b->color.alpha() == 0 || b->color.alpha() == 255) &&
               (b->fill.alpha() == 0 || b->fill.alpha() == 255);
    return true;
}

} // namespace

bool PdfWriter::supports(const Page &page)
{
    // A quick check: a page that passes may still come back as Unsupported from addPage() because
    // of its fonts.
    return std::all_of(page.items.cbegin(), page.items.cend(), supportedItem);
}

QList<int> PdfWriter::rejectedItems() const
{
    return m->rejected;
}

PdfWriter::Result PdfWriter::addPage(const Page &page)
{
    Impl &d = *m;
    if (d.failed)
        return Result::Failed;
    d.rejected.clear();
    // Items known to be unsupported are listed and skipped, and the others are still tried, so
    // that the caller gets the full list in one go and can paint exactly those.
    if (!supports(page)) {
        for (int i = 0; i < page.items.size(); ++i)
            if (!supportedItem(page.items.at(i)))
                d.rejected << i;
    }
    // Empties the text but keeps its memory for this page.
    d.content.resize(0);
    d.resetState();
    // Reference pixels, top-left origin, as the painter's device coordinates.
    d.content += "0.06 0 0 -0.06 0 ";
    // The factor is 72 points over the reference resolution and must change with it. With a page
    // 842 points high, y = 0 lands at 842, the top edge, and y = 1000 at 842 - 60 = 782.
    num(d.content, d.media.height(), ' ');
    d.content += "cm\n0 J 0 j\n";
    for (int index = 0; index < page.items.size(); ++index) {
        const Item &item = page.items.at(index);
        if (!d.rejected.isEmpty() && d.rejected.contains(index))
            continue;
        bool ok = true;
        std::visit(
            [&d, &ok](const auto &it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (!std::is_same_v<T, TextItem>)
                    d.endText(); // texts only inside a text object
                if constexpr (std::is_same_v<T, TextItem>) {
                    ok = d.writeText(it);
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    if (it.color.alpha() == 0)
                        return;
                    d.stroke(it.color);
                    d.lineWidth(mmToRef(it.widthMm));
                    num(d.content, mmToRef(it.from.x()), ' ');
                    num(d.content, mmToRef(it.from.y()), ' ');
                    d.content += "m ";
                    num(d.content, mmToRef(it.to.x()), ' ');
                    num(d.content, mmToRef(it.to.y()), ' ');
                    d.content += "l S\n";
                } else if constexpr (std::is_same_v<T, BoxItem>) {
                    const bool pen = it.penWidthMm > 0 && it.color.alpha() > 0;
                    const bool brush = it.fill.alpha() > 0;
                    if (!pen && !brush)
                        return;
                    if (pen) {
                        d.stroke(it.color);
                        d.lineWidth(mmToRef(it.penWidthMm));
                    }
                    if (brush)
                        d.fill(it.fill);
                    num(d.content, mmToRef(it.rect.left()), ' ');
                    num(d.content, mmToRef(it.rect.top()), ' ');
                    num(d.content, mmToRef(it.rect.width()), ' ');
                    num(d.content, mmToRef(it.rect.height()), ' ');
                    // B fills and then strokes, S strokes and f fills, so the border lies over the
                    // fill as QPainter draws it.
                    d.content += pen && brush ? "re B\n" : pen ? "re S\n" : "re f\n";
                } else if constexpr (std::is_same_v<T, ImageItem>) {
                    ok = d.writeImage(it);
                } else if constexpr (std::is_same_v<T, BarcodeItem>) {
                    if (it.bars.isEmpty())
                        return;
                    // All bars go into one path filled once, which takes one operator for the
                    // whole barcode.
                    d.fill(Qt::black);
                    for (const QRectF &b : it.bars) {
                        num(d.content, mmToRef(b.left()), ' ');
                        num(d.content, mmToRef(b.top()), ' ');
                        num(d.content, mmToRef(b.width()), ' ');
                        num(d.content, mmToRef(b.height()), ' ');
                        d.content += "re\n";
                    }
                    d.content += "f\n";
                } else {
                    ok = false;
                }
            },
            item);
        if (!ok)
            d.rejected << index;
    }
    d.endText();
    if (!d.rejected.isEmpty()) {
        // Items refused while drawing were appended after those refused beforehand, so the list
        // can read 5, 2 before it is sorted. No index is in it twice, as listed items are skipped.
        std::sort(d.rejected.begin(), d.rejected.end());
        // The content is dropped and no page number has been taken, so the caller may send a
        // changed version of the page.
        return Result::Unsupported;
    }
    // A face gets its object number with the first accepted page after one of its glyphs was
    // marked. Faces that were only looked up get none and are not embedded.
    for (const auto &f : d.faces)
        if (!f->objType0) {
            bool usedAny = false;
            for (const QString &u : f->used)
                if (!u.isEmpty()) {
                    usedAny = true;
                    break;
                }
            if (usedAny)
                f->objType0 = d.reserve();
        }
    const int pageObj = d.reserve();
    const int contentObj = d.reserve();
    d.pageObjs.push_back(pageObj);
    const bool deflated = g_compressPages.load();
    if (deflated)
        d.writeStream(contentObj, {}, d.compressedContent(), true);
    else
        d.writeStream(contentObj, {}, QByteArray::fromRawData(d.content.data(), qsizetype(d.content.size())), false);
    // The page gives no size of its own and inherits the one in the page tree. All pages share one
    // resources object, so a font or image has the same name throughout the file.
    QByteArray p = "<< /Type /Page /Parent " + QByteArray::number(d.pagesObj) + " 0 R /Contents " +
                   QByteArray::number(contentObj) + " 0 R /Resources " + QByteArray::number(d.resourcesObj) + " 0 R >>";
    d.writeObj(pageObj, p);
    return d.failed ? Result::Failed : Result::Written;
}

bool PdfWriter::finish()
{
    Impl &d = *m;
    if (d.failed)
        return false;
    // Comes first because it reserves and writes objects of its own, and the cross-reference table
    // below must list them all.
    d.finishFonts();
    QByteArray res = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    QByteArray fonts;
    for (const auto &f : d.faces)
        if (f->objType0)
            fonts += " /" + f->resName + ' ' + QByteArray::number(f->objType0) + " 0 R";
    if (!fonts.isEmpty())
        res += " /Font <<" + fonts + " >>";
    if (!d.imageList.empty()) {
        res += " /XObject <<";
        for (const auto &[name, obj] : d.imageList)
            res += " /" + name + ' ' + QByteArray::number(obj) + " 0 R";
        res += " >>";
    }
    res += " >>";
    d.writeObj(d.resourcesObj, res);

    QByteArray kids = "<< /Type /Pages /MediaBox [0 0 " + QByteArray::number(d.media.width()) + ' ' +
                      QByteArray::number(d.media.height()) + "] /Count " + QByteArray::number(int(d.pageObjs.size())) +
                      " /Kids [";
    for (size_t i = 0; i < d.pageObjs.size(); ++i) {
        kids += QByteArray::number(d.pageObjs[i]) + " 0 R";
        kids += (i % 10 == 9) ? '\n' : ' ';
    }
    kids += "] >>";
    d.writeObj(d.pagesObj, kids);
    d.writeObj(d.catalogObj, "<< /Type /Catalog /Pages " + QByteArray::number(d.pagesObj) + " 0 R >>");
    d.writeObj(d.infoObj, "<< /Creator (rhdesk) /Producer (rhdesk) >>");

    // The position of the table itself, taken before it is written, which the end of the file
    // gives so that a reader can find it.
    const qint64 xref = d.pos;
    QByteArray x = "xref\n0 " + QByteArray::number(qsizetype(d.offsets.size())) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < d.offsets.size(); ++i) {
        // Objects reserved for pages never written (unsupported) are free.
        const qint64 off = d.offsets[i];
        if (off < 0) {
            x += "0000000000 00000 f \n";
            continue;
        }
        // Readers find an entry by its number, so each has to be exactly 20 bytes: offset 1234
        // becomes "0000001234 00000 n " and a line feed.
        x += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    }
    x += "trailer\n<< /Size " + QByteArray::number(qsizetype(d.offsets.size())) + " /Root " +
         QByteArray::number(d.catalogObj) + " 0 R /Info " + QByteArray::number(d.infoObj) + " 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
    d.write(x);
    // The device is neither closed nor committed here; the caller does that after a true result.
    return !d.failed;
}

} // namespace rh::report
