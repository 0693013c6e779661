#pragma once

#include "kavrin/startup/installation.h"
#include "startupforms.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFmDir;
} // namespace Ui

namespace kavrin {

class ProcessStarter;
class SettingsStore;
class UserMessages;

// The installation dialog. Its creation decides whether this copy runs the catalogue, installs
// itself into a folder, or has handed over to the installed copy; shown, it asks for the folder
// and installs there. The decision and the steps live in Installation.
class TFmDir : public QDialog {
    Q_OBJECT
public:
    struct Context {
        QString programFilePath; // the program file to install
        UserMessages& messages;
        ProcessStarter& starter;
    };

    explicit TFmDir(Context context, QWidget* parent = nullptr);
    ~TFmDir() override;

    StartupForms::InstallationMode installationMode() const { return m_mode; }

    void FormShow();
    void btnOkClick();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildControls();
    void fillDrives();
    void dcbDriverChange(int index);

    std::unique_ptr<Ui::TFmDir> ui;
    Context m_context;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Installation> m_installation;
    StartupForms::InstallationMode m_mode = StartupForms::Run;
    bool m_shown = false;
    bool m_built = false;
};

} // namespace kavrin
