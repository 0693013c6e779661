#include "reportrunner.h"

#include "kavrin/reports/report.h"
#include "kavrin/reports/reportrun.h"

namespace kavrin::reports {

void RunReport(Report& report, const PreviewOptions& options, const PrinterSettings& printer, QWidget* parent,
               const std::function<void(TFmPreview&)>& beforeShow) {
    TFmPreview preview(PrepareReport(report), options, printer, parent);
    if (beforeShow)
        beforeShow(preview);
    preview.exec();
}

PreviewOptions cataloguePreviewOptions() {
    PreviewOptions options;
    options.maximized = true;
    options.thumbnails = false;
    options.textSearch = false;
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
