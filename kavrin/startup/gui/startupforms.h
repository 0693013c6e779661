#pragma once

namespace kavrin {

// The forms the entry creates and frees, in the entry's order. Every call may throw; the entry
// turns failures into its numbered messages.
class StartupForms {
public:
    // Installation modes computed when the installation dialog is created.
    enum InstallationMode { Run = 0, Install = 1, HandedOver = 2 };

    virtual ~StartupForms() = default;
    virtual void createDataForm() = 0;
    virtual InstallationMode createInstallDialog() = 0;
    virtual void showInstallDialog() = 0;
    virtual void freeInstallDialog() = 0;
    // The catalogue start-up; returns when the user has closed the catalogue.
    virtual void startCatalogue() = 0;
    // End of run, in this order; a form never created is skipped.
    virtual void freeSearchScreen() = 0;
    virtual void freeLanguageScreen() = 0;
    virtual void freeDataForm() = 0;
};

} // namespace kavrin
