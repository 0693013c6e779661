// Filter texts: any bytes either parse or fail with FilterError; a parsed filter evaluated over the
// columns agrees with the row-by-row evaluation on every row.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/error.h"
#include "kavrin/data/filter.h"

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string_view>

using namespace kavrin::data;

namespace {

// Parsed on the first call and kept for all later inputs. The rows mix empty cells, quoted empty
// text, spellings that differ only in case (FIAT, Fiat) and the limits of int32 and int16.
const TableData& rows() {
    static const TableData data = readCsvTable(
        "CodKavrin:int32,CodMercado:int32,Desenvolvida:int32,CodMontadora:int32,AnoFabrMin:int32,AnoFabrMax:"
        "int32,"
        "Eixo:int16,QtdeE:int16,TH:float,CodConcorrente:int32,Montadora:text(20),DataLancamento:datetime,"
        "DispVisExterna:bool,Observacoes:memo\n"
        "900001,2,1,13,2000,2006,1,5,22.5,75,FIAT,2001-05-01,true,x\n"
        "900002,2,6,13,2003,,3,4,18.5,8,Fiat,,false,\"\"\n"
        "0,0,2,,,-1,,,,,,,,\n"
        "-7,6,1,20,1990,1999,2,5,0.1,9,Ford,2010-01-01 10:30:00,true,\"a'b\"\n"
        "2147483647,-2147483648,6,-1,2005,2147483647,-32768,32767,-1e300,0,\"\",9999-12-31,false,\n",
        "fuzz");
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const TableData& data = rows();
    try {
        const Filter filter = Filter::parse(text, data.fields);
        // apply() narrows this list of row numbers in place, so it starts with all of them.
        std::vector<std::uint32_t> kept(data.rowCount);
        std::iota(kept.begin(), kept.end(), 0u);
        filter.apply(data, kept);
        // Steps through kept alongside the rows, which needs kept in ascending order. With kept =
        // {1, 3}, row 0 is out, row 1 is in and moves next to 1, row 2 is out and row 3 is in. A
        // row number out of order or repeated shows up as a disagreement.
        std::size_t next = 0;
        for (std::uint32_t row = 0; row < data.rowCount; ++row) {
            const bool inView = next < kept.size() && kept[next] == row;
            next += inView ? 1 : 0;
            if (filter.matches(data, row) != inView)
                std::abort();
        }
        (void)filter.describe();
    } catch (const FilterError&) {
    }
    // The same text against the applications table's fields, parse only.
    static const std::vector<FieldInfo> applications = schemaFields(tables::applications);
    // A try block of its own, so a text refused for the first table's fields is still parsed
    // against these.
    try {
        (void)Filter::parse(text, applications);
    } catch (const FilterError&) {
    }
    return 0;
}
