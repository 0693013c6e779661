/*
 * Performs the search screen's opening steps on temporary table views that share the loaded rows,
 * then puts the code list, with the market clause it belongs to, in tables.derived.
 */
#include "firstfill.h"

#include "kavrin/data/cataloguetables.h"
#include "searchlogic.h"

#include <memory>

namespace kavrin::search {

void PrepareFirstFill(data::CatalogueTables& tables, int marketNumber) {
    data::CatalogueTables views;
    for (auto [loaded, view] : {std::pair{&tables.cdsPesqVeiculoMontadora, &views.cdsPesqVeiculoMontadora},
                                std::pair{&tables.cdsPesqCodKavrin, &views.cdsPesqCodKavrin},
                                std::pair{&tables.cdsStringGrid, &views.cdsStringGrid}}) {
        // A table that is not open leaves its view unloaded, and the steps below still run.
        if (loaded->isOpen())
            view->loadFromData(loaded->sharedData());
    }
    // The language only changes texts, never which columns are read.
    SearchLogic logic(views, 0);
    logic.SetUpMarkets(marketNumber);
    logic.FillManufacturerList();
    // Braces evaluate left to right, so the clause is read before the list is filled.
    auto codes =
        std::make_shared<PreparedCodeList>(PreparedCodeList{logic.MarketClause(), logic.FillCodeList()});
    logic.RunSearch(SearchKind::Clear);
    tables.derived.put<PreparedCodeList>(std::move(codes));
}

} // namespace kavrin::search
