#pragma once

#include "kavrin/search/searchlogic.h"

#include <QStringList>
#include <filesystem>
#include <functional>

namespace kavrin::data {
struct CatalogueTables;
}

// The search of kavrin-catalog search, for subcommands that run a search and go on with its
// results (kavrin-catalog report results).
namespace kavrin::tool {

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
