#include "cataloguetables.h"

#include "catalogueschema.h"
#include "loadtable.h"
#include "pathtext.h"

#include <future>
#include <map>
#include <utility>

namespace kavrin::data {

CatalogueTables::CatalogueTables() {
    cdsPesqFabrConcorrente.setSortFields("NomeConcorrente");
    cdsPesqFabrConcorrente.setFilter(kCompetitorFilter);
    cdsPesqFabrConcorrente.setFiltered(true);
    cdsPesqFabrCodPeca.setSortFields("CodEquivalencia");
    cdsPesqNumOriMontadora.setSortFields("Montadora");
    cdsPesqNumOriNumOriginal.setSortFields("CodigoOriginal");
    cdsPesqCodKavrin.setSortFields("CodKavrin");
    cdsPesqFabrCodPecaCombo.setSortFields("CODCONCORRENTE;CODKAVRIN");
}

void LoadTables(CatalogueTables& tables, const std::filesystem::path& folder) {
    const std::pair<Table*, const TableDef*> order[] = {
        {&tables.cdsPesqVeiculoMontadora, &tables::manufacturers},
        {&tables.cdsPesqVeiculoVeiculo, &tables::vehicles},
        {&tables.cdsPesqFabrConcorrente, &tables::competitors},
        {&tables.cdsPesqFabrCodPeca, &tables::competitorEquivalences},
        {&tables.cdsPesqFabrCodPecaCombo, &tables::competitorEquivalences},
        {&tables.cdsPesqNumOriMontadora, &tables::originalManufacturers},
        {&tables.cdsPesqNumOriNumOriginal, &tables::originalNumbers},
        {&tables.cdsPesqCodKavrin, &tables::codes},
        {&tables.cdsPesqMercado, &tables::markets},
        {&tables.cdsGridMedida, &tables::measures},
        {&tables.cdsStringGrid, &tables::applications},
        {&tables.cdsRelMedida_RelMedSep, &tables::measures},
    };
    // The largest file (the applications) is read on a thread of its own meanwhile. Two tables
    // that load the same file share its rows, which no table ever changes. The tables take their
    // rows in the order above up to the first file that fails, whose fault then ends the load.
    const auto read = [&folder](const TableDef* def) {
        return readTableFile(folder / std::string(def->fileName));
    };
    std::future<std::shared_ptr<const TableData>> applications =
        std::async(std::launch::async, read, &tables::applications);
    std::map<const TableDef*, std::shared_ptr<const TableData>> data;
    tables.derived.clear();
    for (const auto& [table, def] : order) {
        std::shared_ptr<const TableData>& rows = data[def];
        if (!rows)
            rows = def == &tables::applications ? applications.get() : read(def);
        table->loadFromData(rows);
        table->setFileName(pathText(folder / std::string(def->fileName)));
    }
}

} // namespace kavrin::data
