/*
 * Runs a report's prepare pass, then writes the page total into the footer expression, because the
 * total is known only after the pages exist.
 */
#include "reportrun.h"

#include "report.h"

namespace kavrin::reports {

QString totalExpression(int pageCount) {
    return QStringLiteral("PAGENUMBER + '/") + QString::number(pageCount) + QLatin1Char('\'');
}

DisplayList PrepareReport(Report& report, const QString& expressionName) {
    return PrepareReport(report, nullptr, expressionName);
}

DisplayList PrepareReport(Report& report, PageProgress* progress, const QString& expressionName) {
    DisplayList list = report.prepare(progress);
    // Without pages there is no total, so the expression stays untouched.
    if (list.pageCount() == 0)
        return list;
    if (Element* expression = report.element(expressionName)) {
        expression->text = totalExpression(report.pageCount());
        report.refreshExpressions(list);
    }
    return list;
}

} // namespace kavrin::reports
