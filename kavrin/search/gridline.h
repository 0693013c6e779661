#pragma once

#include <QString>
#include <array>

namespace kavrin::search {

// One line of the results grid. The grid has eight columns: vehicle and model (or a heading),
// production years, front-axle mark, rear-axle mark, piece type, track type, display code, remarks.
// Heading lines have text in column 0 only; an application line never has an empty column 1 (an
// application without production years holds one blank there), which is how the click and open
// rules tell the kinds apart.
struct GridLine {
    enum class Kind { Market, Manufacturer, Application };
    Kind kind = Kind::Application;
    std::array<QString, 8> cells; // the grid's eight columns
    int rowHeight() const;        // 20, 19 or 18 pixels by kind
};

} // namespace kavrin::search
