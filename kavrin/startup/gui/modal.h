#pragma once

class QDialog;

namespace kavrin {

class QuitRequest;

// Shows a dialog modally, unless a quit has been requested: then it closes at once, as every
// modal window does once the run is ending. Returns the dialog's result.
int ShowModal(QDialog& dialog, const QuitRequest& quit);
int ShowModal(QDialog& dialog); // with the process-wide quit request

} // namespace kavrin
