#pragma once

// Fixtures of the search tests: a few hand-made catalogue tables whose rows show every rule, and
// the small demo catalogue written as table files into a folder.

#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"
#include "tools/demo/democatalogue.h"

#include <QFile>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fixtures {

inline void loadCsv(kavrin::data::Table& table, std::string_view csv) {
    table.loadFromData(
        std::make_shared<const kavrin::data::TableData>(kavrin::data::readCsvTable(csv, "fixture")));
}

// Applications: two Brazilian manufacturers, Fiat (25) also in Europe, Chevrolet (13) also in the
// USA (market 5, no name), Ford (30) in South America; one row not developed (900125), one of the
// competitions market (900301). Years, axles, piece and track types, models and remarks vary.
inline constexpr std::string_view kApplications =
    "CodKavrin:int32,TipoPeca:int16,TipoPista:int16,MesFabrMin:int32,AnoFabrMin:int32,MesFabrMax:int32,"
    "AnoFabrMax:int32,Eixo:int16,Observacoes:text(50),CodModelo:float,CodMontadora:int32,Montadora:text(50),"
    "CodVeiculo:float,Veiculo:text(50),CodMercado:int32,Desenvolvida:int32,Modelo:text(50)\n"
    "900123,1,1,5,1999,,,1,Com ABS,1,25,Fiat,2337,Palio,2,1,1.0\n"
    "950123,1,2,,1999,,2003,3,,,25,Fiat,2338.5,Uno,2,6,\n"
    "900124,2,0,,,,,2,,2,25,Fiat,2337,Palio,2,1,1.6\n"
    "900125,1,1,,2001,,,1,,3,25,Fiat,2337,Palio,2,2,1.8\n"
    "900200,1,1,,2005,,,3,,4,13,Chevrolet,2350,Celta,2,1,Life\n"
    "900201,4,,,2001,,2006,2,,5,13,Chevrolet,2350,Celta,2,1,Spirit\n"
    "900123,1,1,,,3,2010,1,,6,25,Fiat,2339,Punto,3,1,1.4\n"
    "900300,3,2,,,,2012,1,,7,13,Chevrolet,2360,Camaro,5,1,SS\n"
    "900301,1,1,,2000,,,1,,8,13,Chevrolet,2361,Corsa,6,1,Wind\n"
    "900302,1,2,1,2000,,2005,3,Exceto Turbo,9,30,Ford,2370,Ka,1,1,1.0\n"
    "900303,2,0,,2000,6,2004,2,,10,30,Ford,2371,Fiesta,1,6,1.6\n"
    "900304,1,1,2,2001,7,2008,1,,11,30,Ford,2371,Fiesta,1,1,1.0\n"
    "900305,1,1,4,,,,0,,,30,Ford,2372,Focus,1,1,\n";

// Manufacturers, grouped by manufacturer: one row per maker, status, paint and market.
inline constexpr std::string_view kManufacturers =
    "CodMontadora:int32,Montadora:text(50),Desenvolvida:int32,Pintura:int32,CodMercado:int32\n"
    "13,Chevrolet,1,0,2\n"
    "13,Chevrolet,1,0,5\n"
    "25,Fiat,1,0,2\n"
    "25,Fiat,6,0,3\n"
    "30,Ford,1,0,1\n"
    "40,Lada,2,0,3\n"
    "41,Tata,1,0,6\n"
    "50,Seat,1,0,3\n";

// Vehicles: Palio twice for Fiat (codes 2337 in Brazil, 2340 in Europe), Uno with a fractional code.
inline constexpr std::string_view kVehicles =
    "CodVeiculo:float,Veiculo:text(50),CodMontadora:int32,Desenvolvida:int32,Pintura:int32,CodMercado:int32,"
    "CodKavrin:int32\n"
    "2340,Palio,25,1,0,3,900123\n"
    "2337,Palio,25,1,0,2,900123\n"
    "2338.5,Uno,25,6,0,2,950123\n"
    "2339,Punto,25,1,0,3,900123\n"
    "2341,Brava,25,2,0,2,900125\n"
    "2350,Celta,13,1,0,2,900200\n"
    "2360,Camaro,13,1,0,5,900300\n"
    "2361,Corsa,13,1,0,6,900301\n"
    "2370,Ka,30,1,0,1,900302\n";

// Codes: one row per part, status, paint and market, sorted by code by the data form.
inline constexpr std::string_view kCodes =
    "CodKavrin:int32,Desenvolvida:int32,Pintura:int32,CodMercado:int32\n"
    "900200,1,0,2\n"
    "900123,1,0,2\n"
    "900123,1,0,3\n"
    "900123,6,2,2\n"
    "950123,6,0,2\n"
    "900124,1,0,2\n"
    "900125,2,0,2\n"
    "900301,1,0,6\n"
    "900300,1,0,5\n";

inline constexpr std::string_view kOriginalNumbers =
    "CodigoOriginal:text(50),CodKavrin:int32,CodMontadora:int32,CodMercado:int32,Desenvolvida:int32,"
    "Pintura:int32\n"
    "7700ABC,900123,25,2,1,0\n"
    "46401-X,950123,25,2,6,0\n"
    "ZZ-9,,25,2,1,0\n"
    "51100,900124,25,2,2,0\n";

// Measures: one row per part and market.
inline constexpr std::string_view kMeasures =
    "CodKavrin:int32,TipoPeca:int16,Cubo:int16,TipoPista:int16,TH:float,THMin:float,Diam:float,DiamMax:float,"
    "DiamA:float,AltB:float,DiamC1:float,DiamC2:float,LargD:float,QtdeE:int16,Desenvolvida:int32,CodMercado:"
    "int32\n"
    "900123,1,1,1,18,16,,,240,40,60,55,,4,1,2\n"
    "900123,1,1,1,18,16,,,240,40,60,55,,4,1,3\n"
    "950123,1,2,2,22,20,,,256,45,65,,,5,6,2\n"
    "900200,1,2,1,22.5,20.5,,,236,38,58,,,5,1,2\n"
    "900124,2,1,0,,,228,229,230,60,57,50,40,4,1,2\n"
    "900201,4,2,0,,,200,201,210,55,57,,38,4,1,2\n"
    "900300,3,2,2,20,18,,,300,50,70,,,5,1,5\n"
    "900125,1,2,1,20,18,,,240,40,60,,,5,2,2\n"
    "900301,1,2,1,20,18,,,240,40,60,,,5,1,6\n"
    "900302,1,2,2,18.5,16.5,,,256,45,65,,,4,1,1\n";

inline void loadHandMadeTables(kavrin::data::CatalogueTables& tables) {
    loadCsv(tables.cdsStringGrid, kApplications);
    loadCsv(tables.cdsPesqVeiculoMontadora, kManufacturers);
    loadCsv(tables.cdsPesqVeiculoVeiculo, kVehicles);
    loadCsv(tables.cdsPesqCodKavrin, kCodes);
    loadCsv(tables.cdsPesqNumOriNumOriginal, kOriginalNumbers);
    loadCsv(tables.cdsGridMedida, kMeasures);
}

inline std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

// Writes the table files of the small demo catalogue into the folder.
inline void writeSmallDemoCatalogue(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const kavrin::demo::DemoTable& table :
         kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, kavrin::demo::Scale::Small)) {
        const std::string name(table.table->fileName);
        kavrin::data::writeTableFile(folder / name, kavrin::data::readCsvTable(table.csv, name, table.table));
    }
}

} // namespace fixtures
