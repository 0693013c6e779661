#pragma once

#include "displaylist.h"

#include <QString>

namespace kavrin::reports {

class PageProgress;
class Report;

// The first steps of the report run, shared by every report: prepare the report (all pages,
// giving the total N), set the page-footer expression to "PAGENUMBER + '/N'" so that every page
// prints its number, a slash and N, and return the pages as the preview shows them. The pages
// are those a second generation would give: only the footer texts change, and the footer has a
// fixed height.
DisplayList PrepareReport(Report& report, const QString& expressionName = QStringLiteral("QRExpr1"));
// The same with the prepare pass's progress; a cancel gives a list without pages.
DisplayList PrepareReport(Report& report, PageProgress* progress,
                          const QString& expressionName = QStringLiteral("QRExpr1"));

// The footer expression for a total: "PAGENUMBER + '/58'".
QString totalExpression(int pageCount);

} // namespace kavrin::reports
