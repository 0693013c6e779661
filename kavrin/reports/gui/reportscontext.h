#pragma once

#include "kavrin/reports/displaylist.h"

#include <QString>
#include <functional>

namespace kavrin::data {
struct CatalogueTables;
}

// What the report screens take from the data form and the search screen.
namespace kavrin::reports {

class Report;

// How the report run shows the prepared pages.
struct PreviewSettings {
    bool wholePage = false;    // initial zoom: the whole page, else the page width
    bool printAllPages = true; // the printer settings' range; false: page 1 to 1
};
// Shows the pages modally and returns when the preview closes.
using ShowPreview = std::function<void(const DisplayList& pages, const PreviewSettings& settings)>;

struct ReportsContext {
    data::CatalogueTables& tables; // the data form's tables
    std::function<int()> languageNumber;
    std::function<QString()> catalogueFolder; // the folder of the table files
    std::function<QString()> marketClause;    // of the search screen's market choice
    std::function<bool()> reportIdle;         // the data form's report-idle flag
    std::function<void(bool)> setReportIdle;
    ShowPreview showPreview; // empty: the report preview window
};

// The report run: prepares the report (all pages, the total N into the page footer), shows the
// pages with the preview. The caller discards the report form afterwards, also when this throws.
void RunReport(Report& report, const PreviewSettings& settings, const ShowPreview& preview);

// The report preview window, modal, with the zoom and the printer range of the settings.
void ShowReportPreview(const DisplayList& pages, const PreviewSettings& settings);

} // namespace kavrin::reports
