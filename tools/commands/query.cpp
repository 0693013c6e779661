// kavrin-catalog query TABLE_FILE [--filter TEXT] [--sort FIELDS] [--fields F1,F2,...] [--count]:
// the filtered, sorted view of a table as CSV, each value as the in-memory table reads it.
#include "kavrin/data/loadtable.h"
#include "kavrin/data/table.h"
#include "kavrin/data/viewcsv.h"
#include "tools/command.h"

#include <QFile>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

namespace {

using namespace kavrin::tool;
namespace data = kavrin::data;

// Collects the options in one pass, then loads the table, sets sort order and filter on it, and
// prints either a row count or CSV. The table object carries the view's state: the count and the
// CSV are both taken from it after those settings. Options may therefore stand in any order,
// before or after the file name.
const char kUsage[] = "query TABLE_FILE [--filter TEXT] [--sort FIELDS] [--fields F1,F2,...] [--count]";

int runQuery(const QStringList& arguments) {
    QString file;
    QString filter;
    QString sort;
    QString fields;
    // Kept apart from the texts because an empty value still counts as given: an empty --filter is
    // set on the table, and an empty --fields asks for one column with an empty name.
    bool hasFilter = false;
    bool hasFields = false;
    bool count = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString option = argument;
        QString value;
        bool hasValue = false;
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            // Cut at the first equals sign, so --filter=A=3 gives the value A=3.
            option = argument.left(argument.indexOf(QLatin1Char('=')));
            value = argument.mid(option.size() + 1);
            hasValue = true;
        }
        if (option == QLatin1String("--filter") || option == QLatin1String("--sort") ||
            option == QLatin1String("--fields")) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    return usageError(QStringLiteral("%1 needs a value").arg(option), kUsage);
                // Takes the next argument whatever it looks like, even one that begins with a
                // dash, and moves the loop past it.
                value = arguments[++i];
            }
            if (option == QLatin1String("--filter")) {
                filter = value;
                hasFilter = true;
            } else if (option == QLatin1String("--sort")) {
                sort = value;
            } else {
                fields = value;
                hasFields = true;
            }
        } else if (argument == QLatin1String("--count")) {
            // Compared as a whole argument, so --count=5 does not match and is refused as unknown.
            count = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
        } else if (!file.isEmpty()) {
            return usageError(QStringLiteral("one table file only, not also '%1'").arg(argument), kUsage);
        } else if (argument.isEmpty()) {
            // An empty file variable means that no name has been seen yet, so an empty name cannot
            // be stored.
            return usageError(QStringLiteral("the table file name is empty"), kUsage);
        } else {
            file = argument;
        }
    }
    if (file.isEmpty())
        return usageError(QStringLiteral("the table file is missing"), kUsage);

    // Floats read with the decimal separator of the environment's locale.
    useLocaleDecimalSeparator();
    try {
        data::Table table;
        data::LoadTable(table, toPath(file));
        table.setSortFields(sort.toStdString());
        if (hasFilter) {
            // The text and the switch are separate settings; without --filter neither is touched.
            table.setFilter(filter.toStdString());
            table.setFiltered(true);
        }
        // Returns before the field names are looked at, so --fields has no effect together with
        // --count.
        if (count) {
            std::printf("%d\n", table.count());
            return Success;
        }
        // Stays without a value when --fields is absent, which viewColumns can tell from a list.
        std::optional<std::vector<std::string>> names;
        if (hasFields) {
            names.emplace();
            // Empty parts are kept and blanks trimmed: "A, ,B" gives three names, the middle one
            // empty.
            for (const QString& name : fields.split(QLatin1Char(',')))
                names->push_back(name.trimmed().toStdString());
        }
        // Built completely before writing, so a failure here prints no partial CSV.
        const std::string out = data::viewAsCsv(table, data::viewColumns(table, names));
        if (!writeStandardOutput(out))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

const Registration registration{{"query", kUsage, runQuery}};

} // namespace
