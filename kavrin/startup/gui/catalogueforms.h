#pragma once

#include "startupforms.h"

#include <QString>
#include <memory>

namespace kavrin {

class TFmDir;
class TFmMain;
class UserMessages;

// The real start-up forms: the data form and the installation dialog.
class CatalogueForms : public StartupForms {
public:
    CatalogueForms(UserMessages& messages, QString website);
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
    UserMessages& m_messages;
    QString m_website;
    std::unique_ptr<TFmMain> m_dataForm;
    std::unique_ptr<TFmDir> m_installDialog;
};

} // namespace kavrin
