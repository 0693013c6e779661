#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace kavrin::assets {

// One image of a Windows icon file.
struct IcoImage {
    int width = 0;
    int height = 0;
    int bitCount = 0; // bits per pixel of the image data
    bool png = false; // PNG data instead of a device-independent bitmap
    qint64 offset = 0;
    qint64 size = 0;
};

// Reads the directory of an .ico file and checks each image's header; nullopt and a reason on error.
std::optional<QList<IcoImage>> parseIco(const QByteArray& data, QString* error = nullptr);

// An .ico file holding the images as 32-bit bitmaps with alpha (readable by every Windows version);
// each image at most 256 pixels square.
QByteArray writeIco(const QList<QImage>& images);

// The header and tag list of an uncompressed Flash movie.
struct SwfInfo {
    int version = 0;
    quint32 fileLength = 0;
    QRect frame;            // in twips (1/20 pixel)
    double frameRate = 0.0; // frames per second
    int frameCount = 0;
    QList<int> tagCodes; // in file order, the closing End tag included
};

// Reads an uncompressed ("FWS") SWF file: header, frame rectangle and every tag header, checking
// that the lengths add up, that the End tag closes the file and that the ShowFrame tags match the
// frame count; nullopt and a reason on error.
std::optional<SwfInfo> parseSwf(const QByteArray& data, QString* error = nullptr);

} // namespace kavrin::assets
