#pragma once

// A small cross-reference catalogue: codes, original numbers and competitors' numbers whose rows
// show every rule (normalising, kinds and their order, hidden competitors, parts out of the line),
// and measures for the nearest parts. The parts are those of the search fixtures' applications.

#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"
#include "searchfixtures.h"
#include "tools/demo/democatalogue.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace crossfixtures {

namespace tables = kavrin::data::tables;

// Codes: 900123 in two markets, the HP part 950123, 900125 not in the line, and 123 whose display
// code is that of 900123.
inline constexpr std::string_view kCodes = "123,1,0,2\n"
                                           "900123,1,0,2\n"
                                           "900123,1,0,3\n"
                                           "950123,6,0,2\n"
                                           "900124,1,0,2\n"
                                           "900125,2,0,2\n"
                                           "900200,1,0,2\n"
                                           "900300,1,0,5\n"
                                           "900301,1,0,6\n";

inline constexpr std::string_view kOriginalMakers = "25,Fiat,1,0,2\n"
                                                    "25,Fiat,6,0,3\n"
                                                    "13,Chevrolet,1,0,2\n"
                                                    "39,Citroën,1,0,3\n";

// "46401-X" and "4640 1X" normalise alike; "bd 0124" is also a Kavrin display code.
inline constexpr std::string_view kOriginalNumbers = "46401-X,900123,25,2,1,0\n"
                                                     "4640 1X,900200,13,2,6,0\n"
                                                     "51100,900125,25,2,2,0\n"
                                                     "5U0615301A,900124,39,3,1,0\n"
                                                     "ZZ-9,,25,2,1,0\n"
                                                     "bd 0124,900123,13,2,1,0\n";

// Visible: 1, 4, 6 and 7 (names that sort differently in byte order and in a collation). Hidden:
// 2 by its flag, 8 and 75 by the data form's fixed filter, 9 listed once visible and once not.
inline constexpr std::string_view kCompetitors = "1,Aldravex,true\n"
                                                 "2,Brunmoor,false\n"
                                                 "4,Zelvastro,true\n"
                                                 "6,Ébrion,true\n"
                                                 "7,alvenor,true\n"
                                                 "8,Eskarovo,true\n"
                                                 "9,Duplo,true\n"
                                                 "9,Duplo,false\n"
                                                 "75,Ombravik,true\n";

inline constexpr std::string_view kEquivalences = "0 986 400 773,1,900123,1,0\n"
                                                  "0986 400773,1,900123,1,0\n"
                                                  "0986400773,4,900200,1,0\n"
                                                  "0986-400-773,7,950123,6,0\n"
                                                  "0986400773,6,900124,1,0\n"
                                                  "BD-0124,4,900200,1,0\n"
                                                  "RD-12345,2,900123,1,0\n"
                                                  "77777,8,900123,1,0\n"
                                                  "FR 1234,75,900124,1,0\n"
                                                  "DUP-1,9,900123,1,0\n"
                                                  "TF0001,1,900125,2,0\n"
                                                  "TF0002,1,900300,1,0\n"
                                                  "TF0003,1,900301,1,0\n";

// Measures in stored field order: CodKavrin, Pintura, TipoPeca, Cubo, TipoPista, TH, THMin, Diam,
// DiamMax, DiamA, AltB, DiamC1, DiamC2, LargD, QtdeE, PesoUsinado, CodDesenho, QtdeF, Desenvolvida,
// CodMercado. For a disc of A 256 and TH 22: 900010 and 900019 exact (900019 has 4 holes),
// 900017 0.1 off after rounding 256.05 and 22.05 up, 900014 0.2 by its European row, 900011 and
// 900012 0.4 (900012 without holes); 900013 lacks TH, 900015 is out of the line, 900016 a drum,
// 900018 of the competitions market.
inline constexpr std::string_view kMeasures = "900010,0,1,2,2,22,20,,,256,45,65,,,5,9,1,,1,2\n"
                                              "900011,0,1,2,2,22.4,20.4,,,256.04,45,65,,,5,9,1,,1,2\n"
                                              "900012,0,1,2,1,22.4,20.4,,,255.6,45,65,,,,9,4,,1,2\n"
                                              "900013,0,1,2,2,,,,,257,45,65,,,5,9,1,,1,2\n"
                                              "900014,0,1,2,2,22,20,,,260,45,65,,,5,9,1,,1,2\n"
                                              "900014,0,1,2,2,22,20,,,256.2,45,65,,,5,9,1,,6,3\n"
                                              "900015,0,1,2,2,22,20,,,256,45,65,,,5,9,1,,2,2\n"
                                              "900016,0,2,2,0,,,228,229,256,60,57,,40,5,9,6,,1,2\n"
                                              "900017,0,3,1,2,22.05,20,,,256.05,45,65,60,,5,9,7,,1,4\n"
                                              "900018,0,1,2,2,22,20,,,256,45,65,,,5,9,1,,1,6\n"
                                              "900019,0,1,2,2,22,20,,,256,45,65,,,4,9,1,,1,5\n";

// The fixture's tables, each with its table file's header.
inline const std::pair<const kavrin::data::TableDef*, std::string_view> kTables[] = {
    {&tables::codes, kCodes},
    {&tables::originalManufacturers, kOriginalMakers},
    {&tables::originalNumbers, kOriginalNumbers},
    {&tables::competitors, kCompetitors},
    {&tables::competitorEquivalences, kEquivalences},
    {&tables::measures, kMeasures},
};

inline kavrin::data::TableData tableData(const kavrin::data::TableDef& def, std::string_view rows) {
    const std::string csv = kavrin::demo::csvHeader(def) + "\n" + std::string(rows);
    return kavrin::data::readCsvTable(csv, std::string(def.title), &def);
}

inline void load(kavrin::data::Table& table, const kavrin::data::TableDef& def, std::string_view rows) {
    table.loadFromData(std::make_shared<const kavrin::data::TableData>(tableData(def, rows)));
}

// The search fixtures' hand-made tables with the cross-reference tables above.
inline void loadTables(kavrin::data::CatalogueTables& t) {
    fixtures::loadHandMadeTables(t);
    load(t.cdsPesqCodKavrin, tables::codes, kCodes);
    load(t.cdsPesqNumOriMontadora, tables::originalManufacturers, kOriginalMakers);
    load(t.cdsPesqNumOriNumOriginal, tables::originalNumbers, kOriginalNumbers);
    load(t.cdsPesqFabrConcorrente, tables::competitors, kCompetitors);
    load(t.cdsPesqFabrCodPeca, tables::competitorEquivalences, kEquivalences);
    load(t.cdsPesqFabrCodPecaCombo, tables::competitorEquivalences, kEquivalences);
    load(t.cdsGridMedida, tables::measures, kMeasures);
}

// A catalogue folder: the small demo catalogue with the tables above in place of its own.
inline void writeCatalogue(const std::filesystem::path& folder) {
    fixtures::writeSmallDemoCatalogue(folder);
    for (const auto& [def, rows] : kTables)
        kavrin::data::writeTableFile(folder / std::string(def->fileName), tableData(*def, rows));
}

} // namespace crossfixtures
