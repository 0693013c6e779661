#include "resultsprintgui.h"

#include "common/gui/usermessages.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/resultsprint.h"
#include "kavrin/search/gui/fmmenu.h"
#include "reportscontext.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace kavrin::reports {

namespace {

constexpr int kNothingFoundText = 44;

// The search panels as the screen shows them; a panel counts as visible when it would show with
// the screen.
SearchPanels readPanels(search::TFmMenu& menu) {
    const auto visible = [&menu](const char* name) {
        const QWidget* panel = menu.findChild<QWidget*>(QLatin1String(name));
        return panel && panel->isVisibleTo(&menu);
    };
    SearchPanels panels;
    panels.codeVisible = visible("Panel2");
    panels.originalVisible = visible("Panel8");
    panels.dimensionsVisible = visible("Panel1");
    if (const auto* code = menu.findChild<QComboBox*>(QStringLiteral("cbCodKavrin")))
        panels.code = code->currentText();
    if (const auto* number = menu.findChild<QLineEdit*>(QStringLiteral("edtNumeroOriginal")))
        panels.originalNumber = number->text();
    if (const auto* hub = menu.findChild<QComboBox*>(QStringLiteral("cbCubo")))
        panels.hubPosition = hub->currentIndex();
    return panels;
}

} // namespace

void PrintSearchResults(search::TFmMenu& menu, ReportsContext& context) {
    if (!context.reportIdle())
        return;
    // Down while the report is prepared and shown (a reload of the tables waits for it), and up
    // again at the end, whatever happens on the way.
    context.setReportIdle(false);
    struct IdleAtEnd {
        ReportsContext& context;
        ~IdleAtEnd() { context.setReportIdle(true); }
    } idleAtEnd{context};
    const int language = context.languageNumber();
    const QString productCode = menu.logic().SelectedProductCode();
    const SearchPanels panels = readPanels(menu);
    const std::filesystem::path folder = QFile::encodeName(context.catalogueFolder()).toStdString();
    const std::unique_ptr<TFmRelAplica> form =
        PrepareResultsForm(language, folder, menu.LastSearchFilter(), SinglePartTest(panels), productCode);
    if (form->cdsRelAplica.isEmpty()) {
        UserMessages::instance().warning(QStringLiteral("Kavrin"),
                                         i18n::GetTranslatedText(kNothingFoundText, language));
        return;
    }
    RunReport(form->qrRelAplica, {cataloguePreviewOptions(), cataloguePrinterSettings()},
              context.showPreview);
}

} // namespace kavrin::reports
