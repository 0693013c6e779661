#pragma once

namespace kavrin::reports {

// The mouse-wheel translation that the report forms install: for the rest of the run, every
// wheel turn the application's own event loop delivers becomes a press of the Up arrow key (wheel
// turned away from the user) or the Down arrow key (towards the user), sent to the widget the
// wheel event was meant for. Installing it again keeps one filter with the same behaviour.
void InstallWheelTranslation();
bool isWheelTranslationInstalled();

} // namespace kavrin::reports
