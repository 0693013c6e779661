#pragma once

#include "fmpreview.h"

#include <functional>

class QWidget;

namespace kavrin::reports {

class Report;

// The report run of every report: prepare the report (the total N), set the footer to
// "PAGENUMBER + '/N'", show the prepared pages in the preview modally and return when it closes;
// the caller then discards the report form. beforeShow, when given, sees the window first.
void RunReport(Report& report, const PreviewOptions& options, const PrinterSettings& printer,
               QWidget* parent = nullptr, const std::function<void(TFmPreview&)>& beforeShow = {});

// The application catalogue's preview and printer settings: maximized, zoom to the page width;
// one copy of page 1 to page 1.
PreviewOptions cataloguePreviewOptions();
PrinterSettings cataloguePrinterSettings();

} // namespace kavrin::reports
