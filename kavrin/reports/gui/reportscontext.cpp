/*
 * Prepares a report and shows its pages through the given function, or in a modal TFmPreview whose
 * zoom and page range follow two flags.
 */
#include "reportscontext.h"

#include "fmpreview.h"
#include "kavrin/reports/report.h"
#include "kavrin/reports/reportrun.h"

namespace kavrin::reports {

void RunReport(Report& report, const PreviewSettings& settings, const ShowPreview& preview) {
    const DisplayList pages = PrepareReport(report);
    if (preview)
        preview(pages, settings);
    else
        ShowReportPreview(pages, settings);
}

void ShowReportPreview(const DisplayList& pages, const PreviewSettings& settings) {
    PreviewOptions options;
    options.zoom = settings.wholePage ? ZoomMode::FitPage : ZoomMode::FitWidth;
    PrinterSettings printer;
    // When false, the default range applies: page 1 to page 1.
    printer.allPages = settings.printAllPages;
    TFmPreview preview(pages, options, printer);
    preview.exec();
}

} // namespace kavrin::reports
