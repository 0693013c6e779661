#pragma once

namespace kavrin::search {
class TFmMenu;
}

namespace kavrin::reports {

struct ReportsContext;

// SpeedButton4Click of the search screen: the print preview of the last search's results in the
// layout of the application catalogue, with the single part's drawing and legend when the search
// named one part. Does nothing while a report of the report selection is being prepared.
void PrintSearchResults(search::TFmMenu& menu, ReportsContext& context);

} // namespace kavrin::reports
