// kavrin-catalog gallery OUT.png: draws every picture of the catalogue and of the updater at the size
// it is used into one contact sheet, with the movies, icon files and fonts described, so that a
// person can check all the artwork at a glance.
#include "atualiza/assets/updaterassets.h"
#include "kavrin/assets/assets.h"
#include "kavrin/assets/fileformats.h"
#include "tools/command.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <cstdio>

namespace {

using namespace kavrin::tool;
namespace assets = kavrin::assets;

// Renders the artwork of two asset lists into one PNG contact sheet. collect merges the lists into
// items, and runGallery turns each into a tile with the function for its kind, places the tiles in
// rows, and paints them once the page height is known. An asset that cannot be read still gets a
// tile, a red card with ok set to false, so the sheet is written in full and the exit status
// reports the failure.
const char kUsage[] = "gallery OUT.png";

enum class Kind { Svg, Movie, IconFile, Font };

// The common form of the catalogue's and the updater's assets, so that the later steps need not
// know which list an item came from, except where svgTile picks a renderer.
struct Item {
    QString resource;
    QSize size;
    QString use;
    Kind kind;
};

// image is filled even when ok is false, as the layout takes its measurements from it.
struct Tile {
    QImage image;
    QStringList caption;
    bool ok = true;
};

constexpr int kPageWidth = 2000;
constexpr int kMargin = 24;
constexpr int kGap = 14;
constexpr int kCaptionLine = 15;
constexpr int kMinTileWidth = 170;

// Used both for measuring and for painting, so a change of size here must be matched by
// kCaptionLine, the fixed line pitch.
QFont captionFont(bool bold = false) {
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

QList<Item> collect() {
    QList<Item> items;
    for (const assets::Asset& asset : assets::catalogueAssets()) {
        Kind kind = Kind::Svg;
        // Whatever is neither a movie nor a font is sorted by its resource suffix: .svg stays a
        // drawing, the rest is treated as an icon file.
        if (asset.kind == assets::AssetKind::Movie)
            kind = Kind::Movie;
        else if (asset.kind == assets::AssetKind::Font)
            kind = Kind::Font;
        else if (!asset.resource.endsWith(QLatin1String(".svg")))
            kind = Kind::IconFile;
        items.append({asset.resource, asset.size, asset.use, kind});
    }
    for (const atualiza::assets::Asset& asset : atualiza::assets::updaterAssets()) {
        const Kind kind = asset.resource.endsWith(QLatin1String(".svg")) ? Kind::Svg : Kind::IconFile;
        items.append({asset.resource, asset.size, asset.use, kind});
    }
    return items;
}

// Gives an empty array when the resource cannot be opened; the callers turn that into a failed
// tile instead of handling a separate error.
QByteArray readResource(const QString& resource) {
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fill is needed because a new QImage starts with undefined pixels.
QImage card(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Sizes the card to its text, with 8 pixels at each side. Two lines give a height of 2 * 15 + 12 =
// 42 and baselines at 6 + 15 - 4 = 17 and 32.
QImage textCard(const QStringList& lines, const QColor& colour) {
    const QFontMetrics metrics(captionFont());
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    QImage image = card(QSize(width + 16, int(lines.size()) * kCaptionLine + 12), colour);
    QPainter painter(&image);
    painter.setFont(captionFont());
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(8, 6 + int(i + 1) * kCaptionLine - 4, lines.at(i));
    return image;
}

Tile svgTile(const Item& item) {
    Tile tile;
    tile.image = item.resource.startsWith(QLatin1String(":/atualiza/"))
                     ? atualiza::assets::picture(item.resource, item.size).toImage()
                     : assets::renderSvg(item.resource, item.size);
    if (tile.image.isNull()) {
        tile.ok = false;
        tile.image = textCard({QStringLiteral("missing or unreadable")}, QColor(255, 200, 200));
    }
    return tile;
}

Tile movieTile(const Item& item) {
    Tile tile;
    QString error;
    const auto info = assets::parseSwf(readResource(item.resource), &error);
    if (!info) {
        tile.ok = false;
        tile.image = textCard({QStringLiteral("unreadable movie"), error}, QColor(255, 200, 200));
        return tile;
    }
    QStringList tags;
    for (int code : info->tagCodes)
        tags.append(QString::number(code));
    // SWF stage measures are in twips, 20 to a pixel, so a frame width of 11000 is shown as 550.
    tile.image =
        textCard({QStringLiteral("Flash movie, version %1").arg(info->version),
                  QStringLiteral("stage %1 x %2, %3 fps, %4 frames")
                      .arg(info->frame.width() / 20)
                      .arg(info->frame.height() / 20)
                      .arg(info->frameRate)
                      .arg(info->frameCount),
                  QStringLiteral("%1 bytes, tags %2").arg(info->fileLength).arg(tags.join(QLatin1Char(' ')))},
                 QColor(235, 240, 248));
    return tile;
}

Tile iconFileTile(const Item& item) {
    Tile tile;
    const QByteArray data = readResource(item.resource);
    QString error;
    const auto images = assets::parseIco(data, &error);
    if (!images) {
        tile.ok = false;
        tile.image = textCard({QStringLiteral("unreadable icon file"), error}, QColor(255, 200, 200));
        return tile;
    }
    // Decode each image with Qt's icon reader when the plugin is there; else show the directory.
    QList<QImage> decoded;
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ico");
    // Stops at the first image that cannot be reached or decoded, so decoded may be shorter than
    // the directory or empty.
    for (int i = 0; i < images->size() && reader.jumpToImage(i); ++i) {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        decoded.append(image);
    }
    QStringList sizes;
    for (const assets::IcoImage& image : *images)
        sizes.append(QStringLiteral("%1x%2").arg(image.width).arg(image.height));
    // All or nothing: if the directory lists three images and two were decoded, the tile lists the
    // three sizes instead. This does not count as a failure, since the file itself was parsed.
    if (decoded.size() != images->size()) {
        tile.image = textCard({QStringLiteral("icon file: ") + sizes.join(QStringLiteral(", "))},
                              QColor(235, 240, 248));
        return tile;
    }
    // Images stand side by side on a common bottom edge. Widths 16 and 32 give 16 + 8 + 32 + 8 =
    // 64; with square images the first is drawn at (0, 16) and the second at (24, 0).
    int width = 0, height = 0;
    for (const QImage& image : decoded) {
        width += image.width() + 8;
        height = qMax(height, image.height());
    }
    tile.image = card(QSize(width, height), Qt::transparent);
    QPainter painter(&tile.image);
    int x = 0;
    for (const QImage& image : decoded) {
        painter.drawImage(x, height - image.height(), image);
        x += image.width() + 8;
    }
    return tile;
}

Tile fontTile(const Item& item) {
    Tile tile;
    // The bytes are read just to see that the resource is there; the sample below is drawn through
    // the family name.
    if (readResource(item.resource).isEmpty()) {
        tile.ok = false;
        tile.image = textCard({QStringLiteral("missing font")}, QColor(255, 200, 200));
        return tile;
    }
    // UP_TRE regular, UP_TREB bold, UP_TREI bold italic, UP_TREZ italic.
    const QString name = item.resource.section(QLatin1Char('/'), -1);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(20);
    font.setBold(name == QLatin1String("UP_TREB") || name == QLatin1String("UP_TREI"));
    font.setItalic(name == QLatin1String("UP_TREI") || name == QLatin1String("UP_TREZ"));
    const QString sample = QStringLiteral("Kavrin Ø Máx 0123");
    const QFontMetrics metrics(font);
    tile.image = card(QSize(metrics.horizontalAdvance(sample) + 16, metrics.height() + 10), Qt::white);
    QPainter painter(&tile.image);
    painter.setFont(font);
    // drawText takes the baseline, so the ascent is added to the 5 pixels left free above the
    // text.
    painter.drawText(8, 5 + metrics.ascent(), sample);
    return tile;
}

} // namespace

static int runGallery(const QStringList& arguments) {
    if (arguments.size() != 1 || arguments[0].isEmpty() || arguments[0].startsWith(QLatin1Char('-')))
        return fail(BadUsage, QStringLiteral("give the picture to write (usage: kavrin-catalog %1)")
                                  .arg(QLatin1String(kUsage)));
    assets::initialize();
    atualiza::assets::initialize();

    QList<Tile> tiles;
    int failures = 0;
    for (const Item& item : collect()) {
        Tile tile;
        switch (item.kind) {
        case Kind::Svg:
            tile = svgTile(item);
            break;
        case Kind::Movie:
            tile = movieTile(item);
            break;
        case Kind::IconFile:
            tile = iconFileTile(item);
            break;
        case Kind::Font:
            tile = fontTile(item);
            break;
        }
        // mid(2) cuts the ":/" in front of the resource path. An asset without a valid size shows
        // its use alone.
        tile.caption = {
            item.resource.mid(2),
            item.size.isValid()
                ? QStringLiteral("%1 x %2, %3").arg(item.size.width()).arg(item.size.height()).arg(item.use)
                : item.use};
        if (!tile.ok) {
            ++failures;
            std::fprintf(stderr, "kavrin-catalog: %s: cannot be drawn\n", qPrintable(item.resource));
        }
        tiles.append(tile);
    }

    // Flow layout in the order of the asset lists; each tile's caption names its resource.
    const QFontMetrics metrics(captionFont());
    // Points into tiles, so that list must not be changed between the layout and the end of
    // painting.
    struct Placed {
        QPoint at;
        const Tile* tile;
        int width;
    };
    QList<Placed> placed;
    // The extra 30 pixels leave room for the title above the first row.
    int x = kMargin, y = kMargin + 30, rowHeight = 0;
    for (const Tile& tile : tiles) {
        // A tile is at least 170 wide and as wide as its picture. Captions can widen it to at most
        // 320: a 100-pixel picture with a 500-pixel caption gets 320, and the caption is shortened
        // when painted.
        int width = qMax(kMinTileWidth, tile.image.width());
        for (const QString& line : tile.caption)
            width = qMax(width, qMin(metrics.horizontalAdvance(line), 320));
        const int height = tile.image.height() + 2 * kCaptionLine + 8;
        // Starts a new row when the tile would pass 2000 - 24 = 1976: at x = 1800 a width of 170
        // still fits, 180 does not. The test on x keeps a tile wider than the page from leaving an
        // empty row before it.
        if (x > kMargin && x + width > kPageWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.append({QPoint(x, y), &tile, width});
        x += width + kGap;
        rowHeight = qMax(rowHeight, height);
    }
    const int pageHeight = y + rowHeight + kMargin;

    QImage sheet(kPageWidth, pageHeight, QImage::Format_RGB32);
    sheet.fill(QColor(236, 237, 239));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title = captionFont(true);
    title.setPixelSize(20);
    painter.setFont(title);
    painter.drawText(kMargin, kMargin + 12,
                     QStringLiteral("Kavrin artwork: %1 items at the size they are used").arg(tiles.size()));
    for (const Placed& item : placed) {
        const QImage& image = item.tile->image;
        const QRect frame(item.at, image.size());
        // White goes under the picture first, so transparent parts do not show the grey of the
        // sheet.
        painter.fillRect(frame, Qt::white);
        painter.drawImage(item.at, image);
        painter.setPen(item.tile->ok ? QColor(190, 192, 196) : QColor(220, 0, 0));
        painter.drawRect(frame.adjusted(-1, -1, 0, 0));
        painter.setPen(Qt::black);
        painter.setFont(captionFont(true));
        int line = item.at.y() + image.height() + kCaptionLine;
        painter.drawText(item.at.x(), line,
                         metrics.elidedText(item.tile->caption.value(0), Qt::ElideMiddle, item.width));
        painter.setFont(captionFont());
        painter.drawText(item.at.x(), line + kCaptionLine - 1,
                         metrics.elidedText(item.tile->caption.value(1), Qt::ElideRight, item.width));
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    if (!sheet.save(arguments[0], "PNG", 0)) // 0: smallest file
        return fail(BadData, QStringLiteral("cannot write %1").arg(arguments[0]));
    std::printf("%d items drawn into %s (%d x %d)%s\n", int(tiles.size()), qPrintable(arguments[0]),
                kPageWidth, pageHeight, failures ? " with failures" : "");
    return failures ? BadData : Success;
}

// The final true asks for a GUI application, which the fonts and pixmaps used here need.
static const Registration registration{{"gallery", kUsage, runGallery, true}};
