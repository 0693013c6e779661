// The data engine on the full demo catalogue, beside the same work in SQLite (an in-memory
// database holding the same rows), in the same run:
//   - loading the twelve tables of the data form, and the applications table alone against SQLite
//     copying that table from a database file into memory;
//   - the dimension search of a disc with no measure given, over the applications table: the market
//     clause, the developed filter and one alternative per matching measures row (parse, filter, sort);
//   - the vehicle search of the worked example (Brazil, manufacturer 13, all vehicles, 2005, front);
//   - the load followed by the first search, or by reading every column: a table read from a file
//     decodes each column on first use, so these show what the load leaves for later.
// Run: build-*/bin/bench_data   (the catalogue is generated into a temporary folder first)
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/columnmemory.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/tablefile.h"
#include "tools/demo/democatalogue.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

using namespace kavrin::data;
namespace fs = std::filesystem;

const std::string kAllMarkets = " (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2 or "
                                "CodMercado = 3 or CodMercado = 4 or CodMercado = 5)";
const std::string kBrazil = " (CodMercado = 0  or CodMercado = 2)";
const std::string kDeveloped = " AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ";
const std::string kGridOrder = "codMercado;Montadora;TipoPeca;Veiculo;CodModelo";
const char* const kSqlOrder = " ORDER BY CodMercado, Montadora, TipoPeca, Veiculo, CodModelo";

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "sqlite error"));
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql.substr(0, 200));
    }
}

// Copies a table into a SQLite database under the name t<file name>.
void copyToSqlite(sqlite3* db, const TableDef& def, const TableData& data) {
    const std::string name = "t" + std::string(def.fileName);
    std::string create = "CREATE TABLE " + name + " (";
    std::string insert = "INSERT INTO " + name + " VALUES (";
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
        const FieldType type = data.fields[i].type;
        create += (i ? ", " : "") + data.fields[i].name +
                  (type == FieldType::Float ? " REAL"
                   : isTextType(type)       ? " TEXT"
                                            : " INTEGER");
        insert += i ? ", ?" : "?";
    }
    exec(db, create + ")");
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr), db, "prepare insert");
    exec(db, "BEGIN");
    for (std::uint32_t r = 0; r < data.rowCount; ++r) {
        for (std::size_t i = 0; i < data.fields.size(); ++i) {
            const Column& c = data.columns[i];
            const int at = int(i) + 1;
            if (c.isNull(r)) {
                sqlite3_bind_null(statement, at);
                continue;
            }
            switch (data.fields[i].type) {
            case FieldType::Float:
                sqlite3_bind_double(statement, at, c.floats[r]);
                break;
            case FieldType::DateTime:
                sqlite3_bind_int64(statement, at, c.times[r]);
                break;
            case FieldType::Text:
            case FieldType::Memo: {
                const std::string_view text = c.text(r);
                sqlite3_bind_text(statement, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_int64(statement, at, c.ints[r]);
                break;
            }
        }
        check(sqlite3_step(statement), db, "insert");
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    exec(db, "COMMIT");
}

// The catalogue, generated once: table files in a temporary folder, the same rows in SQLite.
struct Catalogue {
    fs::path folder;
    fs::path applicationsFile;
    fs::path sqliteFile; // a database file holding the applications table
    sqlite3* db = nullptr;
    std::string dimensionFilter;
    std::string dimensionCodes; // the same alternatives as a list for SQLite's IN
    std::size_t alternatives = 0;
    std::string vehicleFilter;

    Catalogue() {
        folder = fs::temp_directory_path() / ("kavrin-bench-data-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
        sqliteFile = folder / "applications.sqlite";
        check(sqlite3_open(":memory:", &db), db, "open");
        sqlite3* disk = nullptr;
        fs::remove(sqliteFile);
        check(sqlite3_open(sqliteFile.string().c_str(), &disk), disk, "open file");
        for (const kavrin::demo::DemoTable& table :
             kavrin::demo::generateDemoCatalogue(kavrin::demo::kDefaultDemoSeed, kavrin::demo::Scale::Full)) {
            const TableData data = readCsvTable(table.csv, std::string(table.table->fileName), table.table);
            writeTableFile(folder / std::string(table.table->fileName), data);
            copyToSqlite(db, *table.table, data);
            if (table.table == &tables::applications)
                copyToSqlite(disk, *table.table, data);
        }
        sqlite3_close(disk);
        applicationsFile = folder / std::string(tables::applications.fileName);

        // The dimension search of a disc with no measure, all markets checked: the measures rows of
        // the checked markets and the developed states, discs (types 1 or 3), in stored order.
        Table measures;
        LoadTable(measures, folder / std::string(tables::measures.fileName));
        measures.setFilter(kAllMarkets + kDeveloped + " AND (TIPOPECA = 1 OR TIPOPECA = 3)");
        measures.setFiltered(true);
        dimensionFilter = kAllMarkets + kDeveloped + " AND (CodKavrin = 0 ";
        dimensionCodes = "0";
        for (measures.first(); !measures.eof(); measures.next()) {
            const std::string code = measures.text("CodKavrin");
            dimensionFilter += " OR CodKavrin = " + code;
            dimensionCodes += "," + code;
            ++alternatives;
        }
        dimensionFilter += ") ";
        vehicleFilter =
            kBrazil + kDeveloped +
            " AND CODMONTADORA = 13 AND ANOFABRMIN <= 2005 AND (AnoFabrMax >= 2005 OR AnoFabrMax IS NULL)"
            " AND (EIXO = 1 OR EIXO = 3)";
    }

    ~Catalogue() {
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

std::string applicationsTable() {
    return "t" + std::string(tables::applications.fileName);
}

// Loading ------------------------------------------------------------------------------------

// The memory handed out: the heap's small blocks and mapped ones, and the columns' large blocks.
double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + kavrin::data::columnmemory::largeBlockBytes()) / 1e6;
}

// Loads the tables in every iteration, then does `afterLoad` with them; heap_MB is what the load
// and `afterLoad` left held.
template <typename AfterLoad> void loadTablesThen(benchmark::State& state, AfterLoad afterLoad) {
    const Catalogue& c = catalogue();
    double held = 0;
    for (auto _ : state) {
        const double before = heapMegabytes();
        CatalogueTables tables;
        LoadTables(tables, c.folder);
        afterLoad(tables);
        held = heapMegabytes() - before;
    }
    state.counters["heap_MB"] = held;
}

void BM_LoadTables(benchmark::State& state) {
    loadTablesThen(state,
                   [](CatalogueTables& tables) { benchmark::DoNotOptimize(tables.cdsStringGrid.count()); });
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond)->MinTime(2);

// The load, then every column of every table read once: all that the load leaves for later.
void BM_LoadTablesDecodeAll(benchmark::State& state) {
    loadTablesThen(state, [](CatalogueTables& tables) {
        for (const Table* table :
             {&tables.cdsPesqVeiculoMontadora, &tables.cdsPesqVeiculoVeiculo, &tables.cdsPesqFabrConcorrente,
              &tables.cdsPesqFabrCodPeca, &tables.cdsPesqNumOriMontadora, &tables.cdsPesqNumOriNumOriginal,
              &tables.cdsPesqCodKavrin, &tables.cdsPesqMercado, &tables.cdsGridMedida,
              &tables.cdsStringGrid}) {
            const TableData& data = *table->data();
            for (std::size_t i = 0; i < data.columns.size(); ++i)
                benchmark::DoNotOptimize(data.columns[i].nulls.size());
        }
    });
}
BENCHMARK(BM_LoadTablesDecodeAll)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LoadApplications(benchmark::State& state) {
    const Catalogue& c = catalogue();
    Table table;
    for (auto _ : state) {
        LoadTable(table, c.applicationsFile);
        benchmark::DoNotOptimize(table.count());
    }
    state.counters["rows"] = double(table.count());
}
BENCHMARK(BM_LoadApplications)->Unit(benchmark::kMillisecond)->MinTime(2);

// SQLite copying the applications table from its database file into an in-memory database.
void BM_SqliteCopyApplications(benchmark::State& state) {
    const Catalogue& c = catalogue();
    const std::string name = applicationsTable();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        check(sqlite3_open(":memory:", &db), db, "open");
        exec(db, "ATTACH DATABASE '" + c.sqliteFile.string() + "' AS disk");
        exec(db, "CREATE TABLE " + name + " AS SELECT * FROM disk." + name);
        exec(db, "DETACH DATABASE disk");
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SqliteCopyApplications)->Unit(benchmark::kMillisecond)->MinTime(2);

// Searches -----------------------------------------------------------------------------------

// Filter off, text set, sort order set, filter on, then the view: parse, filter and sort.
void runSearch(Table& table, const std::string& filter) {
    table.setFiltered(false);
    table.setFilter(filter);
    table.setSortFields(kGridOrder);
    table.setFiltered(true);
    benchmark::DoNotOptimize(table.count());
}

void BM_DimensionSearch(benchmark::State& state) {
    const Catalogue& c = catalogue();
    Table table;
    LoadTable(table, c.applicationsFile);
    runSearch(table, c.dimensionFilter); // the first sort by these fields ranks their values once
    for (auto _ : state)
        runSearch(table, c.dimensionFilter);
    state.counters["alternatives"] = double(c.alternatives);
    state.counters["rows"] = double(table.count());
    state.counters["filter_bytes"] = double(c.dimensionFilter.size());
}
BENCHMARK(BM_DimensionSearch)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The first search after a load, which also ranks the values of the sort fields.
void BM_DimensionSearchFirstAfterLoad(benchmark::State& state) {
    const Catalogue& c = catalogue();
    const auto data = readTableFile(c.applicationsFile);
    for (auto _ : state) {
        state.PauseTiming();
        Table table;
        table.loadFromData(data);
        state.ResumeTiming();
        runSearch(table, c.dimensionFilter);
    }
}
BENCHMARK(BM_DimensionSearchFirstAfterLoad)->Unit(benchmark::kMicrosecond)->MinTime(2);

// SQLite on the same rows: its expression depth stops at 1000, so the alternatives go as IN lists.
void sqliteSearch(benchmark::State& state, const std::string& sql) {
    sqlite3* db = catalogue().db;
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        check(sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr), db, "prepare");
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    state.counters["rows"] = double(rows);
}

void BM_SqliteDimensionSearch(benchmark::State& state) {
    const Catalogue& c = catalogue();
    sqliteSearch(state,
                 "SELECT rowid FROM " + applicationsTable() +
                     " WHERE CodMercado IN (0,0,1,2,3,4,5) AND Desenvolvida IN (1,6) AND CodKavrin IN (" +
                     c.dimensionCodes + ")" + kSqlOrder);
}
BENCHMARK(BM_SqliteDimensionSearch)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_VehicleSearch(benchmark::State& state) {
    const Catalogue& c = catalogue();
    Table table;
    LoadTable(table, c.applicationsFile);
    runSearch(table, c.vehicleFilter);
    for (auto _ : state)
        runSearch(table, c.vehicleFilter);
    state.counters["rows"] = double(table.count());
}
BENCHMARK(BM_VehicleSearch)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The load and the first search of the results grid, as at start: the columns the search reads
// are decoded on the way.
void loadThenSearch(benchmark::State& state, const std::string& filter) {
    loadTablesThen(state, [&filter](CatalogueTables& tables) { runSearch(tables.cdsStringGrid, filter); });
}

void BM_LoadTablesThenVehicleSearch(benchmark::State& state) {
    loadThenSearch(state, catalogue().vehicleFilter);
}
BENCHMARK(BM_LoadTablesThenVehicleSearch)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LoadTablesThenDimensionSearch(benchmark::State& state) {
    loadThenSearch(state, catalogue().dimensionFilter);
}
BENCHMARK(BM_LoadTablesThenDimensionSearch)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SqliteVehicleSearch(benchmark::State& state) {
    sqliteSearch(
        state,
        "SELECT rowid FROM " + applicationsTable() +
            " WHERE (CodMercado = 0 OR CodMercado = 2) AND (Desenvolvida = 1 OR Desenvolvida = 6)"
            " AND CodMontadora = 13 AND AnoFabrMin <= 2005 AND (AnoFabrMax >= 2005 OR AnoFabrMax IS NULL)"
            " AND (Eixo = 1 OR Eixo = 3)" +
            std::string(kSqlOrder));
}
BENCHMARK(BM_SqliteVehicleSearch)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
