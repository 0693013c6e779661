// kavrin-catalog report catalogue CATALOGUE_DIR --pdf OUT.pdf ...: the application catalogue of
// the report selection, prepared as the preview shows it and written as PDF (and as a saved
// report).
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/catalogueselection.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/search/searchlogic.h"
#include "tools/command.h"
#include "tools/commands/reportkinds.h"

#include <cstdio>
#include <exception>
#include <map>

namespace {

using namespace kavrin::tool;
namespace data = kavrin::data;
namespace reports = kavrin::reports;
namespace search = kavrin::search;

// Turns the arguments that follow the command's name into one report written as PDF. The first
// argument picks the kind: the catalogue is built here, the other kinds are handed on with the
// remaining arguments. The catalogue run refuses bad usage before it loads a table, then narrows
// the applications by manufacturer, vehicle and model in that order, since each list of names
// comes from the choice before it. The resulting filter text is printed and then set on the report
// form's own table, whose rows are sorted, bound and written out.
const char kUsage[] =
    "report catalogue CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] [--markets all|none|P,P,...] "
    "[--language N] [--manufacturer NAME [--vehicle NAME [--model NAME]]] | report measures ... | report "
    "results ... | report range ... | report crossref ...";

const char kHelp[] = R"(usage: kavrin-catalog report catalogue CATALOGUE_DIR --pdf OUT.pdf [options]

Prepares the application catalogue of the report selection over the table files of CATALOGUE_DIR,
as the preview shows it, and writes it as a PDF file. Prints two lines, separated by tabs:
  filter  the filter text set on the report's applications table
  pages   the number of pages (the N of the page footers)

  --pdf OUT.pdf          the PDF file to write
  --qrp OUT.qrp          also save the prepared report in the preview's own format
  --markets all|none|P,P,...   the checked markets, by position: 0 all, 1 South America,
                         2 Brazil, 3 Europe, 4 North America (default: all)
  --language N           language number of the texts (default 2, Portuguese)
  --manufacturer NAME    one manufacturer, as the selection's list shows it
  --vehicle NAME         one vehicle of that manufacturer
  --model NAME           one model of that vehicle

Exit status: 0 done, 1 bad data or an empty selection (a one-line message), 2 bad usage.
)";

using report::usage;

int runCatalogue(const QStringList& arguments) {
    report::Options values;
    QString folderArgument, error;
    const QStringList valueOptions{QStringLiteral("--pdf"),          QStringLiteral("--qrp"),
                                   QStringLiteral("--markets"),      QStringLiteral("--language"),
                                   QStringLiteral("--manufacturer"), QStringLiteral("--vehicle"),
                                   QStringLiteral("--model")};
    if (!report::parseFolderArguments(arguments, valueOptions, values, folderArgument, error))
        return usage(error);
    const auto has = [&](const char* option) { return values.count(QLatin1String(option)) > 0; };
    // Reading an option that was not given inserts it with an empty value, and has() would find it
    // from then on. For the same option has() must therefore be asked before get(), as the steps
    // for --vehicle and --model below do.
    const auto get = [&](const char* option) { return values[QLatin1String(option)]; };
    if (!has("--pdf") || get("--pdf").isEmpty())
        return usage(QStringLiteral("--pdf is missing"));
    if (has("--vehicle") && !has("--manufacturer"))
        return usage(QStringLiteral("--vehicle needs --manufacturer"));
    if (has("--model") && !has("--vehicle"))
        return usage(QStringLiteral("--model needs --vehicle"));
    int language = 2;
    QList<int> markets;
    if (!report::parseLanguageAndMarkets(values, language, markets, error))
        return usage(error);

    useLocaleDecimalSeparator();
    try {
        const std::filesystem::path folder = toPath(folderArgument);
        data::CatalogueTables tables;
        data::LoadTables(tables, folder);
        const std::filesystem::path applications = folder / std::string(data::tables::applications.fileName);

        // The search screen as it stands when the selection opens: its markets and its
        // manufacturer table filtered to them.
        search::SearchLogic logic(tables, language);
        // The markets have to be checked before the manufacturer list is filled and before
        // MarketClause() is read for the selection, because both depend on them.
        checkMarkets(logic, markets);
        // The returned names are not used; the call is made for its effect on the manufacturer
        // table, which the selection below works on.
        logic.FillManufacturerList();

        // This load of the applications serves the selection alone. The form further down loads
        // the same file into its own table, so a filter set on one does not touch the other.
        data::Table cdsModelo;
        data::LoadTable(cdsModelo, applications);
        reports::CatalogueSelection selection(tables, cdsModelo, logic.MarketClause(), language);
        const QStringList makers = selection.manufacturerList();
        int makerPosition = 0, vehiclePosition = 0, modelPosition = 0;
        QString model;
        if (has("--manufacturer")) {
            // The search begins at entry 1, so entry 0 can't be picked by name. A match gives 1 or
            // more and a miss gives -1; position 0 is left to mean that the option was not given.
            makerPosition = int(makers.indexOf(get("--manufacturer"), 1));
            if (makerPosition <= 0)
                return fail(BadData, QStringLiteral("no manufacturer '%1' in the list of the checked markets")
                                         .arg(get("--manufacturer")));
        }
        // Called without --manufacturer too, with position 0 and an empty name, so that the
        // selection goes through the same steps whatever was chosen. VehicleChanged below follows
        // the same rule.
        const QStringList vehicles = selection.ManufacturerChanged(makerPosition, get("--manufacturer"));
        if (has("--vehicle")) {
            vehiclePosition = int(vehicles.indexOf(get("--vehicle"), 1));
            if (vehiclePosition <= 0)
                return fail(BadData, QStringLiteral("no vehicle '%1' in the list of '%2'")
                                         .arg(get("--vehicle"), get("--manufacturer")));
        }
        const QStringList models = selection.VehicleChanged(vehiclePosition, get("--vehicle"));
        if (has("--model")) {
            model = get("--model");
            modelPosition = int(models.indexOf(model, 1));
            if (modelPosition <= 0)
                return fail(BadData,
                            QStringLiteral("no model '%1' in the list of '%2'").arg(model, get("--vehicle")));
        }
        const QString filter = selection.filter(makerPosition, vehiclePosition, modelPosition, model);
        // Printed before the rows are looked at, so an empty selection still shows its filter line
        // and then ends with status 1.
        if (!report::writeLine(QStringLiteral("filter"), filter))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));

        reports::TFmRelAplica form(language);
        data::LoadTable(form.cdsRelAplica, applications);
        // Filtering is off while the text is replaced and on again before isEmpty() and
        // bindRows(), so both work on the selected applications and not on the whole file.
        form.cdsRelAplica.setFiltered(false);
        form.cdsRelAplica.setFilter(filter.toStdString());
        form.cdsRelAplica.setFiltered(true);
        form.cdsRelAplica.setSortFields(reports::TFmRelAplica::kCatalogueOrder);
        if (form.cdsRelAplica.isEmpty())
            return fail(BadData, kavrin::i18n::GetTranslatedText(44, language));
        form.bindRows();
        // Without --qrp, get() yields an empty name, which writeReport takes as no saved report
        // wanted.
        return report::writeReport(reports::PrepareReport(form.qrRelAplica), get("--pdf"), get("--qrp"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
}

int runReport(const QStringList& arguments) {
    if (arguments.isEmpty())
        return usage(QStringLiteral("the report is missing"));
    // --help is honoured at any position, even where an option's value would stand, while -h
    // counts in first place only. A later -h goes on to the chosen kind with the other arguments.
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h") ||
        (arguments.size() > 1 && arguments.contains(QLatin1String("--help")))) {
        std::fputs(kHelp, stdout);
        // This text begins with a line break, which leaves a blank line between the catalogue's
        // help and that of the other kinds.
        std::fputs(kReportKindsHelp, stdout);
        return Success;
    }
    const QString name = arguments.first();
    if (name == QLatin1String("catalogue"))
        return runCatalogue(arguments.mid(1));
    if (name == QLatin1String("measures"))
        return runMeasuresReport(arguments.mid(1));
    if (name == QLatin1String("results"))
        return runResultsReport(arguments.mid(1));
    if (name == QLatin1String("range"))
        return runRangeReport(arguments.mid(1));
    if (name == QLatin1String("crossref"))
        return runCrossReferenceReport(arguments.mid(1));
    return usage(QStringLiteral("unknown report '%1'").arg(name));
}

// Constructing this object hands the command's name, usage line and function to the tool; nothing
// else here refers to runReport.
const Registration registration{{"report", kUsage, runReport, true}};

} // namespace
