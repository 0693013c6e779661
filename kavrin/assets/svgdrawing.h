#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Draws the catalogue's SVG pictures. Shared by the program and by the build step that draws the
// pictures of the start once, ahead of time (kavrin_prerender), so both give the same pixels.
namespace kavrin::assets {

// How a picture fills its size: stretched over a white ground (a window's whole picture), or with
// its proportions kept, centred on a transparent ground (a control's picture).
enum class PictureFit { StretchOnWhite, CentreTransparent };

// The picture at that size in device pixels; a missing or unreadable SVG gives the bare ground
// (white, or wholly transparent).
QImage drawSvg(const QString& svgFile, const QSize& pixels, PictureFit fit);

// The resource name of a picture drawn ahead of time, for an SVG resource below ":/kavrin/"
// ("splash/splash.svg"), its size and its fit: "prerendered/splash/splash@640x500-white.argb32".
// Its bytes are the image's rows in prerenderedFormat(fit), nothing else.
QString prerenderedName(const QString& relativeSvg, const QSize& pixels, PictureFit fit);
// Opaque pictures are kept without alpha: a pixmap then shows them where they lie, where it would
// look for transparent pixels in a picture with alpha and copy it without.
QImage::Format prerenderedFormat(PictureFit fit);

} // namespace kavrin::assets
