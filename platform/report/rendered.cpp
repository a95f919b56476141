#include "platform/report/rendered.h"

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

int RenderedDocument::pageOf(const QString &text) const
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages.at(i).texts().contains(text))
            return i;
    return -1;
}

} // namespace rh::report
