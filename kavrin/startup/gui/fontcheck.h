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
};

} // namespace kavrin
