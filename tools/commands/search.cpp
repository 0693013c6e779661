// kavrin-catalog search CATALOGUE_DIR --kind KIND [inputs]: runs one search of the search screen
// over the tables of a catalogue folder and prints the filter text and the results grid's lines.
#include "kavrin/data/cataloguetables.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/searchlogic.h"
#include "tools/command.h"
#include "tools/commands/searchcommand.h"

#include <QFile>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

namespace {

using namespace kavrin::tool;
namespace search = kavrin::search;
namespace data = kavrin::data;

// Runs one search from command line options and either prints its filter and grid or hands the
// finished search to a callback. The options are checked against the chosen kind and turned into
// search inputs before the tables are loaded. The markets are then checked, the manufacturer list
// is filled and, for a vehicle search, the manufacturer and vehicle are chosen in that order,
// because each step works on the result of the one before. Both the plain command and the results
// report go through the same function, so they accept the same searches and report the same
// faults.
const char kUsage[] =
    "search CATALOGUE_DIR --kind clear|code|vehicle|original|dimensions|number [--markets all|none|P,P,...] "
    "[--language N] [--code TEXT] [--manufacturer NAME [--vehicle NAME] [--year YYYY] [--axle front|rear]] "
    "[--original NUMBER] [--number TEXT] [--piece disc|drum] [--hub with|without] [--track solid|ventilated] "
    "[--th --thmin --diam --diammax --a --b --c1 --c2 --d --e VALUE]";

// This text is not derived from the option tables below. A new kind, option or measure box has to
// be added here by hand as well as in kUsage.
const char kHelp[] = R"(usage: kavrin-catalog search CATALOGUE_DIR --kind KIND [options]

Runs one search of the search screen over the table files of CATALOGUE_DIR and prints the filter
text of the search (LastSearchFilter) on the first line, then one line per line of the results
grid: its kind (market, manufacturer, application) and its eight cells, separated by tabs.

  --kind clear|code|vehicle|original|dimensions|number   the search to run
  --markets all|none|P,P,...   the checked entries of the market selector, by position: 0 all,
                               1 South America, 2 Brazil, 3 Europe, 4 North America
                               (default: all)
  --language N                 language number of the texts (default 2, Portuguese)

code:        --code TEXT        the code box's text: a display code (BD0123) or digits
vehicle:     --manufacturer NAME   the manufacturer as its list shows it (exact name)
             --vehicle NAME        a vehicle as the manufacturer's vehicle list shows it
                                   (default: all vehicles)
             --year YYYY           year of manufacture
             --axle front|rear     axle (default: none)
original:    --original NUMBER  the maker's original number (compared untrimmed, ignoring case)
number:      --number TEXT      any number: a Kavrin code, an original number or a competitor's
                                number, compared on its letters and digits only; the grid lists
                                the applications of every part it matches
dimensions:  --piece disc|drum  (default disc)  --hub with|without  --track solid|ventilated
             --th --thmin --diam --diammax --a --b --c1 --c2 --d --e VALUE
                                the measure boxes, in millimetres (--e: number of holes), written
                                with the decimal separator of the user's locale; boxes the piece
                                type or hub disables (TH and TH Min for drums; Ø, Ø Max and D for
                                discs; the second C without hub) are refused

Exit status: 0 done, 1 bad data or bad input (a one-line message), 2 bad usage.
)";

// The results report comes through here too, so a fault in its search options points to the help
// of the search command, where those options are described.
int usageError(const QString& message) {
    return fail(BadUsage, message + QStringLiteral(" (kavrin-catalog search --help)"));
}

// The options each kind reads; others are refused so that a mistyped search does not silently
// run without its inputs.
const std::map<QString, QStringList>& kindOptions() {
    // Built once, on the first call, and constant afterwards, so the iterators and references that
    // callers keep stay valid. Its keys are also the list of valid kind names.
    static const std::map<QString, QStringList> options = [] {
        std::map<QString, QStringList> result;
        // The empty list is needed: it makes the kind known while every search input given with it
        // is refused.
        result[QStringLiteral("clear")] = {};
        result[QStringLiteral("code")] = {QStringLiteral("--code")};
        result[QStringLiteral("vehicle")] = {QStringLiteral("--manufacturer"), QStringLiteral("--vehicle"),
                                             QStringLiteral("--year"), QStringLiteral("--axle")};
        result[QStringLiteral("original")] = {QStringLiteral("--original")};
        result[QStringLiteral("number")] = {QStringLiteral("--number")};
        QStringList dimensions{QStringLiteral("--piece"), QStringLiteral("--hub"), QStringLiteral("--track")};
        // Taken from the same table that the measure boxes are read from later, so an option added
        // there is accepted and read without a change here.
        for (const MeasureOption& m : kMeasureOptions)
            dimensions << QLatin1String(m.option);
        result[QStringLiteral("dimensions")] = dimensions;
        return result;
    }();
    return options;
}

bool isValueOption(const QString& option) {
    if (option == QLatin1String("--kind") || option == QLatin1String("--markets") ||
        option == QLatin1String("--language"))
        return true;
    // Options of all kinds count, because the arguments are split before the kind is known. With
    // "--kind code --year 1998" the year is still taken as a value, and the refusal can name
    // --year instead of tripping over a stray 1998.
    for (const auto& [kind, options] : kindOptions()) {
        if (options.contains(option))
            return true;
    }
    return false;
}

void writeOut(const QString& text, std::string& out) {
    // Qt's conversion gives UTF-8, so accented names leave the tool in that encoding.
    out += text.toStdString();
}

int runSearchOptions(const QStringList& arguments, const SearchDone& done) {
    // Help is printed only for the plain command. With a callback these words go on to the
    // argument parser like any other.
    if (!done && (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h")))) {
        std::fputs(kHelp, stdout);
        return Success;
    }
    ParsedArguments parsed;
    // The checks run from the general to the particular: the shape of the arguments, the folder,
    // the kind, then the options that belong to it. The first fault ends the run, before any table
    // is loaded.
    if (const auto fault = parseArguments(arguments, isValueOption, parsed, checkOneCatalogueFolder))
        return usageError(*fault);
    if (parsed.positional.isEmpty())
        return usageError(QStringLiteral("the catalogue folder is missing"));
    const QString folder = parsed.positional.first();
    const std::map<QString, QString>& values = parsed.values;
    if (!parsed.has("--kind"))
        return usageError(QStringLiteral("--kind is missing"));
    const QString kindName = parsed.value("--kind");
    const auto kindEntry = kindOptions().find(kindName);
    if (kindEntry == kindOptions().end())
        return usageError(
            QStringLiteral("the kind must be clear, code, vehicle, original, dimensions or number, not '%1'")
                .arg(kindName));
    // The three common options pass for each kind; others must be in the kind's list. For example,
    // --axle with the original kind gives "--axle does not apply to the original search".
    for (const auto& [option, value] : values) {
        if (option != QLatin1String("--kind") && option != QLatin1String("--markets") &&
            option != QLatin1String("--language") && !kindEntry->second.contains(option))
            return usageError(QStringLiteral("%1 does not apply to the %2 search").arg(option, kindName));
    }
    const auto has = [&](const char* option) { return parsed.has(option); };
    const auto get = [&](const char* option) { return parsed.value(option); };

    int language = 2;
    if (const auto fault = readLanguageOption(parsed, language))
        return usageError(*fault);

    // The market positions to check, applied one by one as a user would.
    QList<int> markets{0};
    if (const auto fault = readMarketsOption(parsed, markets))
        return usageError(*fault);

    search::SearchInputs inputs;
    // The clear kind has no branch below, so this starting value is what selects it.
    search::SearchKind kind = search::SearchKind::Clear;
    if (kindName == QLatin1String("code")) {
        kind = search::SearchKind::Code;
        inputs.code.code = get("--code");
    } else if (kindName == QLatin1String("original")) {
        kind = search::SearchKind::OriginalNumber;
        inputs.originalNumber.number = get("--original");
    } else if (kindName == QLatin1String("number")) {
        kind = search::SearchKind::Number;
        // A number search without its option is refused, whereas the code and original kinds go
        // ahead without theirs.
        if (!has("--number"))
            return usageError(QStringLiteral("the number search needs --number"));
        inputs.number.number = get("--number");
    } else if (kindName == QLatin1String("vehicle")) {
        kind = search::SearchKind::Vehicle;
        if (!has("--manufacturer"))
            return usageError(QStringLiteral("the vehicle search needs --manufacturer"));
        // The year is passed on as typed. RunSearch judges it later, so a bad year is reported as
        // bad data with status 1 and not as bad usage.
        inputs.vehicle.year = get("--year");
        if (has("--axle")) {
            // The word becomes the position of the axle selector's entry. Without the option the
            // position keeps its default, and a word outside the list is bad usage.
            const std::optional<int> axle = parseChoice(get("--axle"), {{"front", 1}, {"rear", 2}});
            if (!axle)
                return usageError(
                    QStringLiteral("--axle must be front or rear, not '%1'").arg(get("--axle")));
            inputs.vehicle.axlePosition = *axle;
        }
    } else if (kindName == QLatin1String("dimensions")) {
        kind = search::SearchKind::Dimensions;
        search::DimensionInputs& in = inputs.dimensions;
        if (has("--piece")) {
            const std::optional<int> piece = parseChoice(get("--piece"), {{"disc", 0}, {"drum", 1}});
            if (!piece)
                return usageError(
                    QStringLiteral("--piece must be disc or drum, not '%1'").arg(get("--piece")));
            in.pieceTypePosition = *piece;
        }
        if (has("--hub")) {
            // The positions match those of the report's hub option, but there is no word for the
            // empty entry here: leaving the option out keeps the default position.
            const std::optional<int> hub = parseChoice(get("--hub"), {{"with", 1}, {"without", 2}});
            if (!hub)
                return usageError(
                    QStringLiteral("--hub must be with or without, not '%1'").arg(get("--hub")));
            in.hubPosition = *hub;
        }
        if (has("--track")) {
            const std::optional<int> track = parseChoice(get("--track"), {{"solid", 1}, {"ventilated", 2}});
            if (!track)
                return usageError(
                    QStringLiteral("--track must be solid or ventilated, not '%1'").arg(get("--track")));
            in.trackPosition = *track;
        }
        // The screen disables (and empties) what the piece type and hub rule out.
        const search::PieceLayout layout =
            search::PieceTypeLayout(in.pieceTypePosition, in.hubPosition, in.trackPosition, language);
        if (has("--track") && !layout.trackEnabled)
            return fail(BadData, QStringLiteral("--track does not apply to drums"));
        // The boxes are visited in the order of the table, not of the command line, so with
        // several disabled boxes the message names the first in the table.
        for (const MeasureOption& m : kMeasureOptions) {
            if (!has(m.option))
                continue;
            // The option is valid for this kind but not for this piece, which is why it ends with
            // status 1 and not 2. With "--piece drum --th 12" the TH box is disabled and the
            // message says so for drums. The second C is tested first in the wording, because it
            // depends on the hub.
            if (!layout.boxEnabled[std::size_t(m.box)])
                return fail(BadData,
                            QStringLiteral("%1: the %2 box is disabled for %3")
                                .arg(QLatin1String(m.option), QString::fromUtf8(m.caption),
                                     m.box == search::MeasureBox::C2 ? QStringLiteral("parts without hub")
                                     : in.pieceTypePosition == 0     ? QStringLiteral("discs")
                                                                     : QStringLiteral("drums")));
            const QString value = get(m.option);
            // The length is that of the typed text, separator included: "12345,67" has 8
            // characters and passes, "12345,678" has 9 and is refused. The text is stored
            // unconverted, under the same index as its box.
            if (value.size() > 8)
                return fail(BadData, QStringLiteral("%1: a measure box holds at most 8 characters")
                                         .arg(QLatin1String(m.option)));
            in.measures[std::size_t(m.box)] = value;
        }
    }

    // Measure boxes read numbers in the user's notation.
    useLocaleDecimalSeparator();
    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(folder));
        search::SearchLogic logic(tables, language);
        // The markets come before the list, so that the manufacturer names offered are those of
        // the checked markets. A name outside them is refused below even if the catalogue holds
        // it.
        checkMarkets(logic, markets);
        // As the screen builds itself: the manufacturer list with the markets checked at start.
        const QStringList makers = logic.FillManufacturerList();

        if (kind == search::SearchKind::Vehicle) {
            const QString maker = get("--manufacturer");
            if (!makers.contains(maker))
                return fail(
                    BadData,
                    QStringLiteral("no manufacturer '%1' in the list of the checked markets").arg(maker));
            inputs.vehicle.manufacturer = maker;
            // The manufacturer has to be chosen before a vehicle, since this call returns the list
            // in which the vehicle is looked up. No list means that the choice was not accepted.
            const std::optional<QStringList> vehicles = logic.ManufacturerChanged(maker);
            if (!vehicles)
                return fail(BadData, QStringLiteral("the manufacturer '%1' cannot be chosen").arg(maker));
            // Position 0 is the list's first entry, which stands for all vehicles and applies when
            // --vehicle is absent.
            inputs.vehicle.vehiclePosition = 0;
            if (has("--vehicle")) {
                const QString vehicle = get("--vehicle");
                // The lookup skips entry 0, so a hit is a single vehicle at position 1 or later,
                // and only then is the logic told of the change. The text of entry 0 itself is no
                // error: the branch below lets it pass and the position stays 0.
                const qsizetype position = vehicles->indexOf(vehicle, 1);
                if (position > 0) {
                    logic.VehicleChanged(vehicle);
                    inputs.vehicle.vehiclePosition = int(position);
                } else if (vehicle != vehicles->constFirst()) {
                    return fail(BadData,
                                QStringLiteral("no vehicle '%1' in the list of '%2'").arg(vehicle, maker));
                }
            }
        }

        const search::SearchOutcome outcome = logic.RunSearch(kind, inputs);
        // The message gives the rule in English and adds the text of the screen in the chosen
        // language.
        if (outcome == search::SearchOutcome::BadYear)
            return fail(BadData,
                        QStringLiteral("the year must be empty or four digits from 1900 to 2100, not '%1' "
                                       "(the screen shows: %2)")
                            .arg(inputs.vehicle.year,
                                 kavrin::i18n::GetTranslatedText(search::kYearMessageText, language)));
        if (outcome == search::SearchOutcome::NoManufacturer)
            return fail(BadData, QStringLiteral("no manufacturer chosen"));

        // Everything is set up at this point, and the callback's result becomes the exit status in
        // place of the printed grid. It is called inside the try block, so its exceptions are
        // reported below like those of the search, and while the tables and the logic still exist.
        if (done)
            return done(SearchRun{tables, logic, kind, inputs, language, toPath(folder)});
        // The whole output is gathered and written in one go, so an exception while the lines are
        // built leaves nothing half printed. The filter line is written even when the filter is
        // empty, which keeps the grid starting on the second line.
        std::string out;
        writeOut(logic.LastSearchFilter(), out);
        out += '\n';
        for (const search::GridLine& line : logic.lines()) {
            // There is no default branch: a kind added to the grid needs its word here, or its
            // line would start with the tab of the first cell.
            switch (line.kind) {
            case search::GridLine::Kind::Market:
                out += "market";
                break;
            case search::GridLine::Kind::Manufacturer:
                out += "manufacturer";
                break;
            case search::GridLine::Kind::Application:
                out += "application";
                break;
            }
            // The tab goes before each cell, empty ones too, so a line with eight cells has nine
            // fields and the columns keep their places.
            for (const QString& cell : line.cells) {
                out += '\t';
                writeOut(cell, out);
            }
            out += '\n';
        }
        if (!writeStandardOutput(out))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

int runSearch(const QStringList& arguments) {
    // The empty callback is what selects printing and makes the help available.
    return runSearchOptions(arguments, {});
}

const Registration registration{{"search", kUsage, runSearch}};

} // namespace

// Opens the search to the other commands, as the function behind it is visible in this file only.
// The callback is reached only after a search that succeeded; otherwise the failure's status is
// returned and the callback is not called.
int kavrin::tool::runSearchThen(const QStringList& arguments, const SearchDone& done) {
    return runSearchOptions(arguments, done);
}
