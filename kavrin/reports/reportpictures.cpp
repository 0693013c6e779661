/*
 * Loads SVG resources into report pictures; the logo, the report drawings and the part drawings go
 * through the same loader.
 */
#include "reportpictures.h"

#include <QFile>
#include <QFileInfo>

namespace kavrin::reports {

PictureData resourcePicture(const QString& resource) {
    assets::initialize();
    PictureData picture;
    picture.format = PictureFormat::Svg;
    picture.name = QFileInfo(resource).fileName();
    QFile file(resource);
    // If the resource cannot be opened, the picture still has its format and name but no bytes.
    if (file.open(QIODevice::ReadOnly))
        picture.bytes = file.readAll();
    return picture;
}

PictureData logoPicture() {
    return resourcePicture(assets::kLogoBlackWhite);
}

PictureData reportDrawingPicture(assets::ReportDrawing drawing) {
    return resourcePicture(assets::reportDrawingResource(drawing));
}

PictureData drawingPicture(int codDesenho) {
    const QString resource = assets::drawingResource(codDesenho);
    return resource.isEmpty() ? PictureData{} : resourcePicture(resource);
}

} // namespace kavrin::reports
