#pragma once

#include "displaylist.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QSvgRenderer;

namespace kavrin::reports {

class TextMeasure;
class PageProgress;

// The most pixels one picture may take as an image (32 MB in 32-bit colour), whatever the
// picture or its place ask for.
constexpr qint64 kPictureBudgetPixels = 8'000'000;

// The pixel size of the image a picture of that size in page pixels gets at that resolution,
// lowered as far as the budget requires.
QSize pictureImageSize(double width, double height, double dpi);

// The image of PNG bytes; a null image when they cannot be read or ask for more pixels than the
// budget (then nothing is decoded at all).
QImage decodePngPicture(const QByteArray& bytes);

// Paints pages of a display list on any QPainter: screen, printer, PDF or image. The painter's
// transform must map page pixels to the device; fonts are sized for the device's resolution so
// that texts keep their size in points on the page. Keeps parsed pictures between pages.
class PagePainter {
public:
    explicit PagePainter(const DisplayList& list);
    ~PagePainter();

    // Paints page index (0-based) over a white page.
    void paint(QPainter& painter, int page);

    // Pictures that appear more than once in the list (the column header's, on every page) are
    // drawn as one image of that resolution, made once: a PDF file then holds them once instead
    // of once per page. Pictures drawn once stay vector drawings. An image larger than the pixel
    // budget gets a lower resolution.
    void setRepeatedPicturesAsImages(double dpi);

private:
    const DisplayList& m_list;
    std::unique_ptr<TextMeasure> m_measure;
    QHash<std::uint32_t, std::shared_ptr<QSvgRenderer>> m_svg;
    QHash<std::uint32_t, std::shared_ptr<QImage>> m_images;
    double m_repeatedDpi = 0;
    std::vector<int> m_uses;                            // per picture: how many items show it
    QHash<QString, std::shared_ptr<QImage>> m_rendered; // picture and size
};

// Paints pages first to last (0-based, inclusive) on a paged device whose painter is active,
// scaled from page pixels by `scale`, one new device page between them. Steps the progress once
// per page painted (total: the pages asked for); false when it was cancelled, after the page
// under way.
bool PaintPages(PagePainter& pages, QPainter& painter, QPagedPaintDevice& device, double scale, int first,
                int last, PageProgress* progress = nullptr);

} // namespace kavrin::reports
