/*
 * Runs a dialog through exec() only while no quit is requested; otherwise returns Rejected without
 * showing it.
 */
#include "modal.h"

#include "kavrin/startup/quitrequest.h"

#include <QDialog>

namespace kavrin {

int ShowModal(QDialog& dialog, const QuitRequest& quit) {
    if (quit.isRequested())
        return QDialog::Rejected;
    return dialog.exec();
}

int ShowModal(QDialog& dialog) {
    return ShowModal(dialog, QuitRequest::instance());
}

} // namespace kavrin
