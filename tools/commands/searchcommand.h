#pragma once

#include "kavrin/search/searchlogic.h"

#include <QStringList>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace kavrin::data {
struct CatalogueTables;
}

// The search of kavrin-catalog search, for subcommands that run a search and go on with its
// results (kavrin-catalog report results).
namespace kavrin::tool {

// The measure boxes of the dimension panel as options (kavrin-catalog search and nearest).
struct MeasureOption {
    const char* option;
    search::MeasureBox box;
    const char* caption;
};
inline constexpr MeasureOption kMeasureOptions[] = {
    {"--th", search::MeasureBox::TH, "TH"},    {"--thmin", search::MeasureBox::THMin, "TH Min"},
    {"--diam", search::MeasureBox::Diam, "Ø"}, {"--diammax", search::MeasureBox::DiamMax, "Ø Max."},
    {"--a", search::MeasureBox::A, "A"},       {"--b", search::MeasureBox::B, "B"},
    {"--c1", search::MeasureBox::C1, "C"},     {"--c2", search::MeasureBox::C2, "second C"},
    {"--d", search::MeasureBox::D, "D"},       {"--e", search::MeasureBox::E, "E"},
};

// A choice among words, or its list position as a number.
inline std::optional<int> parseChoice(const QString& value,
                                      std::initializer_list<std::pair<const char*, int>> words) {
    for (const auto& [word, position] : words) {
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0 ||
            value == QString::number(position))
            return position;
    }
    return std::nullopt;
}

// The positional-word check of search and nearest: one catalogue folder, with a name.
inline std::optional<QString> checkOneCatalogueFolder(const QString& word, const QStringList& before) {
    if (!before.isEmpty())
        return QStringLiteral("one catalogue folder only, not also '%1'").arg(word);
    if (word.isEmpty())
        return QStringLiteral("the catalogue folder name is empty");
    return std::nullopt;
}

// The search as it ran: the loaded tables, the screen's logic after the search, the kind and
// inputs, the language number and the catalogue folder.
struct SearchRun {
    data::CatalogueTables& tables;
    search::SearchLogic& logic;
    search::SearchKind kind;
    const search::SearchInputs& inputs;
    int languageNumber;
    std::filesystem::path folder;
};
using SearchDone = std::function<int(const SearchRun& run)>;

// Parses the options of kavrin-catalog search (folder, --kind and the inputs), runs the search and
// calls done with it; returns its status, or the failure's status (usage 2, bad data 1) with its
// message printed. Errors of the data engine that done throws are reported as bad data.
int runSearchThen(const QStringList& arguments, const SearchDone& done);

} // namespace kavrin::tool
