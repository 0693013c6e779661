// kavrin-catalog report catalogue CATALOGUE_DIR --pdf OUT.pdf ...: the application catalogue of
// the report selection, prepared as the preview shows it and written as PDF (and as a saved
// report).
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/catalogueselection.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/qrpformat.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/search/searchlogic.h"
#include "tools/command.h"
#include "tools/commands/reportkinds.h"

#include <QLocale>
#include <cstdio>
#include <exception>
#include <map>

namespace {

using namespace kavrin::tool;
namespace data = kavrin::data;
namespace reports = kavrin::reports;
namespace search = kavrin::search;

const char kUsage[] =
    "report catalogue CATALOGUE_DIR --pdf OUT.pdf [--qrp OUT.qrp] [--markets all|none|P,P,...] "
    "[--language N] [--manufacturer NAME [--vehicle NAME [--model NAME]]] | report measures ... | report "
    "results ...";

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

int usage(const QString& message) {
    return fail(BadUsage, message + QStringLiteral(" (kavrin-catalog report --help)"));
}

// Options with a value; "--name=value" works too.
bool parseOptions(const QStringList& arguments, const QStringList& valueOptions, QStringList& positional,
                  std::map<QString, QString>& values, QString& error) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString option = argument;
        std::optional<QString> value;
        if (argument.startsWith(QLatin1String("--")) && argument.indexOf(QLatin1Char('=')) > 0) {
            option = argument.left(argument.indexOf(QLatin1Char('=')));
            value = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
        }
        if (valueOptions.contains(option)) {
            if (!value) {
                if (i + 1 >= arguments.size()) {
                    error = QStringLiteral("%1 needs a value").arg(option);
                    return false;
                }
                value = arguments[++i];
            }
            if (values.count(option)) {
                error = QStringLiteral("%1 is given twice").arg(option);
                return false;
            }
            values[option] = *value;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return false;
        } else {
            positional << argument;
        }
    }
    return true;
}

std::optional<QList<int>> parseMarkets(const QString& value) {
    const QString text = value.trimmed();
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return QList<int>{0};
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QList<int>{};
    QList<int> markets;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int position = part.trimmed().toInt(&ok);
        if (!ok || position < 0 || position >= search::SearchLogic::kMarketPositions)
            return std::nullopt;
        markets << position;
    }
    return markets;
}

int runCatalogue(const QStringList& arguments) {
    QStringList positional;
    std::map<QString, QString> values;
    QString error;
    const QStringList valueOptions{QStringLiteral("--pdf"),          QStringLiteral("--qrp"),
                                   QStringLiteral("--markets"),      QStringLiteral("--language"),
                                   QStringLiteral("--manufacturer"), QStringLiteral("--vehicle"),
                                   QStringLiteral("--model")};
    if (!parseOptions(arguments, valueOptions, positional, values, error))
        return usage(error);
    if (positional.isEmpty() || positional.first().isEmpty())
        return usage(QStringLiteral("the catalogue folder is missing"));
    if (positional.size() > 1)
        return usage(QStringLiteral("one catalogue folder only, not also '%1'").arg(positional[1]));
    const auto has = [&](const char* option) { return values.count(QLatin1String(option)) > 0; };
    const auto get = [&](const char* option) { return values[QLatin1String(option)]; };
    if (!has("--pdf") || get("--pdf").isEmpty())
        return usage(QStringLiteral("--pdf is missing"));
    if (has("--vehicle") && !has("--manufacturer"))
        return usage(QStringLiteral("--vehicle needs --manufacturer"));
    if (has("--model") && !has("--vehicle"))
        return usage(QStringLiteral("--model needs --vehicle"));
    int language = 2;
    if (has("--language")) {
        bool ok = false;
        language = get("--language").toInt(&ok);
        if (!ok || !kavrin::i18n::tableForLanguage(language))
            return usage(QStringLiteral("the language number must be one of 1 to 12, not '%1'")
                             .arg(get("--language")));
    }
    QList<int> markets{0};
    if (has("--markets")) {
        const std::optional<QList<int>> parsed = parseMarkets(get("--markets"));
        if (!parsed)
            return usage(QStringLiteral("--markets takes all, none or positions from 0 to 4, not '%1'")
                             .arg(get("--markets")));
        markets = *parsed;
    }

    const QString point = QLocale::system().decimalPoint();
    data::setDecimalSeparator(point == QLatin1String(",") ? ',' : '.');
    try {
        const std::filesystem::path folder = toPath(positional.first());
        data::CatalogueTables tables;
        data::LoadTables(tables, folder);
        const std::filesystem::path applications = folder / std::string(data::tables::applications.fileName);

        // The search screen as it stands when the selection opens: its markets and its
        // manufacturer table filtered to them.
        search::SearchLogic logic(tables, language);
        logic.SetUpMarkets(-1);
        for (int position : markets)
            logic.SetMarketChecked(position, true);
        logic.FillManufacturerList();

        data::Table cdsModelo;
        data::LoadTable(cdsModelo, applications);
        reports::CatalogueSelection selection(tables, cdsModelo, logic.MarketClause(), language);
        const QStringList makers = selection.manufacturerList();
        int makerPosition = 0, vehiclePosition = 0, modelPosition = 0;
        QString model;
        if (has("--manufacturer")) {
            makerPosition = int(makers.indexOf(get("--manufacturer"), 1));
            if (makerPosition <= 0)
                return fail(BadData, QStringLiteral("no manufacturer '%1' in the list of the checked markets")
                                         .arg(get("--manufacturer")));
        }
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
        if (!writeStandardOutput(
                QString(QStringLiteral("filter\t") + filter + QLatin1Char('\n')).toStdString()))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));

        reports::TFmRelAplica form(language);
        data::LoadTable(form.cdsRelAplica, applications);
        form.cdsRelAplica.setFiltered(false);
        form.cdsRelAplica.setFilter(filter.toStdString());
        form.cdsRelAplica.setFiltered(true);
        form.cdsRelAplica.setSortFields(reports::TFmRelAplica::kCatalogueOrder);
        if (form.cdsRelAplica.isEmpty())
            return fail(BadData, kavrin::i18n::GetTranslatedText(44, language));
        form.bindRows();
        const reports::DisplayList pages = reports::PrepareReport(form.qrRelAplica);
        error = reports::writePdf(pages, get("--pdf"));
        if (!error.isEmpty())
            return fail(BadData, error);
        if (has("--qrp")) {
            error = reports::saveQrpFile(pages, get("--qrp"));
            if (!error.isEmpty())
                return fail(BadData, error);
        }
        if (!writeStandardOutput(QStringLiteral("pages\t%1\n").arg(pages.pageCount()).toStdString()))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

int runReport(const QStringList& arguments) {
    if (arguments.isEmpty())
        return usage(QStringLiteral("the report is missing"));
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h") ||
        (arguments.size() > 1 && arguments.contains(QLatin1String("--help")))) {
        std::fputs(kHelp, stdout);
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
    return usage(QStringLiteral("unknown report '%1'").arg(name));
}

const Registration registration{{"report", kUsage, runReport, true}};

} // namespace
