#pragma once

#include "fmpreview.h"

#include <functional>

namespace kavrin::reports {

class Report;

// Shows the pages modally and returns when the preview closes.
using ShowPreview = std::function<void(const DisplayList& pages, const PreviewSettings& settings)>;

// The report run of every report: prepare the report (the total N), set the footer to
// "PAGENUMBER + '/N'" and show the prepared pages with `show`, or with the preview window when
// it is empty. Preparing shows its progress; when the user cancels it, nothing is shown. The caller discards
// the report form afterwards, also when this throws.
void RunReport(Report& report, const PreviewSettings& settings, const ShowPreview& show = {});

// The report preview window, modal, with the options and the printer settings of `settings`.
void ShowReportPreview(const DisplayList& pages, const PreviewSettings& settings);

// The application catalogue's preview and printer settings: maximized, zoom to the page width;
// one copy of page 1 to page 1.
PreviewOptions cataloguePreviewOptions();
PrinterSettings cataloguePrinterSettings();

} // namespace kavrin::reports
