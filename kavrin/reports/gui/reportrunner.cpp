/*
 * Prepares a report under a progress dialog and passes the pages to the given function or, if that
 * is empty, to a modal preview window.
 */
#include "reportrunner.h"

#include "kavrin/reports/report.h"
#include "kavrin/reports/reportrun.h"
#include "progressdialog.h"

#include <QApplication>

namespace kavrin::reports {

void RunReport(Report& report, const PreviewSettings& settings, const ShowPreview& show) {
    DisplayList pages;
    {
        // The inner block destroys the progress dialog before the preview opens. The cancel check
        // must stay inside it, and a cancelled run discards its pages.
        ProgressDialog progress(QApplication::activeWindow(), QStringLiteral("Preparing the report..."));
        pages = PrepareReport(report, &progress.progress());
        if (progress.progress().cancelled())
            return;
    }
    if (show)
        show(pages, settings);
    else
        ShowReportPreview(pages, settings);
}

void ShowReportPreview(const DisplayList& pages, const PreviewSettings& settings) {
    TFmPreview preview(pages, settings.options, settings.printer);
    preview.exec();
}

PreviewOptions cataloguePreviewOptions() {
    PreviewOptions options;
    options.maximized = true;
    options.zoom = ZoomMode::FitWidth;
    return options;
}

PrinterSettings cataloguePrinterSettings() {
    PrinterSettings settings;
    settings.copies = 1;
    settings.allPages = false;
    settings.fromPage = 1;
    settings.toPage = 1;
    return settings;
}

} // namespace kavrin::reports
