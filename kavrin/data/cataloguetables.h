#pragma once

#include "derivedindexes.h"
#include "table.h"

#include <filesystem>

namespace kavrin::data {

// The data form's fixed filter of the competitors table: the two competitors the maker never names.
inline constexpr char kCompetitorFilter[] = "CodConcorrente <> 75 and CodConcorrente <> 8";

// The in-memory tables the data form holds for the whole run. Construction applies their fixed
// settings (sort orders and the competitors' filter); LoadTables fills them.
struct CatalogueTables {
    CatalogueTables();

    Table cdsPesqVeiculoMontadora;  // manufacturer table
    Table cdsPesqVeiculoVeiculo;    // vehicle table
    Table cdsPesqFabrConcorrente;   // competitors table, sorted by name, two competitors filtered out
    Table cdsPesqFabrCodPeca;       // competitor equivalences, by equivalent code
    Table cdsPesqFabrCodPecaCombo;  // competitor equivalences, by competitor and product code
    Table cdsPesqNumOriMontadora;   // original-number manufacturer table, by name
    Table cdsPesqNumOriNumOriginal; // original-number table, by original number
    Table cdsPesqCodKavrin;         // code table, by product code
    Table cdsPesqMercado;           // market table
    Table cdsGridMedida;            // measures table, for the dimension search
    Table cdsStringGrid;            // applications table, for the results grid
    Table cdsRelMedida_RelMedSep;   // measures table, for the measures report

    // Indexes other layers build from these rows on first use and share (the cross reference);
    // LoadTables drops them, so none outlives a load.
    DerivedIndexes derived;
};

// Loads every table of the catalogue folder into its in-memory table, in the order above. Throws
// at the first table that fails (TableFileError for a file that cannot be read or is not valid;
// FilterError or TableError when a filter or sort order set on the table does not fit its
// fields); tables loaded before it keep their new rows, the failing one and those after it keep
// what they held.
void LoadTables(CatalogueTables& tables, const std::filesystem::path& folder);

} // namespace kavrin::data
