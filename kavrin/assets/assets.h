#pragma once

#include "svgdrawing.h"

#include <QByteArray>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kavrin::assets {

// Makes the compiled-in resources of the static library available (Q_INIT_RESOURCE) and, once a
// QGuiApplication exists, registers the bundled Open Sans faces: the pictures' letters and names are
// set in that family, and the language picture's names must keep their measured widths.
void initialize();
// The resources alone: the fonts are left for initialize(), or for the catalogue's own start,
// which registers the same faces from its folder (see markFontsRegistered).
void initializeResources();
// The bundled faces are registered already (from files): initialize() registers no second copy.
void markFontsRegistered();

// The picture of the SVG resource ":/kavrin/" + relativeSvg at a control's size: copied when the
// build drew it ahead of time at that size (pixel ratio 1), else drawn now.
QPixmap picturePixmap(const QString& relativeSvg, const QSize& size, qreal ratio, PictureFit fit);
// A picture drawn ahead of time is shown from where the program carries it, without a copy; once
// no pixmap shows it any more (the splash), its pages can leave memory.
void releasePicture(const QString& relativeSvg, const QSize& size, PictureFit fit);

// Bytes of a program resource of the EXEFILE kind ("UP_TRE", "START", ...); empty when missing.
QByteArray exeFileResource(const QString& name);

// Names of the EXEFILE resources besides the fonts.
inline constexpr QLatin1String kStartMovie{"START"};          // start.swf
inline constexpr QLatin1String kLanguageMovie{"MENU_IDIOMA"}; // menu_idioma.swf
inline constexpr QLatin1String kLogoMovie{"LOGOSWF"};         // logo.swf
inline constexpr QLatin1String kProgramIcon{"IC_KAVRINNEW"};  // kavrin.ico (16, 32 and 48 pixels)

// Resource paths of the pictures (SVG, drawn by QtSvg at the size a screen or report asks).
inline constexpr QLatin1String kSplash{":/kavrin/splash/splash.svg"};                       // 640 x 500
inline constexpr QLatin1String kLogo{":/kavrin/logo/imgLogo.svg"};                          // 146 x 62
inline constexpr QLatin1String kLogoBlackWhite{":/kavrin/logo/imgLogoPB.svg"};              // report headers
inline constexpr QLatin1String kLanguagePicture{":/kavrin/language/idioma.svg"};            // 813 x 461
inline constexpr QLatin1String kSheetDefaultDrawing{":/kavrin/drawings/sheet_default.svg"}; // 633 x 313
inline constexpr QLatin1String kIconSvg{":/kavrin/icon/kavrin.svg"};
inline constexpr QLatin1String kIconSmallSvg{":/kavrin/icon/kavrin16.svg"}; // drawn for 16 pixels

// Search screen.
inline constexpr QLatin1String kSearchLogo{":/kavrin/search/logo.svg"};            // the logo, 165 x 70
inline constexpr QLatin1String kProductPhoto{":/kavrin/search/product.svg"};       // 290 x 140
inline constexpr QLatin1String kBandCar{":/kavrin/search/car.svg"};                // 72 x 42
inline constexpr QLatin1String kBandPrinter{":/kavrin/search/printer.svg"};        // 30 x 30
inline constexpr QLatin1String kBandCalendar{":/kavrin/search/calendar.svg"};      // 30 x 30
inline constexpr QLatin1String kBandChassis{":/kavrin/search/chassis.svg"};        // 64 x 36
inline constexpr QLatin1String kBandDiscDrum{":/kavrin/search/disc_drum.svg"};     // 52 x 34
inline constexpr QLatin1String kBandBarcode{":/kavrin/search/barcode.svg"};        // 52 x 30
inline constexpr QLatin1String kButtonFace{":/kavrin/search/button.svg"};          // 90 x 25
inline constexpr QLatin1String kButtonFaceWide{":/kavrin/search/button_wide.svg"}; // 150 x 25

// Application report column header (band 61 pixels high).
inline constexpr QLatin1String kReportCar{":/kavrin/report/col_car.svg"};            // 100 x 58
inline constexpr QLatin1String kReportCalendar{":/kavrin/report/col_calendar.svg"};  // 34 x 40
inline constexpr QLatin1String kReportAxle{":/kavrin/report/col_axle.svg"};          // 96 x 44
inline constexpr QLatin1String kReportBarcode{":/kavrin/report/col_barcode.svg"};    // 60 x 40
inline constexpr QLatin1String kReportDiscDrum{":/kavrin/report/col_disc_drum.svg"}; // 72 x 42

// The 26 part drawings (633 x 313): drawing code n is picture n.
inline constexpr int kDrawingCount = 26;
// Resource path of the drawing of a part's drawing code; empty for a code outside 1 to 26.
QString drawingResource(int codDesenho);
// The data form's name of that picture: "img01" to "img18", "Img19" to "Img26"; empty outside.
QString drawingName(int codDesenho);

// The report drawings of the measures and application reports.
enum class ReportDrawing { DiscHub, DiscNoHub, DrumHub, DrumNoHub };
QString reportDrawingResource(ReportDrawing drawing);
QSize reportDrawingSize(ReportDrawing drawing); // 320 x 127; the drum with hub 320 x 128

// The piece pictures of the dimension search (200 x 120), one per piece kind.
enum class Piece { DiscSolidHub, DiscSolid, DiscVentHub, DiscVent, DrumHub, Drum };
QString pieceResource(Piece piece);
inline constexpr QSize kPieceSize{200, 120};

// Every asset the catalogue carries, with the size it is used at (the gallery and the tests use it).
enum class AssetKind { Picture, Movie, Icon, Font };
struct Asset {
    QString resource; // Qt resource path
    QSize size;       // pixels on screen or report; for icons the largest image
    AssetKind kind;
    QString use; // where it is shown, in a few words
};
const QList<Asset>& catalogueAssets();

// Draws an SVG resource into a transparent image of the given size, keeping the picture's
// proportions and centring it. A null image when the resource is missing or not a valid SVG.
QImage renderSvg(const QString& resource, const QSize& size);

} // namespace kavrin::assets
