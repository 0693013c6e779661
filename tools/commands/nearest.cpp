// kavrin-catalog nearest CATALOGUE_DIR --piece disc|drum [...] MEASURES: the parts whose measures
// come closest to those taken from an old piece.
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "tools/command.h"
#include "tools/commands/searchcommand.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace kavrin::tool;
namespace search = kavrin::search;
namespace data = kavrin::data;

// Reads the command line into one search::NearestQuery, lets search::NearestParts rank the loaded
// tables against it and prints one line per part. The shared parser asks isValueOption which
// options take a value; runNearest then turns the parsed texts into positions, measures and a
// market clause. The table kMeasureOptions drives recognising, reading and checking the measures
// alike, so the three steps cannot disagree about a box. Nothing goes to standard output until the
// whole result has been built.
const char kUsage[] =
    "nearest CATALOGUE_DIR --piece disc|drum [--hub with|without] [--track solid|ventilated] "
    "[--markets all|none|P,P,...] [--count N] --a|--b|--c1|--c2|--d|--th|--thmin|--diam|"
    "--diammax|--e VALUE ...";

// Printed exactly as typed, line breaks and spaces included. The default count named here is not
// set in this command: without --count the query keeps the value NearestQuery starts with, so the
// two have to agree.
const char kHelp[] = R"(usage: kavrin-catalog nearest CATALOGUE_DIR --piece disc|drum [--hub with|without]
         [--track solid|ventilated] [--markets all|none|P,P,...] [--count N] MEASURES

Lists the parts of CATALOGUE_DIR whose measures come closest to the given ones. MEASURES are the
dimension search's boxes, at least one of them:

  --th --thmin --diam --diammax --a --b --c1 --c2 --d VALUE   millimetres
  --e VALUE                                                   number of holes (must be equal)

VALUE is written with a full stop or the decimal separator of the user's locale. The candidates
are the measures rows the dimension search keeps for the piece type, hub, track type and checked
markets (--markets: 0 all, 1 South America, 2 Brazil, 3 Europe, 4 North America; default all),
without its 2 mm windows; a row that lacks a given measure is skipped. A row's deviation is the
largest difference over the given measures, each value rounded to tenths of a millimetre; a
part's deviation is that of its best row.

Prints the N parts (--count, default 10) with the smallest deviation, ties by stored code
ascending, one line each: CODE<TAB>DEVIATION, the display code and the deviation in millimetres
with one decimal and a full stop.

Exit status: 0 done, 1 the tables cannot be read or a box the piece type disables is given
(a one-line message), 2 bad usage (also when no measure is given).
)";

int usage(const QString& message) {
    return usageError(message, kUsage);
}

// Handed to parseArguments as its test for options followed by a value. A new option with a value
// has to be named here as well as read in runNearest.
bool isValueOption(const QString& option) {
    for (const char* name : {"--piece", "--hub", "--track", "--markets", "--count"}) {
        if (option == QLatin1String(name))
            return true;
    }
    // Measures come from the shared table, so one added there is accepted, read and checked
    // without a change to the code here; the usage and help texts are still written by hand.
    for (const MeasureOption& m : kMeasureOptions) {
        if (option == QLatin1String(m.option))
            return true;
    }
    return false;
}

// A measure in the user's notation or with a full stop (no thousands separators are read, so
// both are unambiguous).
std::optional<double> parseMeasure(const QString& text) {
    const std::string bytes = text.toStdString();
    // The locale's separator is tried first. Where that is a comma, 12,5 is read here and 12.5 by
    // the second attempt.
    if (auto value = data::parseDecimal(bytes, data::decimalSeparator()))
        return value;
    return data::parseDecimal(bytes, '.');
}

// Mistakes in the command line end in usage() before any table is read. Options that contradict
// the piece type, and failures while loading or searching, end in fail(BadData), which gives
// scripts a different exit status.
int runNearest(const QStringList& arguments) {
    // Looked for before parsing, so help is given even when the folder or --piece is missing.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return Success;
    }
    ParsedArguments parsed;
    if (const auto fault = parseArguments(arguments, isValueOption, parsed, checkOneCatalogueFolder))
        return usage(*fault);
    // The call to first() further down relies on this check.
    if (parsed.positional.isEmpty())
        return usage(QStringLiteral("the catalogue folder is missing"));
    const auto get = [&](const char* option) { return parsed.value(option); };

    search::NearestQuery query;
    if (!parsed.has("--piece"))
        return usage(QStringLiteral("--piece is missing"));
    // The numbers are positions that PieceTypeLayout and the query share: drum without hub becomes
    // piece 1, hub 2. Hub and track count from 1 here, and an option left out keeps the query's
    // own default.
    const std::optional<int> piece = parseChoice(get("--piece"), {{"disc", 0}, {"drum", 1}});
    if (!piece)
        return usage(QStringLiteral("--piece must be disc or drum, not '%1'").arg(get("--piece")));
    query.piecePosition = *piece;
    if (parsed.has("--hub")) {
        const std::optional<int> hub = parseChoice(get("--hub"), {{"with", 1}, {"without", 2}});
        if (!hub)
            return usage(QStringLiteral("--hub must be with or without, not '%1'").arg(get("--hub")));
        query.hubPosition = *hub;
    }
    if (parsed.has("--track")) {
        const std::optional<int> track = parseChoice(get("--track"), {{"solid", 1}, {"ventilated", 2}});
        if (!track)
            return usage(QStringLiteral("--track must be solid or ventilated, not '%1'").arg(get("--track")));
        query.trackPosition = *track;
    }
    if (parsed.has("--count")) {
        bool ok = false;
        const int count = get("--count").toInt(&ok);
        // Text that is no number, or one too large for an int, clears ok; zero and negative
        // numbers fail the second test.
        if (!ok || count < 1)
            return usage(
                QStringLiteral("--count must be a whole number from 1, not '%1'").arg(get("--count")));
        query.count = count;
    }
    // Starts as 0, all markets, which stands when --markets is absent.
    QList<int> markets{0};
    if (const auto fault = readMarketsOption(parsed, markets))
        return usage(*fault);

    // Has to come before the loop, because parseMeasure asks for the current decimal separator.
    useLocaleDecimalSeparator();
    bool anyMeasure = false;
    for (const MeasureOption& m : kMeasureOptions) {
        if (!parsed.has(m.option))
            continue;
        const std::optional<double> value = parseMeasure(get(m.option));
        if (!value)
            return usage(
                QStringLiteral("%1 must be a number, not '%2'").arg(QLatin1String(m.option), get(m.option)));
        // The box's enum value is the index, both here and in layout.boxEnabled below.
        query.measures[std::size_t(m.box)] = *value;
        anyMeasure = true;
    }
    if (!anyMeasure)
        return usage(QStringLiteral("at least one measure is needed"));

    // The dimension panel disables what the piece type and hub rule out, as the search refuses it.
    const search::PieceLayout layout =
        search::PieceTypeLayout(query.piecePosition, query.hubPosition, query.trackPosition, 2);
    if (parsed.has("--track") && !layout.trackEnabled)
        return fail(BadData, QStringLiteral("--track does not apply to drums"));
    // Goes through the table's order, not the command line's, so with several disabled boxes the
    // first in the table is the one reported.
    for (const MeasureOption& m : kMeasureOptions) {
        if (parsed.has(m.option) && !layout.boxEnabled[std::size_t(m.box)])
            return fail(BadData,
                        QStringLiteral("%1: the %2 box is disabled for %3")
                            .arg(QLatin1String(m.option), QString::fromUtf8(m.caption),
                                 m.box == search::MeasureBox::C2 ? QStringLiteral("parts without hub")
                                 : query.piecePosition == 0      ? QStringLiteral("discs")
                                                                 : QStringLiteral("drums")));
    }

    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(parsed.positional.first()));
        // Serves only to turn the chosen markets into a clause; the ranking itself works on the
        // tables and the query. The clause is therefore read after checkMarkets.
        search::SearchLogic logic(tables, 2);
        checkMarkets(logic, markets);
        query.marketClause = logic.MarketClause();
        std::string out;
        // Gathered in a string first, so an exception halfway leaves no partial list on the
        // output. The deviation is held in whole tenths: 12 is printed as 1.2.
        for (const search::NearestPart& part : search::NearestParts(tables, query)) {
            out += part.displayCode.toStdString();
            out += '\t';
            out += search::FormatDeviation(part.deviationTenths).toStdString();
            out += '\n';
        }
        if (!writeStandardOutput(out))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

// runNearest is local to this file, so this object is what makes it reachable under its command
// name.
const Registration registration{{"nearest", kUsage, runNearest}};

} // namespace
