#pragma once

#include <QStringList>

// The report kinds of kavrin-catalog report besides the catalogue: the measures report of the
// report selection and the print of a search's results.
namespace kavrin::tool {

// report measures CATALOGUE_DIR --piece disc|drum [--hub with|without|empty] [--markets LIST]
// [--language N] --pdf OUT.pdf [--qrp OUT.qrp]
int runMeasuresReport(const QStringList& arguments);

// report results CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] followed by the options of
// kavrin-catalog search.
int runResultsReport(const QStringList& arguments);

extern const char kReportKindsHelp[];

} // namespace kavrin::tool
