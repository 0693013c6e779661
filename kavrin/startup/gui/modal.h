#pragma once

class QDialog;

namespace kavrin {

// Shows a dialog modally, unless a quit has been requested: then it closes at once, as every
// modal window does once the run is ending. Returns the dialog's result.
int ShowModal(QDialog& dialog);

} // namespace kavrin
