/*
 * Keeps the pages of a laid-out report as compact byte arrays and rebuilds Page objects from them
 * on request. append() and replace() go through pack(), which writes tagged records whose fonts
 * and colours are indexes into tables shared by the whole list. at() goes through unpack(), which
 * must read the same fields in the same order, and holds the result in a small cache behind a
 * mutex. Whatever alters a stored page or how its texts read must also drop the cached copies.
 */
#include "platform/report/rendered.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace rh::report {

QStringList Page::texts() const
{
    QStringList out;
    for (const Item &it : items) {
        if (const auto *t = std::get_if<TextItem>(&it))
            out << t->text;
        else if (const auto *r = std::get_if<RichTextItem>(&it))
            out << r->plainText;
    }
    return out;
}

QList<TextItem> Page::textItems() const
{
    QList<TextItem> out;
    for (const Item &it : items)
        if (const auto *t = std::get_if<TextItem>(&it))
            out << *t;
    return out;
}

QList<BarcodeItem> Page::barcodes() const
{
    QList<BarcodeItem> out;
    for (const Item &it : items)
        if (const auto *b = std::get_if<BarcodeItem>(&it))
            out << *b;
    return out;
}

const TextItem *Page::findText(const QString &text) const
{
    for (const Item &it : items)
        if (const auto *t = std::get_if<TextItem>(&it); t && t->text == text)
            return t;
    return nullptr;
}

QStringList RenderedDocument::texts() const
{
    QStringList out;
    for (const Page &p : pages)
        out << p.texts();
    return out;
}

// Searches the texts as unpacked, so a placeholder is matched in its substituted form; a rich-text
// slice matches only by its whole plain text.
int RenderedDocument::pageOf(const QString &text) const
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages.at(i).texts().contains(text))
            return i;
    return -1;
}

} // namespace rh::report

// ---- PageList -------------------------------------------------------------

namespace rh::report {

namespace {

enum Tag : char { TagText = 'T', TagLine = 'L', TagBox = 'B', TagOther = 'O' };
// Top bit of the stored text length: set when the characters follow as one byte each, clear when
// they follow as UTF-16. A four-character Latin-1 text is stored as 0x80000004 plus 4 bytes, one
// of the same length containing U+20AC as 4 plus 8 bytes.
constexpr quint32 kLatin1 = 0x80000000u;
constexpr qsizetype kCachedPages = 64;

// Appends the raw bytes of the value, so its type sets the field's width: the matching get() must
// name a type of the same size, or the fields after it are misread.
template <class T>
void put(QByteArray &b, T v)
{
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
}

template <class T>
T get(const char *&p)
{
    T v;
    // Records have no padding and texts vary in length, so `p` may be unaligned for T; copying the
    // bytes avoids a misaligned read.
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

void putRect(QByteArray &b, const QRectF &r)
{
    put(b, r.x());
    put(b, r.y());
    put(b, r.width());
    put(b, r.height());
}

QRectF getRect(const char *&p)
{
    // Separate declarators run left to right, which keeps the order putRect() wrote; as arguments
    // of one call the reads could happen in any order.
    const double x = get<double>(p), y = get<double>(p), w = get<double>(p), h = get<double>(p);
    return QRectF(x, y, w, h);
}

bool isLatin1(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

struct PageList::Cache
{
    std::mutex lock;
    std::deque<std::pair<qsizetype, Page>> pages; // most recent last
};

// The cache is not copied: the new list starts without one and unpacks pages for itself.
PageList::PageList(const PageList &o)
    : m_pages(o.m_pages), m_fonts(o.m_fonts), m_colors(o.m_colors), m_placeholder(o.m_placeholder),
      m_substitute(o.m_substitute)
{
}

PageList &PageList::operator=(const PageList &o)
{
    if (this != &o) {
        m_pages = o.m_pages;
        m_fonts = o.m_fonts;
        m_colors = o.m_colors;
        m_placeholder = o.m_placeholder;
        m_substitute = o.m_substitute;
        m_cache.reset();
    }
    return *this;
}

PageList::PageList() = default;
PageList::PageList(PageList &&o) noexcept = default;
PageList &PageList::operator=(PageList &&o) noexcept = default;
PageList::~PageList() = default;

// Returns the index of an equal font, adding it when new. Entries must keep their position because
// packed pages refer to them by index. The search runs from the end, so the fonts added last are
// found soonest.
int PageList::fontIndex(const Font &f)
{
    for (qsizetype i = m_fonts.size() - 1; i >= 0; --i)
        if (m_fonts.at(i) == f)
            return int(i);
    m_fonts.append(f);
    return int(m_fonts.size() - 1);
}

int PageList::colorIndex(const QColor &c)
{
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        if (m_colors.at(i) == c)
            return int(i);
    m_colors.append(c);
    return int(m_colors.size() - 1);
}

PageList::Packed PageList::pack(const Page &page)
{
    thread_local QByteArray b;
    b.clear();
    Packed out;
    put(b, quint32(page.items.size()));
    for (const Item &item : page.items) {
        if (const auto *t = std::get_if<TextItem>(&item)) {
            b.append(char(TagText));
            putRect(b, t->rect);
            put(b, quint16(fontIndex(t->font)));
            put(b, quint32(t->alignment.toInt()));
            put(b, qint16(t->rotation));
            put(b, quint16(colorIndex(t->color)));
            const bool latin1 = isLatin1(t->text);
            put(b, quint32(t->text.size()) | (latin1 ? kLatin1 : 0u));
            if (latin1) {
                for (QChar c : t->text)
                    b.append(char(c.unicode()));
            } else {
                b.append(reinterpret_cast<const char *>(t->text.utf16()), t->text.size() * 2);
            }
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            b.append(char(TagLine));
            put(b, l->from.x());
            put(b, l->from.y());
            put(b, l->to.x());
            put(b, l->to.y());
            put(b, l->widthMm);
            put(b, quint16(colorIndex(l->color)));
        } else if (const auto *x = std::get_if<BoxItem>(&item)) {
            b.append(char(TagBox));
            putRect(b, x->rect);
            put(b, x->penWidthMm);
            put(b, quint16(colorIndex(x->color)));
            put(b, quint16(colorIndex(x->fill)));
        } else {
            b.append(char(TagOther));
            // Only the position in `others` goes into the bytes, taken before the append; the
            // record still marks the item's place in page order.
            put(b, quint32(out.others.size()));
            out.others.append(item);
        }
    }
    // An exact copy: the scratch array's spare room stays behind.
    out.bytes = QByteArray(b.constData(), b.size());
    return out;
}

Page PageList::unpack(const Packed &packed) const
{
    Page page;
    const char *p = packed.bytes.constData();
    // A page without items still packs to its four-byte count; this catches a Packed that was
    // never filled, which has no count to read.
    if (packed.bytes.isEmpty())
        return page;
    const quint32 n = get<quint32>(p);
    page.items.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        const char tag = *p++;
        switch (tag) {
        case TagText: {
            TextItem t;
            t.rect = getRect(p);
            t.font = m_fonts.at(get<quint16>(p));
            t.alignment = Qt::Alignment::fromInt(int(get<quint32>(p)));
            t.rotation = get<qint16>(p);
            t.color = m_colors.at(get<quint16>(p));
            const quint32 len = get<quint32>(p);
            const qsizetype chars = qsizetype(len & ~kLatin1);
            if (len & kLatin1) {
                t.text = QString::fromLatin1(p, chars);
                p += chars;
            } else {
                t.text.resize(chars);
                std::memcpy(t.text.data(), p, size_t(chars) * 2);
                p += chars * 2;
            }
            // The stored bytes keep the placeholder and the exchange happens on unpacking, so
            // pages packed before the text was known need no rewriting. A null placeholder turns
            // it off.
            if (!m_placeholder.isNull() && t.text.contains(m_placeholder))
                t.text.replace(m_placeholder, m_substitute);
            page.items.append(std::move(t));
            break;
        }
        case TagLine: {
            LineItem l;
            const double x1 = get<double>(p), y1 = get<double>(p), x2 = get<double>(p), y2 = get<double>(p);
            l.from = QPointF(x1, y1);
            l.to = QPointF(x2, y2);
            l.widthMm = get<double>(p);
            l.color = m_colors.at(get<quint16>(p));
            page.items.append(std::move(l));
            break;
        }
        case TagBox: {
            BoxItem x;
            x.rect = getRect(p);
            x.penWidthMm = get<double>(p);
            x.color = m_colors.at(get<quint16>(p));
            x.fill = m_colors.at(get<quint16>(p));
            page.items.append(std::move(x));
            break;
        }
        default:
            page.items.append(packed.others.at(get<quint32>(p)));
            break;
        }
    }
    return page;
}

Page PageList::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_pages.size());
    if (!m_cache)
        m_cache = std::make_unique<Cache>();
    std::lock_guard<std::mutex> guard(m_cache->lock);
    auto &pages = m_cache->pages;
    // A copy (its items are shared, not copied): what a caller holds stays valid when the
    // cache lets the page go.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (it->first == i)
            return it->second;
    // A hit does not move its entry, so the page dropped is the one unpacked longest ago: with
    // pages 0 to 63 cached in that order, asking for page 64 drops page 0.
    if (qsizetype(pages.size()) >= kCachedPages)
        pages.pop_front();
    pages.emplace_back(i, unpack(m_pages.at(i)));
    return pages.back().second;
}

void PageList::append(const Page &page)
{
    m_pages.append(pack(page));
}

void PageList::replace(qsizetype i, const Page &page)
{
    m_pages.replace(i, pack(page));
    if (m_cache) {
        std::lock_guard<std::mutex> guard(m_cache->lock);
        auto &pages = m_cache->pages;
        // Only this page's entry goes: the other indexes do not shift, so their cached copies
        // still match.
        pages.erase(std::remove_if(pages.begin(), pages.end(), [i](const auto &e) { return e.first == i; }),
                    pages.end());
    }
}

void PageList::clear()
{
    m_pages.clear();
    // The tables can be emptied because no packed page is left to refer to them; the placeholder
    // and its text stay set.
    m_fonts.clear();
    m_colors.clear();
    m_cache.reset();
}

void PageList::setSubstitution(QChar placeholder, const QString &text)
{
    m_placeholder = placeholder;
    m_substitute = text;
    // Cached pages already carry the former text, so they must be unpacked again.
    m_cache.reset();
}

// Counts the byte arrays alone, without the items in `others` or the font and colour tables.
qsizetype PageList::packedBytes() const
{
    qsizetype n = 0;
    for (const Packed &p : m_pages)
        n += p.bytes.size();
    return n;
}

} // namespace rh::report
