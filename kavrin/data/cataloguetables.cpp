#include "cataloguetables.h"

#include "catalogueschema.h"
#include "loadtable.h"
#include "pathtext.h"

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
    // Two tables that load the same file share its rows, which no table ever changes.
    std::map<const TableDef*, std::shared_ptr<const TableData>> read;
    tables.derived.clear();
    for (const auto& [table, def] : order) {
        const std::filesystem::path path = folder / std::string(def->fileName);
        std::shared_ptr<const TableData>& data = read[def];
        if (!data)
            data = readTableFile(path);
        table->loadFromData(data);
        table->setFileName(pathText(path));
    }
}

} // namespace kavrin::data
