#pragma once

#include "displaylist.h"
#include "kavrin/assets/assets.h"

namespace kavrin::reports {

// Pictures of the catalogue's resources as report pictures (their SVG bytes, named after the file).
PictureData resourcePicture(const QString& resource);
PictureData logoPicture(); // the data form's black-and-white logo, imgLogoPB
PictureData reportDrawingPicture(assets::ReportDrawing drawing);
// The part drawing of a drawing code (1 to 26); an empty picture outside.
PictureData drawingPicture(int codDesenho);

} // namespace kavrin::reports
