// kavrin-catalog report measures and report results: the measures report of the report
// selection and the print of a search's results, prepared as the preview shows them and written
// as PDF (and as a saved report).
#include "tools/commands/reportkinds.h"

#include "kavrin/data/cataloguetables.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/crossrefreport.h"
#include "kavrin/reports/measuresselection.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/productrange.h"
#include "kavrin/reports/qrpformat.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/relmedsep.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/reports/resultsprint.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "tools/command.h"
#include "tools/commands/searchcommand.h"

#include <exception>
#include <map>
#include <optional>

namespace kavrin::tool {

// Builds four kinds of report from a catalogue folder and holds the argument handling and output
// steps that they share with the catalogue report. Each kind first settles its options and returns
// a usage status if they are wrong, then loads the tables, fills a report form and passes the
// prepared pages to writeReport. The results report differs in the middle: it keeps its two output
// options and leaves the rest, loading included, to the search command, which calls back with the
// finished search. A form must have its rows or entries before PrepareReport is called, and an
// empty one ends with status 1 before a file is written.
const char kReportKindsHelp[] = R"(
usage: kavrin-catalog report measures CATALOGUE_DIR --piece disc|drum [--hub with|without|empty]
           [--markets all|none|P,P,...] [--language N] --pdf OUT.pdf [--qrp OUT.qrp]

The measures report of the report selection: every developed disc (or drum) of the checked markets
in the range of thicknesses (diameters) found in the measures table, widened by 2 mm at both ends.
--hub chooses the title's drawing (default with, as the selection starts).

usage: kavrin-catalog report results CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] SEARCH_OPTIONS

Runs the search of kavrin-catalog search with SEARCH_OPTIONS (--kind and its inputs, --markets,
--language) and prints its results as the search screen's print label does, the title of a single
part included.

Both print the filter text (filter<TAB>...) and the page count (pages<TAB>N); an empty selection
exits 1 with the message the screens show.

usage: kavrin-catalog report range CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp]
           [--markets all|none|P,P,...] [--language N]

The product range by Kavrin code: every developed part of the checked markets in code order, with
its kind, hub, main measures and the vehicle makers it fits.

usage: kavrin-catalog report crossref CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] [--language N]

The cross-reference report: each developed part with its original numbers by vehicle maker and
its competitors' numbers, then each competitor that may be named with its numbers and their codes.

Both print the page count (pages<TAB>N); an empty range exits 1 with the message the screens show.
)";

namespace {

namespace data = kavrin::data;
namespace reports = kavrin::reports;
namespace search = kavrin::search;
using report::Options;
using report::usage;
using report::writeLine;
using report::writeReport;

// Takes "--name value" and "--name=value" of the named options out of the arguments.
bool takeOptions(QStringList& arguments, const QStringList& names, Options& values, QString& error) {
    // What is not taken is gathered here and replaces the arguments at the end only. On failure
    // the caller's list is unchanged, though values may already hold the options read so far.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only the first equals sign splits, so "--qrp=a=b.qrp" gives the option --qrp and the
        // value "a=b.qrp", and "--qrp=" gives an empty value. A folder name with an equals sign in
        // it is not split, as it does not start with two dashes.
        const qsizetype equals =
            argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        const QString option = equals > 0 ? argument.left(equals) : argument;
        // An argument that is not one of the names is kept whole and in its place, with any
        // "=value" part. The results report relies on this to pass the search options on.
        if (!names.contains(option)) {
            rest << argument;
            continue;
        }
        QString value;
        if (equals > 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like, even if it starts with
            // dashes. Moving the index on keeps it from being read again as an argument of its
            // own.
            value = arguments[++i];
        } else {
            error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        // Both spellings count together, so "--pdf a.pdf --pdf=b.pdf" is refused. The map must
        // come in without these options, or the first one read would already count as a repeat.
        if (values.count(option)) {
            error = QStringLiteral("%1 is given twice").arg(option);
            return false;
        }
        values[option] = value;
    }
    arguments = rest;
    return true;
}

} // namespace

namespace report {

int usage(const QString& message) {
    return fail(BadUsage, message + QStringLiteral(" (kavrin-catalog report --help)"));
}

bool parseFolderArguments(const QStringList& arguments, const QStringList& names, Options& values,
                          QString& folder, QString& error) {
    QStringList rest = arguments;
    if (!takeOptions(rest, names, values, error))
        return false;
    // Unknown options are looked for before the folders are counted. With "--pfd out.pdf DIR"
    // three arguments are left over, and the message names --pfd instead of complaining about a
    // second folder. A single dash is let through as a folder name.
    for (const QString& argument : rest) {
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return false;
        }
    }
    // An empty first argument, such as an unset shell variable in quotes, counts as no folder.
    if (rest.isEmpty() || rest.first().isEmpty()) {
        error = QStringLiteral("the catalogue folder is missing");
        return false;
    }
    if (rest.size() > 1) {
        error = QStringLiteral("one catalogue folder only, not also '%1'").arg(rest[1]);
        return false;
    }
    folder = rest.first();
    return true;
}

bool parseLanguageAndMarkets(const Options& values, int& language, QList<int>& markets, QString& error) {
    // Wrapping the options without positional arguments lets the option readers of the search
    // command serve the reports too, so both accept the same languages and market lists.
    const ParsedArguments parsed{{}, values};
    // Whatever the caller held is overwritten with the defaults before the options are read.
    // Position 0 is the selector's entry for all markets.
    language = 2;
    markets = {0};
    std::optional<QString> fault = readLanguageOption(parsed, language);
    // The markets are read only if the language was good, so the message is about the first fault.
    if (!fault)
        fault = readMarketsOption(parsed, markets);
    if (fault)
        error = *fault;
    return !fault;
}

bool writeLine(const QString& name, const QString& value) {
    return writeStandardOutput(QString(name + QLatin1Char('\t') + value + QLatin1Char('\n')).toStdString());
}

// The PDF comes first, then the saved report, then the page count, and the first failure ends the
// run. The pages line therefore appears only after the requested files were written, while a
// failed saved report leaves the finished PDF in place. An empty error text from either writer
// means success.
int writeReport(const reports::DisplayList& pages, const QString& pdf, const QString& qrp) {
    QString error = reports::writePdf(pages, pdf);
    if (!error.isEmpty())
        return fail(BadData, error);
    if (!qrp.isEmpty()) {
        error = reports::saveQrpFile(pages, qrp);
        if (!error.isEmpty())
            return fail(BadData, error);
    }
    if (!writeLine(QStringLiteral("pages"), QString::number(pages.pageCount())))
        return fail(BadData, QStringLiteral("cannot write to the standard output"));
    return Success;
}

} // namespace report

int runMeasuresReport(const QStringList& arguments) {
    Options values;
    QString folder, error;
    if (!report::parseFolderArguments(arguments,
                                      {QStringLiteral("--piece"), QStringLiteral("--hub"),
                                       QStringLiteral("--markets"), QStringLiteral("--language"),
                                       QStringLiteral("--pdf"), QStringLiteral("--qrp")},
                                      values, folder, error))
        return usage(error);
    const auto has = [&](const char* option) { return values.count(QLatin1String(option)) > 0; };
    // As in the catalogue report, reading an absent option inserts it empty, so has() has to come
    // first for the same option.
    const auto get = [&](const char* option) { return values[QLatin1String(option)]; };
    if (!has("--pdf") || get("--pdf").isEmpty())
        return usage(QStringLiteral("--pdf is missing"));
    if (!has("--piece"))
        return usage(QStringLiteral("--piece is missing"));
    // The piece type is a position, 0 for disc and 1 for drum, and decides below which range is
    // taken and which drawings are shown. The words are compared exactly, so "Disc" is refused.
    int piece = 0;
    if (get("--piece") == QLatin1String("drum"))
        piece = 1;
    else if (get("--piece") != QLatin1String("disc"))
        return usage(QStringLiteral("--piece must be disc or drum, not '%1'").arg(get("--piece")));
    // The selection starts on "Com Cubo".
    int hub = 1;
    // The positions are 1 with, 2 without and 0 empty. The value goes to the drawings only:
    // neither the filter nor the rows depend on it.
    if (has("--hub")) {
        const QString value = get("--hub");
        if (value == QLatin1String("with"))
            hub = 1;
        else if (value == QLatin1String("without"))
            hub = 2;
        else if (value == QLatin1String("empty"))
            hub = 0;
        else
            return usage(QStringLiteral("--hub must be with, without or empty, not '%1'").arg(value));
    }
    int language = 2;
    QList<int> markets;
    if (!report::parseLanguageAndMarkets(values, language, markets, error))
        return usage(error);

    useLocaleDecimalSeparator();
    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(folder));
        search::SearchLogic logic(tables, language);
        checkMarkets(logic, markets);

        // A reference and not a second table: the selection filters these rows, and the form is
        // bound to the same rows afterwards.
        data::Table& measures = tables.cdsRelMedida_RelMedSep;
        reports::MeasuresSelection selection(measures, logic.MarketClause());
        // The ranges have to be found before thickness() or diameter() is read, and the markets
        // checked before that, because the selection is built with their clause.
        selection.FindRanges();
        const reports::MeasureRange& range = piece == 0 ? selection.thickness() : selection.diameter();
        // The same piece and limits go to ApplyPreview and previewFilter, so the printed text
        // describes the filter that chose the rows.
        const int rows = selection.ApplyPreview(piece, range.lower, range.upper);
        if (!writeLine(QStringLiteral("filter"), selection.previewFilter(piece, range.lower, range.upper)))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
        // The filter line is already out at this point, so an empty selection shows which filter
        // found nothing.
        if (rows == 0)
            return fail(BadData, i18n::GetTranslatedText(44, language));

        reports::TFmRelMedSep form(language);
        // The drawings are arranged for the piece and hub before the form is prepared, since
        // PrepareReport turns the form as it stands into pages.
        reports::MeasuresSelection::ArrangeDrawings(form, piece, hub);
        form.bindRows(measures);
        return writeReport(reports::PrepareReport(form.qrMedSep), get("--pdf"), get("--qrp"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
}

int runResultsReport(const QStringList& arguments) {
    QStringList rest = arguments;
    Options values;
    QString error;
    // The two output options have to be taken out first, because the search command refuses
    // options that it does not know. A fault in what remains is reported by that command, with a
    // pointer to its own help.
    if (!takeOptions(rest, {QStringLiteral("--pdf"), QStringLiteral("--qrp")}, values, error))
        return usage(error);
    if (!values.count(QStringLiteral("--pdf")) || values[QStringLiteral("--pdf")].isEmpty())
        return usage(QStringLiteral("--pdf is missing"));
    const QString pdf = values[QStringLiteral("--pdf")];
    const QString qrp = values.count(QStringLiteral("--qrp")) ? values[QStringLiteral("--qrp")] : QString();

    // The callback runs inside the search's try block, so an exception here ends as a bad data
    // message although no handler is in sight, and its return value becomes the exit status. The
    // tables and the logic are locals of the search, so all work on the run has to finish before
    // the callback returns.
    return runSearchThen(rest, [&](const SearchRun& run) {
        const QString filter = run.logic.LastSearchFilter();
        if (!writeLine(QStringLiteral("filter"), filter))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
        // The panel of the search's kind is the visible one, with the inputs it was given.
        reports::SearchPanels panels;
        // A vehicle, number or clear search leaves all three of these flags false. The inputs can
        // be copied without a test of the kind, since the search fills in those of its own kind
        // only.
        panels.codeVisible = run.kind == search::SearchKind::Code;
        panels.code = run.inputs.code.code;
        panels.originalVisible = run.kind == search::SearchKind::OriginalNumber;
        panels.originalNumber = run.inputs.originalNumber.number;
        panels.dimensionsVisible = run.kind == search::SearchKind::Dimensions;
        panels.hubPosition = run.inputs.dimensions.hubPosition;
        const QString productCode = run.logic.SelectedProductCode();
        // The form is given the search's filter, so the report covers the applications that the
        // search selected. It has to live until the pages are written, as the prepared report
        // belongs to it.
        const std::unique_ptr<reports::TFmRelAplica> form = reports::PrepareResultsForm(
            run.languageNumber, run.folder, filter, reports::SinglePartTest(panels), productCode);
        if (form->cdsRelAplica.isEmpty())
            return fail(BadData, i18n::GetTranslatedText(44, run.languageNumber));
        return writeReport(reports::PrepareReport(form->qrRelAplica), pdf, qrp);
    });
}

namespace {

// The options of range and crossref: the folder, --pdf (required), --qrp, --language and, when
// asked, --markets. False after a usage failure; its status is in status.
bool parseRangeLikeArguments(const QStringList& arguments, bool withMarkets, Options& values, QString& folder,
                             int& language, QList<int>& markets, int& status) {
    QStringList names{QStringLiteral("--pdf"), QStringLiteral("--qrp"), QStringLiteral("--language")};
    // Without this name the option is refused as unknown, which is how crossref turns --markets
    // down. The market list still comes back with its default of all.
    if (withMarkets)
        names << QStringLiteral("--markets");
    QString error;
    // The second parser runs only if the first succeeds, so one error text serves both. The status
    // is written on failure alone; on success the caller's value stays.
    if (!report::parseFolderArguments(arguments, names, values, folder, error) ||
        !report::parseLanguageAndMarkets(values, language, markets, error)) {
        status = usage(error);
        return false;
    }
    if (!values.count(QStringLiteral("--pdf")) || values[QStringLiteral("--pdf")].isEmpty()) {
        status = usage(QStringLiteral("--pdf is missing"));
        return false;
    }
    return true;
}

} // namespace

int runRangeReport(const QStringList& arguments) {
    Options values;
    QString folder;
    int language = 2, status = Success;
    QList<int> markets;
    if (!parseRangeLikeArguments(arguments, true, values, folder, language, markets, status))
        return status;
    useLocaleDecimalSeparator();
    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(folder));
        search::SearchLogic logic(tables, language);
        // The logic serves here only to turn the checked positions into the clause that limits the
        // entries, so the check has to come before MarketClause() is read.
        checkMarkets(logic, markets);
        reports::ProductRangeReport form(language);
        form.setEntries(reports::ProductRangeEntries(tables.cdsRelMedida_RelMedSep.sharedData(),
                                                     tables.cdsStringGrid.sharedData(), logic.MarketClause(),
                                                     language));
        // This kind prints no filter line, so an empty range gives the message alone and leaves no
        // file behind.
        if (form.entries().empty())
            return fail(BadData, i18n::GetTranslatedText(44, language));
        // Indexing with an absent --qrp yields an empty name, and writeReport then skips the saved
        // report.
        return writeReport(reports::PrepareReport(form.report), values[QStringLiteral("--pdf")],
                           values[QStringLiteral("--qrp")]);
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
}

int runCrossReferenceReport(const QStringList& arguments) {
    Options values;
    QString folder;
    int language = 2, status = Success;
    QList<int> markets;
    if (!parseRangeLikeArguments(arguments, false, values, folder, language, markets, status))
        return status;
    useLocaleDecimalSeparator();
    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(folder));
        // Holding the shared pointer keeps the cross reference alive while the lines are built
        // from it and until the report is written. No search logic is needed, because this kind
        // has no market selection.
        const std::shared_ptr<const search::CrossReference> crossReference =
            search::SharedCrossReference(tables);
        reports::CrossReferenceReport form(language);
        form.setLines(reports::CrossReferenceLines(
            *crossReference, reports::DevelopedParts(tables.cdsPesqCodKavrin.sharedData()), language));
        // The test is on the built lines and not on the tables, so a catalogue with parts but no
        // line to print also ends here.
        if (form.lines().empty())
            return fail(BadData, i18n::GetTranslatedText(44, language));
        return writeReport(reports::PrepareReport(form.report), values[QStringLiteral("--pdf")],
                           values[QStringLiteral("--qrp")]);
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
}

} // namespace kavrin::tool
