/*
 * Gives access to the pictures, fonts and other files built into the program as Qt resources.
 * Codes and enumeration values are turned into resource paths, and the catalogue lists these
 * resources with their size, kind and use. A pixmap comes from prerendered pixels where a matching
 * resource exists and is drawn from its SVG otherwise. Resources have to be registered before
 * anything is read, and the fonts before an SVG is drawn; the loading functions see to both
 * themselves, each step being done once per process.
 */
#include "assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initKavrinResources() {
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(pictures);
    Q_INIT_RESOURCE(movies);
}

namespace kavrin::assets {

namespace {

// Stays false while there is no QGuiApplication, so a later call to registerFonts() tries again.
bool g_fontsRegistered = false;

void registerFonts() {
    // Needs the application's font database, which exists only with a QGuiApplication.
    if (g_fontsRegistered || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Set before the loop: a font that cannot be opened is skipped and not tried again by later
    // calls.
    g_fontsRegistered = true;
    for (const char* name : {"UP_TRE", "UP_TREB", "UP_TREI", "UP_TREZ"}) {
        QFile file(QStringLiteral(":/exefile/") + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            QFontDatabase::addApplicationFontFromData(file.readAll());
    }
}

// Tells the system the program's pages under these bytes are not needed now: they are read from
// the program file again should they be.
void releaseProgramPages(const uchar* data, qint64 size) {
#ifdef Q_OS_UNIX
    // Only pages lying wholly inside the range are released, so the start is rounded up and the
    // end down; bytes of neighbours on the edge pages are left alone. With pages of 4096, data at
    // 5000 and a size of 10000, first is 8192 and end 12288, one page. A range without a whole
    // page leaves end at or below first and nothing happens.
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (reinterpret_cast<quintptr>(data) + page - 1) & ~(page - 1);
    const quintptr end = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

QString picture(const char* relative) {
    return QStringLiteral(":/kavrin/") + QLatin1String(relative);
}

} // namespace

void initializeResources() {
    // The static's initializer runs once, even when several threads arrive together; the comma
    // expression supplies a value because the function returns none.
    static const bool done = (initKavrinResources(), true);
    (void)done;
}

void initialize() {
    initializeResources();
    registerFonts();
}

// Works only ahead of the first registration: later calls to registerFonts() then return at once,
// while fonts already added stay.
void markFontsRegistered() {
    g_fontsRegistered = true;
}

QPixmap picturePixmap(const QString& relativeSvg, const QSize& size, qreal ratio, PictureFit fit) {
    initializeResources();
    // The prerendered name is built from the logical size, which equals the size in pixels only at
    // ratio 1.
    if (ratio == 1.0) {
        const QResource drawn(QStringLiteral(":/kavrin/") + prerenderedName(relativeSvg, size, fit));
        // Four bytes a pixel without row padding: 146 by 62 must be exactly 36208 bytes. A
        // resource of another length, or a compressed one, is passed over and the SVG is drawn
        // instead.
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (drawn.isValid() && drawn.compressionAlgorithm() == QResource::NoCompression &&
            drawn.size() == bytes && !size.isEmpty()) {
            QPixmap pixmap;
            // Read in place where the rows start on 32-bit boundaries, as an image needs them.
            if (reinterpret_cast<quintptr>(drawn.data()) % alignof(quint32) == 0) {
                // This QImage does not own the bytes, it only refers to them; they belong to the
                // program's own data and stay valid while it runs.
                pixmap = QPixmap::fromImage(
                    QImage(drawn.data(), size.width(), size.height(), prerenderedFormat(fit)));
            } else {
                // Rows of 32-bit pixels have no padding in a QImage either, so a single copy
                // covers the whole picture.
                QImage image(size, prerenderedFormat(fit));
                std::memcpy(image.bits(), drawn.data(), std::size_t(bytes));
                pixmap = QPixmap::fromImage(std::move(image));
            }
            return pixmap;
        }
    }
    // Text in an SVG needs the fonts; a prerendered picture has returned before this.
    registerFonts();
    // Drawn at the device's resolution: 90 by 25 at ratio 1.5 becomes 135 by 38 pixels, 37.5 being
    // rounded up. The ratio set afterwards makes the pixmap take up its logical size again on
    // screen.
    QPixmap pixmap = QPixmap::fromImage(
        drawSvg(QStringLiteral(":/kavrin/") + relativeSvg, (QSizeF(size) * ratio).toSize(), fit));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Takes the same path, size and fit as picturePixmap(), since these select the prerendered
// resource. Without such a resource, or with a compressed one, it does nothing.
void releasePicture(const QString& relativeSvg, const QSize& size, PictureFit fit) {
    const QResource drawn(QStringLiteral(":/kavrin/") + prerenderedName(relativeSvg, size, fit));
    if (drawn.isValid() && drawn.compressionAlgorithm() == QResource::NoCompression)
        releaseProgramPages(drawn.data(), drawn.size());
}

// A missing resource and an empty one both give an empty array.
QByteArray exeFileResource(const QString& name) {
    initializeResources();
    QFile file(QStringLiteral(":/exefile/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString drawingName(int codDesenho) {
    if (codDesenho < 1 || codDesenho > kDrawingCount)
        return {};
    // The data form's pictures are spelt img01 to img18 and Img19 to Img26.
    const QString prefix = codDesenho <= 18 ? QStringLiteral("img") : QStringLiteral("Img");
    // Two digits, padded with zero: code 7 gives "img07" and code 19 "Img19". Resource paths are
    // case-sensitive, so the prefix has to match the file's spelling.
    return prefix + QStringLiteral("%1").arg(codDesenho, 2, 10, QLatin1Char('0'));
}

QString drawingResource(int codDesenho) {
    // An unknown code stays an empty string here instead of becoming a path to a file named
    // ".svg".
    const QString name = drawingName(codDesenho);
    if (name.isEmpty())
        return {};
    return QStringLiteral(":/kavrin/drawings/") + name + QStringLiteral(".svg");
}

QString reportDrawingResource(ReportDrawing drawing) {
    // No default label, so a compiler can warn when a new enumerator has no case; a value without
    // one gets an empty path.
    switch (drawing) {
    case ReportDrawing::DiscHub:
        return picture("report/disc_hub.svg");
    case ReportDrawing::DiscNoHub:
        return picture("report/disc_nohub.svg");
    case ReportDrawing::DrumHub:
        return picture("report/drum_hub.svg");
    case ReportDrawing::DrumNoHub:
        return picture("report/drum_nohub.svg");
    }
    return {};
}

QSize reportDrawingSize(ReportDrawing drawing) {
    return drawing == ReportDrawing::DrumHub ? QSize(320, 128) : QSize(320, 127);
}

QString pieceResource(Piece piece) {
    switch (piece) {
    case Piece::DiscSolidHub:
        return picture("pieces/disc_solid_hub.svg");
    case Piece::DiscSolid:
        return picture("pieces/disc_solid.svg");
    case Piece::DiscVentHub:
        return picture("pieces/disc_vent_hub.svg");
    case Piece::DiscVent:
        return picture("pieces/disc_vent.svg");
    case Piece::DrumHub:
        return picture("pieces/drum_hub.svg");
    case Piece::Drum:
        return picture("pieces/drum.svg");
    }
    return {};
}

// Built on the first call; later calls return the same list.
const QList<Asset>& catalogueAssets() {
    static const QList<Asset> assets = [] {
        QList<Asset> list;
        auto add = [&list](const QString& resource, QSize size, AssetKind kind, const char* use) {
            list.append({resource, size, kind, QLatin1String(use)});
        };
        const auto P = AssetKind::Picture;
        add(kSplash, {640, 500}, P, "splash window of the data form");
        add(kLogo, {146, 62}, P, "logo (imgLogo)");
        add(kLogoBlackWhite, {146, 62}, P, "black-and-white logo of the report headers (imgLogoPB)");
        add(kLanguagePicture, {813, 461}, P, "language screen (Image1)");
        // Appended directly because add() takes its text as a plain C string, and this one is
        // composed for each code.
        for (int code = 1; code <= kDrawingCount; ++code)
            list.append({drawingResource(code), {633, 313}, P, QStringLiteral("drawing code %1").arg(code)});
        add(kSheetDefaultDrawing, {633, 313}, P, "technical sheet, drawing of a part without a drawing code");
        for (ReportDrawing drawing : {ReportDrawing::DiscHub, ReportDrawing::DiscNoHub,
                                      ReportDrawing::DrumHub, ReportDrawing::DrumNoHub})
            add(reportDrawingResource(drawing), reportDrawingSize(drawing), P, "report drawing");
        add(kReportCar, {100, 58}, P, "application report column header: car");
        add(kReportCalendar, {34, 40}, P, "application report column header: calendar");
        add(kReportAxle, {96, 44}, P, "application report column header: axle");
        add(kReportBarcode, {60, 40}, P, "application report column header: bar code");
        add(kReportDiscDrum, {72, 42}, P, "application report column header: disc and drum");
        for (Piece piece : {Piece::DiscSolidHub, Piece::DiscSolid, Piece::DiscVentHub, Piece::DiscVent,
                            Piece::DrumHub, Piece::Drum})
            add(pieceResource(piece), kPieceSize, P, "piece picture of the dimension search");
        add(kSearchLogo, {165, 70}, P, "search screen logo (imgLogo)");
        add(kProductPhoto, {290, 140}, P, "search screen product picture (Image10)");
        add(kBandCar, {72, 42}, P, "search column band: car (Image31)");
        add(kBandPrinter, {30, 30}, P, "search column band: printer (Image2)");
        add(kBandCalendar, {30, 30}, P, "search column band: calendar (Image34)");
        add(kBandChassis, {64, 36}, P, "search column band: chassis (Image33)");
        add(kBandDiscDrum, {52, 34}, P, "search column band: disc and drum (Image1)");
        add(kBandBarcode, {52, 30}, P, "search column band: bar code (Image25)");
        add(kButtonFace, {90, 25}, P, "picture button face");
        add(kButtonFaceWide, {150, 25}, P, "wide picture button face");
        add(kIconSvg, {48, 48}, AssetKind::Icon, "program icon (window icon; kavrin.ico 32 and 48)");
        add(kIconSmallSvg, {16, 16}, AssetKind::Icon, "program icon at 16 pixels (kavrin.ico 16)");
        const auto exe = [](QLatin1String name) {
            QString path(QStringLiteral(":/exefile/"));
            path.append(name);
            return path;
        };
        add(exe(kProgramIcon), {48, 48}, AssetKind::Icon, "kavrin.ico, written for the desktop shortcut");
        add(exe(kStartMovie), {640, 500}, AssetKind::Movie, "start.swf");
        add(exe(kLanguageMovie), {813, 461}, AssetKind::Movie, "menu_idioma.swf");
        add(exe(kLogoMovie), {146, 62}, AssetKind::Movie, "logo.swf");
        // The same four names as in registerFonts(); a font has no picture size, so that field
        // stays empty.
        for (const char* font : {"UP_TRE", "UP_TREB", "UP_TREI", "UP_TREZ"})
            add(exe(QLatin1String(font)), {}, AssetKind::Font, "Open Sans, the screens' font");
        return list;
    }();
    return assets;
}

// Returns a null image for an empty size or an SVG that cannot be loaded.
QImage renderSvg(const QString& resource, const QSize& size) {
    initialize();
    if (size.isEmpty())
        return {};
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the margins around a drawing of another shape are
    // never painted.
    image.fill(Qt::transparent);
    // The view box gives the proportions, with the default size as the fallback when it is empty.
    QSizeF target = renderer.viewBoxF().size();
    if (target.isEmpty())
        target = renderer.defaultSize();
    // Fits the drawing inside the image and centres it: a view box of 200 by 100 in an image of
    // 100 by 100 becomes 100 by 50, placed at (0, 25).
    target.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF bounds(
        QPointF((size.width() - target.width()) / 2.0, (size.height() - target.height()) / 2.0), target);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    renderer.render(&painter, bounds);
    return image;
}

} // namespace kavrin::assets
