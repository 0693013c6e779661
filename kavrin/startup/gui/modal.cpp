#include "modal.h"

#include "kavrin/startup/quitrequest.h"

#include <QDialog>

namespace kavrin {

int ShowModal(QDialog& dialog) {
    if (QuitRequest::instance().isRequested())
        return QDialog::Rejected;
    return dialog.exec();
}

} // namespace kavrin
