#pragma once

#include "displaylist.h"

#include <QString>

namespace kavrin::reports {

// The display list as text, one line per item, for golden files and for reading a layout change
// as a diff:
//   page N
//   text X Y W H FONT #RRGGBB "TEXT"      FONT: family size[ bold][ italic]
//   picture X Y W H NAME
//   rect X Y W H #RRGGBB
// Positions in page pixels with two decimals.
QString dumpDisplayList(const DisplayList& list);

} // namespace kavrin::reports
