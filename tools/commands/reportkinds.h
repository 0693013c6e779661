#pragma once

#include <QList>
#include <QStringList>
#include <map>

namespace kavrin::reports {
class DisplayList;
}

// The report kinds of kavrin-catalog report besides the catalogue: the measures report of the
// report selection and the print of a search's results.
namespace kavrin::tool {

// report measures CATALOGUE_DIR --piece disc|drum [--hub with|without|empty] [--markets LIST]
// [--language N] --pdf OUT.pdf [--qrp OUT.qrp]
int runMeasuresReport(const QStringList& arguments);

// report results CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] followed by the options of
// kavrin-catalog search.
int runResultsReport(const QStringList& arguments);

// report range CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] [--markets LIST] [--language N]
int runRangeReport(const QStringList& arguments);

// report crossref CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] [--language N]
int runCrossReferenceReport(const QStringList& arguments);

extern const char kReportKindsHelp[];

// What the kinds of kavrin-catalog report share.
namespace report {

using Options = std::map<QString, QString>;

// A usage failure that names where the help is; returns BadUsage.
int usage(const QString& message);

// The arguments of a kind over a catalogue folder: the named options into values and the one
// folder into folder; any other option is refused. False with the usage message in error.
bool parseFolderArguments(const QStringList& arguments, const QStringList& names, Options& values,
                          QString& folder, QString& error);

// --language (default 2) and --markets (default all, as positions); false with the usage message.
bool parseLanguageAndMarkets(const Options& values, int& language, QList<int>& markets, QString& error);

// Prints "name<TAB>value" on a line; false on failure.
bool writeLine(const QString& name, const QString& value);

// Writes the pages as PDF and, when qrp is not empty, as a saved report, then prints the page
// count; returns the exit status.
int writeReport(const reports::DisplayList& pages, const QString& pdf, const QString& qrp);

} // namespace report

} // namespace kavrin::tool
