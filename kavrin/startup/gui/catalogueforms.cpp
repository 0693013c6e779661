/*
 * Creates, shows and frees the start-up screens for whoever drives StartupForms, all from one
 * stored context. createDataForm must come before startCatalogue, which needs the form; the free
 * calls do nothing while their form is missing.
 */
#include "catalogueforms.h"

#include "common/processstarter.h"
#include "fmdir.h"
#include "fmmain.h"
#include "fontcheck.h"
#include "kavrin/startup/exemod.h"
#include "modal.h"

namespace kavrin {

CatalogueForms::CatalogueForms(TFmMain::Context dataFormContext)
    : m_dataFormContext(std::move(dataFormContext)) {}

CatalogueForms::~CatalogueForms() = default;

void CatalogueForms::createDataForm() {
    m_dataForm = std::make_unique<TFmMain>(m_dataFormContext);
}

StartupForms::InstallationMode CatalogueForms::createInstallDialog() {
    m_installDialog =
        std::make_unique<TFmDir>(TFmDir::Context{.programFilePath = m_dataFormContext.exe.programFilePath(),
                                                 .messages = m_dataFormContext.messages,
                                                 .starter = ProcessStarter::instance()});
    // The dialog's constructor has already made the decision, so the mode is known without showing
    // anything.
    return m_installDialog->installationMode();
}

void CatalogueForms::showInstallDialog() {
    // Stands before the test, so the font check is finished even when there is no dialog to show.
    FontCheck::finish();
    if (m_installDialog)
        ShowModal(*m_installDialog, m_dataFormContext.quit);
}

void CatalogueForms::freeInstallDialog() {
    m_installDialog.reset();
}

void CatalogueForms::startCatalogue() {
    m_dataForm->StartCatalogue();
}

void CatalogueForms::freeSearchScreen() {
    if (m_dataForm)
        m_dataForm->freeSearchScreen();
}

void CatalogueForms::freeLanguageScreen() {
    if (m_dataForm)
        m_dataForm->freeLanguageScreen();
}

void CatalogueForms::freeDataForm() {
    m_dataForm.reset();
}

} // namespace kavrin
