#pragma once

#include "reportrunner.h"

#include <QString>
#include <functional>

namespace kavrin::data {
struct CatalogueTables;
}

// What the report screens take from the data form and the search screen.
namespace kavrin::reports {

struct ReportsContext {
    data::CatalogueTables& tables; // the data form's tables
    std::function<int()> languageNumber;
    std::function<QString()> catalogueFolder; // the folder of the table files
    std::function<QString()> marketClause;    // of the search screen's market choice
    std::function<bool()> reportIdle;         // the data form's report-idle flag
    std::function<void(bool)> setReportIdle;
    ShowPreview showPreview; // empty: the report preview window
};

} // namespace kavrin::reports
