#pragma once

class QWidget;

namespace kavrin {

// Puts a window, frame included, in the middle of the available area of its screen.
void centreOnScreen(QWidget& window);

} // namespace kavrin
