/*
 * Fixes the layout of the catalogue's table files as constant data. Small builder functions turn a
 * name into a FieldDef, arrays of these list the fields per table, and each TableDef joins one
 * array to a file name and a title. A TableDef holds only views into the arrays and string
 * literals, so these must live as long as the program. allTables gathers the definitions by
 * address, and findTable searches that list for a file name. Everything can be built at compile
 * time, so no start-up order matters to callers.
 */
#include "catalogueschema.h"

#include <array>

namespace kavrin::data {

namespace {

// The builders are constexpr so that the field arrays below can be constants. FieldDef keeps a
// view of the name, not a copy, so pass a string literal; a temporary string would leave the view
// dangling.
constexpr FieldDef i16(std::string_view name) {
    return {name, FieldType::Int16};
}
// The 0 is the width, unused outside text fields; it is spelt out only because required comes
// after it in FieldDef. With the default, the field may be blank.
constexpr FieldDef i32(std::string_view name, bool required = false) {
    return {name, FieldType::Int32, 0, required};
}
constexpr FieldDef flt(std::string_view name) {
    return {name, FieldType::Float};
}
// The one builder that sets a width: each text field gets the same limit of 50 characters.
constexpr FieldDef txt(std::string_view name) {
    return {name, FieldType::Text, kTextWidth};
}
constexpr FieldDef bln(std::string_view name) {
    return {name, FieldType::Bool};
}
constexpr FieldDef dtm(std::string_view name) {
    return {name, FieldType::DateTime};
}
// Unlike txt, a memo gets no character limit here: its width stays 0.
constexpr FieldDef memo(std::string_view name) {
    return {name, FieldType::Memo};
}

// The array's element type and length are deduced from the list, here two FieldDefs, so adding a
// field needs no count changed.
constexpr std::array kMarkets{i32("CodMercado"), txt("DescMercado")};

constexpr std::array kManufacturers{i32("CodMontadora"), txt("Montadora"), i32("Desenvolvida"),
                                    i32("Pintura"), i32("CodMercado")};

// CodVeiculo is a Float although the other codes here are Int32; kApplications declares it the
// same way, so change both together.
constexpr std::array kVehicles{flt("CodVeiculo"), txt("Veiculo"),    i32("CodMontadora"), i32("Desenvolvida"),
                               i32("Pintura"),    i32("CodMercado"), i32("CodKavrin")};

// Each row carries the manufacturer's and the vehicle's name beside their codes, so both can be
// shown without a lookup in the other tables.
constexpr std::array kApplications{
    i32("CodKavrin"),      i32("Pintura"),       flt("DiamA"),       flt("AltB"),       flt("DiamC1"),
    flt("DiamC2"),         flt("LargD"),         i16("QtdeE"),       i16("QtdeF"),      flt("TH"),
    flt("THMin"),          flt("Diam"),          flt("DiamMax"),     i16("TipoPista"),  i16("TipoPeca"),
    dtm("DataLancamento"), flt("PrecoNacional"), i32("MesFabrMin"),  i32("AnoFabrMin"), i32("MesFabrMax"),
    i32("AnoFabrMax"),     i16("Eixo"),          txt("Observacoes"), flt("CodModelo"),  i32("CodMontadora"),
    txt("Montadora"),      flt("CodVeiculo"),    txt("Veiculo"),     i32("CodMercado"), i32("Desenvolvida"),
    txt("Modelo")};

// LoadTables fills two in-memory tables from this layout, the dimension search and the measures
// report, so a change here reaches both.
constexpr std::array kMeasures{i32("CodKavrin"),  i32("Pintura"), i16("TipoPeca"),     i16("Cubo"),
                               i16("TipoPista"),  flt("TH"),      flt("THMin"),        flt("Diam"),
                               flt("DiamMax"),    flt("DiamA"),   flt("AltB"),         flt("DiamC1"),
                               flt("DiamC2"),     flt("LargD"),   i16("QtdeE"),        flt("PesoUsinado"),
                               i16("CodDesenho"), i16("QtdeF"),   i32("Desenvolvida"), i32("CodMercado")};

// Holds the fields of kMeasures with a memo in place of CodMercado, but in another order:
// PesoUsinado is third here and sixteenth there, so positions cannot be carried over. Qtdef and
// thMin also differ in letter case from QtdeF and THMin, which an exact comparison of names would
// tell apart.
constexpr std::array kTechnical{
    i32("CodKavrin"),  i32("Pintura"),   flt("PesoUsinado"),  i16("TipoPeca"),
    i16("Cubo"),       i16("TipoPista"), flt("DiamA"),        flt("AltB"),
    i16("CodDesenho"), flt("DiamC1"),    flt("DiamC2"),       flt("LargD"),
    i16("QtdeE"),      i16("Qtdef"),     flt("TH"),           flt("thMin"),
    flt("Diam"),       flt("DiamMax"),   i32("Desenvolvida"), memo("ComponentesAgregadosCatalogo")};

constexpr std::array kCodes{i32("CodKavrin"), i32("Desenvolvida"), i32("Pintura"), i32("CodMercado")};

constexpr std::array kOriginalManufacturers{i32("CodMontadora"), txt("Montadora"), i32("Desenvolvida"),
                                            i32("Pintura"), i32("CodMercado")};

// The original number is text, so letters and leading zeros survive: "007" and "7" stay different
// values.
constexpr std::array kOriginalNumbers{txt("CodigoOriginal"), i32("CodKavrin"),    i32("CodMontadora"),
                                      i32("CodMercado"),     i32("Desenvolvida"), i32("Pintura")};

// The CatalogueTables constructor sorts by NomeConcorrente and filters on CodConcorrente, naming
// both in strings the compiler cannot check; rename a field here and those must follow.
constexpr std::array kCompetitors{i32("CodConcorrente"), txt("NomeConcorrente"), bln("DispVisExterna")};

constexpr std::array kCompetitorEquivalences{txt("CodEquivalencia"), i32("CodConcorrente"), i32("CodKavrin"),
                                             i32("Desenvolvida"), i32("Pintura")};

// The five fields of kManufacturers in the same order, followed by the product code, spelt with a
// small c here.
constexpr std::array kManufacturersByCode{i32("CodMontadora"), txt("Montadora"),  i32("Desenvolvida"),
                                          i32("Pintura"),      i32("CodMercado"), i32("codKavrin")};

constexpr std::array kPrices{i32("CodKavrin"), i32("Pintura"), txt("CodEquivalencia"), flt("PrecoNacional")};

// The two quantities marked true are the only required fields in the schema.
constexpr std::array kPackaging{i16("QtdePecaPorEmbalagem"), i32("QtdeMinima", true), i32("QtdeMax", true),
                                flt("PesoTotaldoPallet"), i32("CodKavrin")};

// Names the competitor without its CodConcorrente, so a row can be tied to kCompetitors only by
// name.
constexpr std::array kCompetitorCodes{txt("NomeConcorrente"), txt("CodEquivalencia"), i32("CodKavrin")};

constexpr std::array kOriginalCodesByMarket{txt("Montadora"), txt("CodigoOriginal"), i32("CodKavrin"),
                                            i32("CodMercado")};

constexpr std::array kOriginalCodesByManufacturer{
    i32("CodKavrin"),  i32("Pintura"),        i32("CodMontadora"), txt("Montadora"),
    i32("CodMercado"), txt("CodigoOriginal"), i32("desenvolvida")};

// Extends kCompetitorEquivalences with the competitor's name and the market, in a different order.
constexpr std::array kCompetitorEquivalencesByMarket{
    i32("CodKavrin"),       i32("Pintura"),      i32("CodConcorrente"), txt("NomeConcorrente"),
    txt("CodEquivalencia"), i32("Desenvolvida"), i32("CodMercado")};

} // namespace

namespace tables {
// The header's extern declarations give these constants external linkage. LoadTables uses their
// addresses as map keys to share rows between tables, so refer to these objects and do not copy
// them: a copy would count as another file. File name and title have the same type, so swapping
// them would still compile.
const TableDef markets{"12e65194e6f33f98a8ffc09411cdd3bf", "market table", kMarkets};
const TableDef manufacturers{"72e480558308e4b1c3db175b79c5cc80", "manufacturer table", kManufacturers};
const TableDef vehicles{"49d31e01bd916e82803a4bad79cb84d5", "vehicle table", kVehicles};
const TableDef applications{"8eb5a853d124022269c09d74266cc5cd", "applications table", kApplications};
const TableDef measures{"b40cd9d80856b149a921302eef07e0e1", "measures table", kMeasures};
const TableDef technical{"1f28492e09e367c0572e75f8456ce65f", "technical table", kTechnical};
const TableDef codes{"64e8f804c2515f7c24eb27d0ab0550cc", "code table", kCodes};
const TableDef originalManufacturers{"9c5926653f97613ef629b1f18d6a21ed", "original-number manufacturer table",
                                     kOriginalManufacturers};
const TableDef originalNumbers{"482fb345954e01587a991bdedeb7d596", "original-number table", kOriginalNumbers};
const TableDef competitors{"bd92ca1c745b8a76ff07205c9f05e707", "competitors table", kCompetitors};
const TableDef competitorEquivalences{"d791a759b2d80a0eb234f766921fdbbb", "competitor equivalences table",
                                      kCompetitorEquivalences};
const TableDef manufacturersByCode{"d18d4ae80f1102623c8119e7fde3015e", "manufacturers by code table",
                                   kManufacturersByCode};
const TableDef prices{"8c9e35bc0c0fe8e676b1658d72bebb11", "price table", kPrices};
const TableDef packaging{"1511814a273cf05c0e094e4f9808d941", "packaging table", kPackaging};
const TableDef competitorCodes{"c05f66816a635649c47e306948e6d980", "competitor codes table",
                               kCompetitorCodes};
const TableDef originalCodesByMarket{"76a874bdb3205314919d0a3d13cab65d", "original codes by market table",
                                     kOriginalCodesByMarket};
const TableDef originalCodesByManufacturer{
    "b7bea8c474f8d94e99e0654405eb83a1", "original codes by manufacturer table", kOriginalCodesByManufacturer};
const TableDef competitorEquivalencesByMarket{"79c1f329d68b4838d3e17d1ce51bf231",
                                              "competitor equivalences by market table",
                                              kCompetitorEquivalencesByMarket};
} // namespace tables

// The array is static, so the returned span stays valid after the call. Keep the 18 in step with
// the list: a longer list does not compile, but a shorter one leaves null pointers at the end,
// which findTable would dereference.
std::span<const TableDef* const> allTables() {
    static constexpr std::array<const TableDef*, 18> kAll{&tables::markets,
                                                          &tables::manufacturers,
                                                          &tables::vehicles,
                                                          &tables::applications,
                                                          &tables::measures,
                                                          &tables::technical,
                                                          &tables::codes,
                                                          &tables::originalManufacturers,
                                                          &tables::originalNumbers,
                                                          &tables::competitors,
                                                          &tables::competitorEquivalences,
                                                          &tables::manufacturersByCode,
                                                          &tables::prices,
                                                          &tables::packaging,
                                                          &tables::competitorCodes,
                                                          &tables::originalCodesByMarket,
                                                          &tables::originalCodesByManufacturer,
                                                          &tables::competitorEquivalencesByMarket};
    return kAll;
}

// Compares each name in turn, exactly and with letter case, so upper-case digits, a folder or an
// extension prevent a match. The result points at a constant of this schema, which the caller must
// not delete.
const TableDef* findTable(std::string_view fileName) {
    for (const TableDef* table : allTables()) {
        if (table->fileName == fileName)
            return table;
    }
    // Reached for any unknown name, an empty one included, so callers must check before using the
    // result.
    return nullptr;
}

} // namespace kavrin::data
