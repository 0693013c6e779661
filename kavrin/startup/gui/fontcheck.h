#pragma once

#include <QString>

namespace kavrin {

// The screens are laid out for "Trebuchet MS". When the system lacks it, the bundled family is
// written into the program folder as the four font files, registered for this run only, and
// put in the place of "Trebuchet MS".
class FontCheck {
public:
    static const QString kFamily;

    // Returns true when the files were written and registered (the family was missing).
    // `programFile`: the running program, whose change makes the files be compared anew.
    static bool run(const QString& programFolder, const QString& programFile);

    // The same check on a second thread: reading the system's fonts and writing and registering
    // the files take a while, and the splash needs no letters. finish() waits for it and puts the
    // family in place; it must come before anything lays out text in "Trebuchet MS". Calling
    // finish() without start() does nothing.
    static void start(const QString& programFolder, const QString& programFile);
    static void finish();
};

} // namespace kavrin
