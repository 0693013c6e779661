/*
 * Collects the items of a report's pages and the tables of texts, fonts and pictures they refer to
 * by index. A page must exist before an item goes on it, and addPictureItem needs an index from
 * addPicture, while addText enters its text itself. Items hold indexes, so the add methods only
 * append to the tables.
 */
#include "displaylist.h"

namespace kavrin::reports {

int DisplayList::addPage() {
    m_pages.emplace_back();
    return int(m_pages.size()) - 1;
}

std::uint32_t DisplayList::addString(const QString& text) {
    const auto found = m_stringIndex.constFind(text);
    if (found != m_stringIndex.constEnd())
        return found.value();
    const auto index = std::uint32_t(m_strings.size());
    m_strings.push_back(text);
    m_stringIndex.insert(text, index);
    return index;
}

// A linear search over family, size, bold and italic: 8 point and 8 point bold are two entries.
// Indexes have 16 bits, so the table must stay within 65536 fonts.
std::uint16_t DisplayList::addFont(const FontSpec& font) {
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == font)
            return std::uint16_t(i);
    }
    m_fonts.push_back(font);
    return std::uint16_t(m_fonts.size() - 1);
}

std::uint32_t DisplayList::addPicture(const PictureData& picture) {
    // The format byte in front keeps equal bytes of two formats apart. The name is not in the key:
    // the same picture under another name gets the first entry, with the first name.
    const QByteArray key = QByteArray(1, char(picture.format)) + picture.bytes;
    const auto found = m_pictureIndex.constFind(key);
    if (found != m_pictureIndex.constEnd())
        return found.value();
    const auto index = std::uint32_t(m_pictures.size());
    m_pictures.push_back(picture);
    m_pictureIndex.insert(key, index);
    return index;
}

void DisplayList::addText(int page, const QRectF& rect, std::uint16_t font, QRgb color, const QString& text) {
    DisplayItem item;
    item.kind = ItemKind::Text;
    item.font = font;
    item.color = color;
    item.x = float(rect.x());
    item.y = float(rect.y());
    item.width = float(rect.width());
    item.height = float(rect.height());
    item.ref = addString(text);
    m_pages[std::size_t(page)].items.push_back(item);
}

void DisplayList::addPictureItem(int page, const QRectF& rect, std::uint32_t picture) {
    DisplayItem item;
    item.kind = ItemKind::Picture;
    item.x = float(rect.x());
    item.y = float(rect.y());
    item.width = float(rect.width());
    item.height = float(rect.height());
    item.ref = picture;
    m_pages[std::size_t(page)].items.push_back(item);
}

void DisplayList::addRect(int page, const QRectF& rect, QRgb color) {
    DisplayItem item;
    item.kind = ItemKind::Rect;
    item.color = color;
    item.x = float(rect.x());
    item.y = float(rect.y());
    item.width = float(rect.width());
    item.height = float(rect.height());
    m_pages[std::size_t(page)].items.push_back(item);
}

std::size_t DisplayList::byteSize() const {
    std::size_t size = sizeof(*this);
    for (const DisplayPage& page : m_pages)
        size += sizeof(DisplayPage) + page.items.capacity() * sizeof(DisplayItem);
    for (const QString& text : m_strings)
        size += sizeof(QString) + 32 + std::size_t(text.size()) * 2 + 24; // entry, header, hash node
    // Counted twice because each key of m_pictureIndex holds its own copy of the bytes.
    for (const PictureData& picture : m_pictures)
        size += std::size_t(picture.bytes.size()) * 2;
    return size;
}

void DisplayList::setTables(std::vector<QString> strings, std::vector<FontSpec> fonts,
                            std::vector<PictureData> pictures) {
    m_strings = std::move(strings);
    m_fonts = std::move(fonts);
    m_pictures = std::move(pictures);
    // The lookups are emptied, not refilled: a text added later is appended even when an equal one
    // was loaded.
    m_stringIndex.clear();
    m_pictureIndex.clear();
}

} // namespace kavrin::reports
