/*
 * Draws display lists with QPainter and keeps the costly results between pages. PagePainter goes
 * through a page's items in stored order, so later items cover earlier ones, and caches parsed
 * SVGs, decoded PNGs and rendered images by picture index; the list must therefore outlive the
 * painter and keep its pictures unchanged. PaintPages runs it over a range of device pages.
 * setRepeatedPicturesAsImages has to be called before painting to have an effect on those pages.
 */
#include "displaypainter.h"

#include "pageprogress.h"
#include "textmeasure.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <cmath>

namespace kavrin::reports {

// The budget limits the area, so the scale shrinks by the square root of the excess, which keeps
// the proportions. A 794 x 1123 picture at 300 dpi would need about 8.7 million pixels; its scale
// drops from 3.125 to about 2.995 and the image becomes 2378 x 3363.
QSize pictureImageSize(double width, double height, double dpi) {
    double scale = dpi / 96;
    const double pixels = width * scale * height * scale;
    if (pixels > double(kPictureBudgetPixels))
        scale *= std::sqrt(double(kPictureBudgetPixels) / pixels);
    // Rounded down, so the budget holds; never empty, so a painter can start on it.
    return QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

QImage decodePngPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "PNG");
    // The header alone tells the size: a picture over the budget is never decoded.
    const QSize size = reader.size();
    // The product is taken in 64 bits, since two large int sides would overflow before the
    // comparison.
    if (!size.isValid() || qint64(size.width()) * size.height() > kPictureBudgetPixels)
        return {};
    return reader.read();
}

PagePainter::PagePainter(const DisplayList& list) : m_list(list), m_measure(std::make_unique<TextMeasure>()) {
    ensureReportFonts();
}

PagePainter::~PagePainter() = default;

void PagePainter::setRepeatedPicturesAsImages(double dpi) {
    m_repeatedDpi = dpi;
    // Counts over the whole list, not one page, because a header picture usually appears once on
    // each page. Items added after this call are not counted.
    m_uses.assign(m_list.pictures().size(), 0);
    for (const DisplayPage& page : m_list.pages()) {
        for (const DisplayItem& item : page.items) {
            if (item.kind == ItemKind::Picture && item.ref < m_uses.size())
                ++m_uses[item.ref];
        }
    }
}

void PagePainter::paint(QPainter& painter, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= m_list.pageCount())
        return;
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRectF(QPointF(0, 0), m_list.pageSize), Qt::white);
    painter.setPen(Qt::NoPen);

    // Made anew for each call because the device, and with it the resolution, may differ. The
    // positions match fonts(), so item.font indexes both.
    std::vector<QFont> fonts;
    fonts.reserve(m_list.fonts().size());
    for (const FontSpec& spec : m_list.fonts())
        fonts.push_back(deviceFont(spec, dpi));
    int currentFont = -1;

    for (const DisplayItem& item : m_list.page(pageIndex).items) {
        switch (item.kind) {
        case ItemKind::Rect:
            painter.fillRect(item.rect(), QColor::fromRgba(item.color));
            break;
        case ItemKind::Text: {
            // An item whose font or text index lies outside the tables is left out, and the rest
            // of the page is still painted.
            if (item.font >= fonts.size() || item.ref >= m_list.strings().size())
                break;
            if (currentFont != item.font) {
                painter.setFont(fonts[item.font]);
                currentFont = item.font;
            }
            painter.setPen(QColor::fromRgba(item.color));
            // drawText expects the baseline, but the item holds the top of its line box: with y
            // 100 and an ascent of 12 the text is drawn at 112.
            const double ascent = m_measure->ascent(m_list.fonts()[item.font]);
            painter.drawText(QPointF(item.x, item.y + ascent), m_list.strings()[item.ref]);
            break;
        }
        case ItemKind::Picture: {
            if (item.ref >= m_list.pictures().size())
                break;
            const PictureData& picture = m_list.pictures()[item.ref];
            if (picture.format == PictureFormat::Svg) {
                // A renderer that failed to parse stays in the cache too, so bad data is parsed
                // once and then skipped on each page.
                auto& renderer = m_svg[item.ref];
                if (!renderer)
                    renderer = std::make_shared<QSvgRenderer>(picture.bytes);
                if (!renderer->isValid())
                    break;
                if (m_repeatedDpi > 0 && item.ref < m_uses.size() && m_uses[item.ref] > 1) {
                    // The size belongs to the key because the image is made for it: one picture
                    // shown in two sizes gets two images.
                    const QString key =
                        QStringLiteral("%1:%2x%3").arg(item.ref).arg(item.width).arg(item.height);
                    auto& image = m_rendered[key];
                    if (!image) {
                        image =
                            std::make_shared<QImage>(pictureImageSize(item.width, item.height, m_repeatedDpi),
                                                     QImage::Format_ARGB32_Premultiplied);
                        image->fill(Qt::transparent);
                        // This painter ends with the enclosing block, before the image is drawn
                        // below.
                        QPainter imagePainter(image.get());
                        imagePainter.setRenderHint(QPainter::Antialiasing, true);
                        renderer->render(&imagePainter);
                    }
                    painter.drawImage(item.rect(), *image);
                } else {
                    renderer->render(&painter, item.rect());
                }
            } else {
                auto& image = m_images[item.ref];
                if (!image)
                    image = std::make_shared<QImage>(decodePngPicture(picture.bytes));
                if (!image->isNull())
                    painter.drawImage(item.rect(), *image);
            }
            break;
        }
        }
    }
    painter.restore();
}

bool PaintPages(PagePainter& pages, QPainter& painter, QPagedPaintDevice& device, double scale, int first,
                int last, PageProgress* progress) {
    if (progress)
        progress->begin(last - first + 1);
    for (int p = first; p <= last; ++p) {
        if (progress && progress->cancelled())
            return false;
        // The active painter already stands on a device page, so a new one is needed only from the
        // second page on.
        if (p > first)
            device.newPage();
        // Saved and restored for each page, as scale() multiplies: at 12.5 a second page would
        // otherwise be drawn at 156.25.
        painter.save();
        painter.scale(scale, scale);
        pages.paint(painter, p);
        painter.restore();
        if (progress && !progress->step())
            return false;
    }
    return true;
}

} // namespace kavrin::reports
