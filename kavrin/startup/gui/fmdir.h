#pragma once

#include "startupforms.h"

#include <QDialog>

namespace kavrin {

// The installation dialog. Its creation decides whether this copy runs the catalogue, installs
// itself into a folder, or has handed over to the installed copy.
class TFmDir : public QDialog {
    Q_OBJECT
public:
    explicit TFmDir(QWidget* parent = nullptr);

    StartupForms::InstallationMode installationMode() const { return m_mode; }

private:
    void FormCreate();
    StartupForms::InstallationMode m_mode = StartupForms::Run;
};

} // namespace kavrin
