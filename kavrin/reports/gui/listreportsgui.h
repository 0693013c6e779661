#pragma once

namespace kavrin::reports {

struct ReportsContext;

// The View menu's product range by Kavrin code (the search screen's checked markets) and the
// cross-reference report, shown in the preview with all pages for the print. Each does nothing
// while another report is being prepared; an empty range shows the nothing-found message.
void ShowProductRange(ReportsContext& context);
void ShowCrossReference(ReportsContext& context);

} // namespace kavrin::reports
