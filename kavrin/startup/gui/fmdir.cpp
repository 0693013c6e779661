#include "fmdir.h"

namespace kavrin {

TFmDir::TFmDir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FmDir"));
    setWindowTitle(QStringLiteral("Kavrin Catalogue Instalation"));
    FormCreate();
}

void TFmDir::FormCreate() {
    // Installation into a folder is not built yet: every copy runs the catalogue where it is.
    m_mode = StartupForms::Run;
}

} // namespace kavrin
