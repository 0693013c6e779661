#pragma once

#include <QByteArray>
#include <QHash>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

// The prepared pages of a report: text runs, pictures and filled shapes, placed in pixels of the
// 96-dpi page (794 x 1123 for A4). The prepare pass builds it once; the screen, a printer, a PDF
// file and the saved-report format all take the same list.
namespace kavrin::reports {

// 96 pixels per inch.
inline constexpr double kPixelsPerMm = 96.0 / 25.4;

struct FontSpec {
    QString family;
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

enum class PictureFormat : std::uint8_t { Svg = 1, Png = 2 };

struct PictureData {
    QString name; // where it came from, for people reading a list ("col_car.svg")
    PictureFormat format = PictureFormat::Svg;
    QByteArray bytes;
};

enum class ItemKind : std::uint8_t { Text = 1, Picture = 2, Rect = 3 };

// One thing on a page. A text run is one line: (x, y) is the top left of the line box, width the
// run's own width and height the font's line height. A picture fills its rectangle; a rect is
// filled with the colour.
struct DisplayItem {
    ItemKind kind = ItemKind::Text;
    std::uint16_t font = 0; // texts: index into fonts()
    QRgb color = 0xFF000000;
    float x = 0, y = 0, width = 0, height = 0;
    std::uint32_t ref = 0; // texts: index into strings(); pictures: index into pictures()

    QRectF rect() const { return QRectF(x, y, width, height); }
};

struct DisplayPage {
    std::vector<DisplayItem> items;
};

class DisplayList {
public:
    QSizeF pageSize{794, 1123};
    QString title;

    int pageCount() const { return int(m_pages.size()); }
    const DisplayPage& page(int index) const { return m_pages[std::size_t(index)]; }
    DisplayPage& page(int index) { return m_pages[std::size_t(index)]; }
    int addPage();

    // Interned: equal texts, fonts and pictures are stored once.
    std::uint32_t addString(const QString& text);
    std::uint16_t addFont(const FontSpec& font);
    std::uint32_t addPicture(const PictureData& picture);

    const std::vector<QString>& strings() const { return m_strings; }
    const std::vector<FontSpec>& fonts() const { return m_fonts; }
    const std::vector<PictureData>& pictures() const { return m_pictures; }
    const QString& text(const DisplayItem& item) const { return m_strings[item.ref]; }
    void setString(std::uint32_t index, const QString& text) { m_strings[index] = text; }

    void addText(int page, const QRectF& rect, std::uint16_t font, QRgb color, const QString& text);
    void addPictureItem(int page, const QRectF& rect, std::uint32_t picture);
    void addRect(int page, const QRectF& rect, QRgb color);

    // Memory the list holds, roughly, in bytes.
    std::size_t byteSize() const;

    // For the reader of saved reports, which fills the tables as they were written.
    void setTables(std::vector<QString> strings, std::vector<FontSpec> fonts,
                   std::vector<PictureData> pictures);
    std::vector<DisplayPage>& pages() { return m_pages; }
    const std::vector<DisplayPage>& pages() const { return m_pages; }

private:
    std::vector<DisplayPage> m_pages;
    std::vector<QString> m_strings;
    QHash<QString, std::uint32_t> m_stringIndex;
    std::vector<FontSpec> m_fonts;
    std::vector<PictureData> m_pictures;
    QHash<QByteArray, std::uint32_t> m_pictureIndex;
};

} // namespace kavrin::reports
