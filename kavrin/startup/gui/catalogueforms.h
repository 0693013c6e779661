/*
 * Holds the two start-up screens behind the StartupForms interface, each pointer being empty
 * before its create call and after its free call.
 */
#pragma once

#include "fmmain.h"
#include "startupforms.h"

#include <QString>
#include <memory>

namespace kavrin {

// A declaration is enough here because the destructor is defined in the source file, where the
// type is complete.
class TFmDir;

// The real start-up forms: the data form and the installation dialog.
class CatalogueForms : public StartupForms {
public:
    explicit CatalogueForms(TFmMain::Context dataFormContext);
    ~CatalogueForms() override;

    void createDataForm() override;
    InstallationMode createInstallDialog() override;
    void showInstallDialog() override;
    void freeInstallDialog() override;
    void startCatalogue() override;
    void freeSearchScreen() override;
    void freeLanguageScreen() override;
    void freeDataForm() override;

private:
    TFmMain::Context m_dataFormContext;
    std::unique_ptr<TFmMain> m_dataForm;
    std::unique_ptr<TFmDir> m_installDialog;
};

} // namespace kavrin
