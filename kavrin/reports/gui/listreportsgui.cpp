/*
 * Builds the product range and the cross-reference report from the context's tables and shows them
 * in the preview. Both go through whileBusy, which lets one report run at a time and restores flag
 * and cursor at the end. Each collects its rows first, then either reports that nothing was found
 * or calls RunReport.
 */
#include "listreportsgui.h"

#include "common/gui/usermessages.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/crossrefreport.h"
#include "kavrin/reports/productrange.h"
#include "kavrin/search/crossref.h"
#include "reportscontext.h"

#include <QApplication>

namespace kavrin::reports {

namespace {

constexpr int kNothingFoundText = 44;

PreviewSettings listPreviewSettings() {
    PreviewSettings settings;
    settings.options.maximized = true;
    settings.options.zoom = ZoomMode::FitWidth;
    settings.printer.allPages = true;
    return settings;
}

// Runs `show` with the report-idle flag down, and up again afterwards whatever happens.
template <typename Show> void whileBusy(ReportsContext& context, Show show) {
    // A request that arrives while another report is running is dropped silently, not queued.
    if (!context.reportIdle())
        return;
    context.setReportIdle(false);
    struct IdleAtEnd {
        ReportsContext& context;
        ~IdleAtEnd() {
            // Pops at most one cursor, and only if one is set: `show` normally removes the wait
            // cursor itself, but an exception can leave it behind.
            if (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            context.setReportIdle(true);
        }
    } idleAtEnd{context};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    show();
}

} // namespace

void ShowProductRange(ReportsContext& context) {
    whileBusy(context, [&context] {
        const int language = context.languageNumber();
        ProductRangeReport form(language);
        form.setEntries(ProductRangeEntries(context.tables.cdsRelMedida_RelMedSep.sharedData(),
                                            context.tables.cdsStringGrid.sharedData(), context.marketClause(),
                                            language));
        // The wait cursor covers only the collecting of rows; it must be gone before the message
        // or the preview waits for the user.
        QApplication::restoreOverrideCursor();
        if (form.entries().empty()) {
            UserMessages::instance().warning(QStringLiteral("Kavrin"),
                                             i18n::GetTranslatedText(kNothingFoundText, language));
            return;
        }
        RunReport(form.report, listPreviewSettings(), context.showPreview);
    });
}

void ShowCrossReference(ReportsContext& context) {
    whileBusy(context, [&context] {
        const int language = context.languageNumber();
        // Holding the shared pointer keeps the cross-reference alive while the lines are built
        // from it.
        const std::shared_ptr<const search::CrossReference> crossReference =
            search::SharedCrossReference(context.tables);
        CrossReferenceReport form(language);
        form.setLines(CrossReferenceLines(
            *crossReference, DevelopedParts(context.tables.cdsPesqCodKavrin.sharedData()), language));
        QApplication::restoreOverrideCursor();
        if (form.lines().empty()) {
            UserMessages::instance().warning(QStringLiteral("Kavrin"),
                                             i18n::GetTranslatedText(kNothingFoundText, language));
            return;
        }
        RunReport(form.report, listPreviewSettings(), context.showPreview);
    });
}

} // namespace kavrin::reports
