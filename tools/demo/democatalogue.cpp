/*
 * Generates a made-up brake-parts catalogue as a set of CSV tables, with the same seed and scale
 * leading to the same draws. The generator first builds makers, families, vehicles, parts and rows
 * in memory, linked by vector indexes, and turns indexes into codes when it writes the tables. Its
 * steps run in one fixed order because each reads what the earlier ones filled and most of them
 * draw from one shared random stream. Row counts are steered while drawing and many are checked on
 * output; draws that cannot reach them restart from a derived seed. The last function stores the
 * tables through temporary files.
 */
#include "democatalogue.h"

#include "csvwriter.h"
#include "kavrin/data/pathtext.h"
#include "makers.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_set>

namespace kavrin::demo {

namespace {

namespace tables = data::tables;

// ---------------------------------------------------------------------------------------------
// Sizes

// How many rows each table gets, and the few sizes the generator steers by. The lookup tables are
// derived from the applications, so their counts are met by construction and checked at the end.
struct Profile {
    // The sizes depend on one another. Vehicle rows must be at least the manufacturer-by-code
    // rows, application rows at least the vehicle rows, and original numbers at least their
    // manufacturer rows, since each step starts from the earlier set and adds to it.
    int manufacturerRows;           // distinct maker, status, paint and market of the vehicle rows
    // A soft limit: chooseFamilies goes past it when no unused combination is left within the
    // existing families.
    int familyMax;                  // most maker, status and paint combinations (each needs a part)
    // A target, not an exact count: makeVehicles shares it out by maker weight with rounding, and
    // gives a maker at least as many vehicles as it has markets.
    int vehicles;                   // vehicles drawn in all
    int vehicleRows;                // vehicle, part and market
    int applicationRows;            // vehicle row and model
    int parts;                      // technical table
    int codeRows;                   // part and market
    int measureDuplicates;          // measures rows beyond one per part and market
    int originalManufacturerRows;   // distinct maker, status, paint and market of the original numbers
    int originalRows;               // original number, part, maker and market
    // Must not exceed the size of kCompetitors, as the first entries of that array are taken by
    // index.
    int competitors;                // competitors that equivalences name
    int equivalenceRows;            // competitor and part
    int manufacturerByCodeRows;     // distinct maker, part and market of the vehicle rows
    int priceExtraRows;             // price rows beyond one per equivalence
    int originalByMarketExtraRows;  // original codes by market rows beyond the original numbers
    int originalByManufacturerRows; // an extract of the original numbers
    // Makers of this scale, with the markets they take part in ("" keeps the maker's own).
    std::vector<std::pair<std::string_view, std::string_view>> makers;
};

Profile fullProfile() {
    // These sizes were chosen to fit together. For example, 6355 part and market pairs come first,
    // so 9031 - 6355 = 2676 rows are left for parts shared within industrial groups.
    Profile p{.manufacturerRows = 1028,
              .familyMax = 420,
              .vehicles = 3400,
              .vehicleRows = 19506,
              .applicationRows = 45163,
              .parts = 1938,
              .codeRows = 6355,
              .measureDuplicates = 1,
              .originalManufacturerRows = 237,
              .originalRows = 4317,
              .competitors = 26,
              .equivalenceRows = 33925,
              .manufacturerByCodeRows = 9031,
              .priceExtraRows = 104,
              .originalByMarketExtraRows = 28,
              .originalByManufacturerRows = 2530,
              .makers = {}};
    // An empty market text makes setUpMakers fall back to the markets of the maker's own
    // specification.
    for (const MakerSpec& maker : allMakers())
        p.makers.emplace_back(maker.name, "");
    return p;
}

// Eight makers, most in fewer markets than they really are, so that a few hundred rows still give
// every kind of row and key.
Profile smallProfile() {
    // The eight makers have 2 + 3 + 1 + 2 + 2 + 2 + 2 + 3 = 17 market digits, so chooseFamilies
    // starts with 17 combinations and draws 7 more to reach 24. Even if all 7 opened a family
    // there would be 15 of them, within the 18 parts.
    return Profile{.manufacturerRows = 24,
                   .familyMax = 13,
                   .vehicles = 40,
                   .vehicleRows = 60,
                   .applicationRows = 120,
                   .parts = 18,
                   .codeRows = 30,
                   .measureDuplicates = 1,
                   .originalManufacturerRows = 12,
                   .originalRows = 24,
                   .competitors = 6,
                   .equivalenceRows = 60,
                   .manufacturerByCodeRows = 36,
                   .priceExtraRows = 3,
                   .originalByMarketExtraRows = 2,
                   .originalByManufacturerRows = 12,
                   .makers = {{"Audi", "23"},
                              {"Chevrolet", "125"},
                              {"Citroën", "3"},
                              {"Fiat", "24"},
                              {"Ford", "45"},
                              {"Peugeot", "13"},
                              {"Toyota", "24"},
                              {"Volkswagen", "236"}}};
}

// ---------------------------------------------------------------------------------------------
// Codes and fixed texts

constexpr int kMarketCount = 6;
constexpr std::array<std::string_view, kMarketCount> kMarketNames{"América do Sul", "Brasil", "Europa",
                                                                  "México",         "USA",    "Competições"};

using Mask = std::uint8_t; // bit m set: market m (1 to 6)

// The mask is widened first because std::popcount takes unsigned integer types and counts the set
// bits directly.
int countMarkets(Mask mask) {
    return std::popcount(unsigned(mask));
}

// Markets come out in ascending order. makeVehicles relies on this when it looks at the last
// element to see whether market 6 is present.
std::vector<int> marketsOf(Mask mask) {
    std::vector<int> markets;
    for (int m = 1; m <= kMarketCount; ++m) {
        if (mask & (1u << m))
            markets.push_back(m);
    }
    return markets;
}

// Market 1 gives 2 and market 6 gives 64; bit 0 stays unused, so market numbers serve as shifts
// without an offset. A market above 7 would no longer fit the eight bits.
Mask bit(int market) {
    return Mask(1u << market);
}

// Development status and paint: (1, 0) is a developed, unpainted part, the bulk of the catalogue.
struct StatusPaint {
    int status;
    int paint;
    // Zero for the first entry has no effect on the draw, since chooseFamilies gives that
    // combination to the makers outright and draws from entry 1 on.
    unsigned comboWeight;  // how often a maker has this combination in a further market
    unsigned partWeight;   // how many parts such a combination gets
    unsigned numberWeight; // how often its original numbers are listed
};
// The position matters: families store an index into this array, and index 0 must stay the
// developed, unpainted combination, which chooseFamilies and makeOriginalNumbers address as 0.
constexpr std::array<StatusPaint, 15> kStatusPaints{{
    {1, 0, 0, 100, 30},
    {6, 0, 30, 30, 15},
    {1, 2, 25, 25, 10},
    {1, 1, 15, 12, 8},
    {6, 2, 10, 8, 5},
    {6, 1, 5, 4, 3},
    {2, 0, 12, 10, 1},
    {3, 0, 10, 8, 1},
    {4, 0, 10, 8, 1},
    {2, 2, 3, 2, 1},
    {3, 2, 3, 2, 1},
    {4, 2, 3, 2, 1},
    {2, 1, 2, 1, 1},
    {3, 1, 2, 1, 1},
    {4, 1, 2, 1, 1},
}};

// Statuses 1 and 6 count as part of the line; makeEquivalences gives such parts more competitor
// numbers than the others.
bool developed(int status) {
    return status == 1 || status == 6;
}

// Competitors named by the equivalences, with invented names of no real company or brand. A
// pattern writes digits for '#'. A few may not be named (DispVisExterna false); 8 and 75 are named
// in the table, but the data form's fixed filter hides them.
struct Competitor {
    // The code is what the tables show; inside the generator a competitor is its index in
    // kCompetitors.
    int code;
    std::string_view pattern;
    std::string_view name;
    bool visible;
};
// A smaller profile takes the first entries, so six competitors are codes 1, 2, 3, 5, 8 and 11.
// Each pattern has at least four '#', which is what the running numbers of makeEquivalences need
// to stay distinct.
constexpr std::array<Competitor, 26> kCompetitors{{
    {1, "DF####", "Aldravex", true},
    {2, "09.####.##", "Brunmoor Bremsen", true},
    {3, "0 986 4## ###", "Corvanta", true},
    {5, "RD-#####", "Dellquist Parts", false},
    {8, "#####", "Eskarovo", true},
    {11, "HF ####", "Fennolt Freios", true},
    {12, "DDF####", "Galtrane", true},
    {14, "######", "Hovmarsk", true},
    {17, "TF####", "Istravel Discos", true},
    {21, "24.01##-####.1", "Kestrovar", true},
    {23, "600.####.20", "Lumbrecht Teile", true},
    {26, "BG####", "Morvanti Freni", true},
    {30, "08.####.1#", "Nortaxa", false},
    {31, "DI-####", "Ostrellon", true},
    {34, "MDC####", "Pravenko", true},
    {38, "F ####", "Quillmar Frenos", true},
    {41, "562####J", "Rastevo", true},
    {45, "####.10", "Solvarra", true},
    {47, "KD####", "Trevaxis", true},
    {52, "TB-#####", "Ulmbrandt", true},
    {56, "D####", "Velkoria", true},
    {60, "PF ####", "Wendrocci", true},
    {63, "####C", "Xandrell", false},
    {68, "NF-####", "Yarrowbeck", true},
    {71, "RS####", "Zelvastro", true},
    {75, "FR ####", "Ombravik", true},
}};

// Application remarks, as the maker's staff wrote them; the second list only for utility
// vehicles, vans and trucks.
constexpr std::array<std::string_view, 28> kRemarks{
    "Com ABS",
    "Sem ABS",
    "Exceto ABS",
    "Com freio a disco traseiro",
    "Com freio a tambor traseiro",
    "Pinça Teves",
    "Pinça Varga",
    "Pinça Bosch",
    "Pinça Girling",
    "Pinça TRW",
    "Com sensor de desgaste",
    "Roda aro 13\"",
    "Roda aro 14\"",
    "Roda aro 15\"",
    "Roda aro 16\", 5 furos",
    "Roda aro 17\", exceto versão Sport",
    "Chassi até 8A000000",
    "Chassi a partir de 9BW123456",
    "Motor a álcool",
    "Exceto Turbo",
    "Somente Turbo",
    "Com rolamento",
    "Sem rolamento",
    "Versão exportação",
    "Somente versão \"Sport\"",
    "Pneu 185/60 R15",
    "Disco de 256 mm",
    "Freio Bendix",
};
constexpr std::array<std::string_view, 10> kUtilityRemarks{
    "Versão 4x4",
    "Cabine dupla",
    "Cabine simples",
    "Motor diesel",
    "Tração traseira",
    "Eixo traseiro Dana",
    "Freio Varga, sapata 40 mm",
    "Tambor de 200 mm, sapata 40 mm",
    "Uso fora de estrada",
    "Carga até 1.000 kg",
};
// Must stay above the last index of kRemarks (now 27), or the two ranges of codes would overlap.
constexpr int kUtilityRemark = 100; // remark codes from here on index kUtilityRemarks

// Takes codes from 0 up; the caller deals with -1 and -2 before. Code 5 reads kRemarks[5], and
// code 105 reads kUtilityRemarks[5].
std::string_view remarkText(int remark) {
    return remark >= kUtilityRemark ? kUtilityRemarks[std::size_t(remark - kUtilityRemark)]
                                    : kRemarks[std::size_t(remark)];
}

// Aggregated components of hub parts; line breaks included as the maker typed them.
constexpr std::array<std::string_view, 8> kComponents{
    "Acompanha rolamento",
    "Acompanha rolamento e anel ABS",
    "Acompanha rolamento, retentor e porca",
    "Acompanha rolamento e porca\nTorque de aperto: 280 Nm",
    "Rolamento não incluso",
    "Parafusos de fixação inclusos",
    "Acompanha anel ABS (48 dentes)",
    "Kit com rolamento\nretentor\nporca e trava",
};

// A body variant that fits every vehicle of the class.
std::string_view bodyVariant(char vehicleClass) {
    // The leading blank belongs to the text so that it can be appended to a name as it is;
    // makeVehicles cuts it off when it searches the name for the word. Class 't' takes the default
    // branch.
    switch (vehicleClass) {
    case 'c':
    case 'm':
        return " Sedan";
    case 'l':
        return " Wagon";
    case 's':
        return " Cabriolet";
    case 'u':
        return " 4x4";
    case 'v':
        return " Furgão";
    default:
        return " 6x2";
    }
}

// The second generation of a name is number 1 in the code and takes entry 0, " II". makeVehicles
// wraps around after the last entry.
constexpr std::array<std::string_view, 6> kGenerations{" II", " III", " IV", " V", " VI", " VII"};

// Engines and versions of the models, by vehicle class.
std::span<const std::string_view> engines(char vehicleClass) {
    // The arrays are static because the function returns a span over them; a local array would be
    // gone when the caller reads it. Each list needs at least seven entries: sports cars and
    // trucks get no trim added, and a vehicle may ask for seven distinct model names.
    static constexpr std::array<std::string_view, 12> small{
        "1.0 8V",  "1.0 12V", "1.0 16V", "1.0 Turbo", "1.3 8V",      "1.4 8V",
        "1.4 16V", "1.5 8V",  "1.6 8V",  "1.6 16V",   "1.0 8V Flex", "1.4 8V Flex"};
    static constexpr std::array<std::string_view, 12> medium{"1.6 16V", "1.8 8V",    "1.8 16V",  "2.0 8V",
                                                             "2.0 16V", "1.4 Turbo", "1.5 16V",  "2.0 TDI",
                                                             "1.9 TDI", "1.6 HDi",   "2.0 Flex", "1.8 Flex"};
    static constexpr std::array<std::string_view, 8> large{
        "2.0 Turbo", "2.4 16V", "2.5 V6", "3.0 V6", "3.5 V6", "4.2 V8", "3.0 Diesel", "2.2 Diesel"};
    static constexpr std::array<std::string_view, 8> sports{"2.0 Turbo", "3.0 Biturbo", "5.0 V8", "1.8 Turbo",
                                                            "2.5 Turbo", "4.0 V8",      "3.8",    "2.0 16V"};
    static constexpr std::array<std::string_view, 10> utility{
        "2.0 4x2",        "2.8 TDI 4x4", "2.2 Diesel 4x4", "3.0 V6 4x4",  "2.4 Flex 4x2",
        "3.2 Diesel 4x4", "4.0 V6",      "2.5 Diesel 4x2", "1.6 16V 4x2", "2.0 Turbo 4x4"};
    static constexpr std::array<std::string_view, 8> vans{
        "1.6 8V Furgão", "2.3 Diesel Furgão", "2.8 Diesel Minibus", "2.2 Diesel Chassi", "1.4 Flex",
        "2.5 Diesel",    "2.0 16V",           "1.8 Flex Furgão"};
    static constexpr std::array<std::string_view, 8> trucks{
        "4x2 Chassi", "6x2", "6x4", "Turbo Diesel", "Cabine Simples", "Cabine Dupla", "Toco", "Truck"};
    switch (vehicleClass) {
    case 'c':
        return small;
    case 'm':
        return medium;
    case 'l':
        return large;
    case 's':
        return sports;
    case 'u':
        return utility;
    case 'v':
        return vans;
    default:
        return trucks;
    }
}

constexpr std::array<std::string_view, 15> kTrims{" L",     " GL",       " GLS",    " Sport",     " LX",
                                                  " EX",    " Luxo",     " Básico", " Executive", " Comfort",
                                                  " Trend", " Elegance", " SE",     " Premium",   " Plus"};

// ---------------------------------------------------------------------------------------------
// The catalogue's own model

// First and last month and year of production; 0 is blank.
struct Period {
    // A month is filled in only along with its year. A blank last year also stands for a vehicle
    // still in production.
    int m1 = 0, y1 = 0, m2 = 0, y2 = 0;
};

struct Model {
    // Unique over the whole catalogue, as makeVehicles counts it up across all makers.
    int code = 0;
    std::string name;
    Period period;
};

struct Vehicle {
    // Index into the generator's makers, not the maker's code from the specification.
    int maker = 0;
    int code = 0;
    std::string name;
    // Class letter as engines() reads it: c small, m medium, l large, s sports, u utility, v van,
    // and t for trucks.
    char cls = 'c';
    Mask markets = 0;
    Period period;
    std::vector<int> models; // indexes into models
};

struct Maker {
    // Points at the entry that allMakers() hands out and is not owned here, so that storage must
    // outlive the generator.
    const MakerSpec* spec = nullptr;
    Mask markets = 0;
    struct Name {
        std::string name;
        char cls;
        int from; // first year made
        int to;   // last year made, 0 while still made
    };
    // The names of the specification, parsed by setUpMakers; a vehicle is made from one of them,
    // and one name may serve several vehicles.
    std::vector<Name> names;
    // Indexes into the generator's vehicles, as in vehiclesIn below.
    std::vector<int> vehicles;
    // Indexed by the market number itself, so slot 0 stays empty. It is filled at the end of
    // makeVehicles, once the markets of the vehicles no longer change.
    std::array<std::vector<int>, kMarketCount + 1> vehiclesIn;
    std::vector<int> groupMates; // other makers of the same industrial group
};

struct Family { // one maker with one status and paint combination
    int maker = 0;
    // Index into kStatusPaints.
    int statusPaint = 0;
    // Markets in which the combination must show up. assignPartMarkets makes sure at least one
    // part of the family is sold in each of them.
    Mask markets = 0;
    // Has at least one entry after makeParts, which the later random picks from it need.
    std::vector<int> parts;
};

struct Part {
    int family = 0;
    int maker = 0;
    int status = 1;
    int paint = 0;
    // A subset of the family's markets with at least one bit set once assignPartMarkets has run.
    Mask markets = 0;
    // Zero until assignCodes runs, which needs the launch date and the markets of the part.
    int code = 0;
    char size = 'c'; // the class of vehicle it is made for
    int type = 1;    // 1 disc, 2 drum
    int hub = 2;     // 1 with hub, 2 without
    int track = 0;   // 1 solid, 2 vented, 0 not applicable, -1 blank
    // Measures in hundredths of a millimetre; -1 is blank.
    int th = -1, thMin = -1, diam = -1, diamMax = -1, diamA = -1, altB = -1, c1 = -1, c2 = -1, largD = -1;
    int holes = 4;
    int holesF = -1;
    // The price is worked out from this, so it must be final before the price is drawn.
    int weight = 0;  // hundredths of a kilogram
    int drawing = 1; // -1 blank
    int price = 0;   // hundredths
    // All three are zero when no launch date is recorded; they are set together or not at all.
    int launchYear = 0, launchMonth = 0, launchDay = 0;
    int components = -1; // index into kComponents, -1 blank
};

struct VehicleRow {
    // Vehicle and part are indexes into the generator's vectors. No two rows have the same
    // vehicle, part and market, which addRow enforces.
    int vehicle;
    int part;
    int market;
    // How many application rows this vehicle row gets. It starts at one and makeApplications
    // raises it, at most to the number of models of the vehicle.
    int applications = 1;
};

struct Application {
    int row;   // vehicle row
    // Index into the generator's models. Without a model the application takes the period of the
    // vehicle instead.
    int model; // -1 none
    int axle;
    int remark; // for remarkText, -1 blank, -2 empty text
};

struct OriginalRow {
    int maker;
    int part;
    int market;
    // Counts from 0. The same maker, part and index give the same number in each market, because
    // the text is stored without the market.
    int index; // which of the part's original numbers for that maker
};

// Drops the two leading digits and puts letters in their place: 950012 becomes HP0012 and 900345
// becomes BD0345.
std::string displayCode(int code) {
    const std::string digits = std::to_string(code);
    return (digits.compare(0, 2, "95") == 0 ? "HP" : "BD") + digits.substr(2);
}

// ---------------------------------------------------------------------------------------------

// The draws of a seed happened to leave no way to meet a size (never seen, but not ruled out).
class Infeasible : public std::logic_error {
public:
    // A type of its own because generateDemoCatalogue catches just this one and tries again; a
    // plain logic_error from a failed check passes through to the caller.
    explicit Infeasible(const std::string& what)
        : std::logic_error("demo catalogue: cannot meet the sizes: " + what) {}
};

// Holds the whole catalogue while it is built and is meant for a single run, as the steps append
// to the members without clearing them. Entities refer to each other by vector index, so nothing
// may be removed or reordered once another step has stored an index; sorted views are kept as
// separate index lists.
class Generator {
public:
    // The profile is kept by reference and must outlive the generator.
    Generator(std::uint64_t seed, const Profile& profile) : m_seed(seed), m_profile(profile), m_rng(seed) {}

    // The order is part of the result. Besides the data each step needs, the steps share m_rng, so
    // moving a step or adding a draw changes everything drawn after it.
    std::vector<DemoTable> run() {
        setUpMakers();
        chooseFamilies();
        makeVehicles();
        makeParts();
        assignPartMarkets();
        assignCodes();
        makeVehicleRows();
        makeApplications();
        makeOriginalNumbers();
        makeEquivalences();
        return writeTables();
    }

private:
    [[noreturn]] static void infeasible(const std::string& what) { throw Infeasible(what); }

    // An independent stream for one question, such as which axle a vehicle and part belong to. The
    // answer depends on the seed, tag and keys, not on how many draws came before, so it can be
    // asked again and stays the same. Tags 1 to 7 are in use; a new use needs a new tag, or it
    // would repeat the draws of another one with equal keys.
    Rng keyed(std::uint64_t tag, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0) const {
        return Rng(mixKey(m_seed ^ (tag * 0x9e3779b97f4a7c15ULL), a, b, c));
    }

    // --- makers and the maker, status, paint and market combinations ---

    void setUpMakers() {
        // The position in the profile becomes the maker's index, used from here on in place of its
        // name or code.
        for (const auto& entry : m_profile.makers) {
            const std::string_view name = entry.first; // a lambda below takes it: no structured binding
            const std::string_view markets = entry.second;
            const auto all = allMakers();
            const auto found = std::find_if(all.begin(), all.end(),
                                            [&](const MakerSpec& spec) { return spec.name == name; });
            if (found == all.end())
                throw std::logic_error("demo catalogue: unknown maker");
            Maker maker;
            maker.spec = &*found;
            // Each digit is one market: "236" sets bits 2, 3 and 6, which makes 4 + 8 + 64 = 76.
            for (char digit : markets.empty() ? found->markets : markets)
                maker.markets |= bit(digit - '0');
            std::string_view list = found->vehicles;
            // Items are separated by '|' and look like name:class:first-last. "Alpha:c:1984-2013"
            // gives the name Alpha, class c and the years 1984 and 2013; "Alpha:c:1984-" leaves
            // the last year at 0 for a vehicle still made.
            while (!list.empty()) {
                // The last item has no '|' after it; find then returns npos, which min turns into
                // the rest of the list.
                const std::size_t end = std::min(list.find('|'), list.size());
                const std::string_view item = list.substr(0, end);
                // The fields are found from the right, so a name may itself contain a colon.
                const std::size_t yearsAt = item.rfind(':');
                const std::size_t classAt = item.rfind(':', yearsAt - 1);
                const std::string_view years = item.substr(yearsAt + 1);
                // The dash has to be there even when no last year follows, as it marks where the
                // first year ends.
                const std::size_t dash = years.find('-');
                Maker::Name vehicle{std::string(item.substr(0, classAt)), item[classAt + 1], 0, 0};
                std::from_chars(years.data(), years.data() + dash, vehicle.from);
                if (dash + 1 < years.size())
                    std::from_chars(years.data() + dash + 1, years.data() + years.size(), vehicle.to);
                // from_chars leaves the value at 0 when it finds no digits, so a missing first
                // year is noticed here.
                if (vehicle.from == 0)
                    throw std::logic_error("demo catalogue: vehicle without years");
                maker.names.push_back(std::move(vehicle));
                // After the last item end + 1 would lie beyond the text, and remove_prefix may not
                // go past the end.
                list.remove_prefix(std::min(end + 1, list.size()));
            }
            m_makers.push_back(std::move(maker));
        }
        // Both orders of a pair are visited, so group mates know each other mutually. Group::None
        // is left out, or all independent makers would count as one group and share parts.
        for (std::size_t a = 0; a < m_makers.size(); ++a) {
            for (std::size_t b = 0; b < m_makers.size(); ++b) {
                const Group group = m_makers[a].spec->group;
                if (a != b && group != Group::None && group == m_makers[b].spec->group)
                    m_makers[a].groupMates.push_back(int(b));
            }
        }
        // A flat table of makers by combinations, with -1 for a family that does not exist. With
        // 15 combinations, maker 2 with combination 4 sits at 2 * 15 + 4 = 34.
        m_familyOf.assign(m_makers.size() * kStatusPaints.size(), -1);
    }

    // Creates the family on first request, with no markets yet; the caller adds them. The
    // reference points into m_familyOf, so it stays valid while m_families grows.
    int familyIndex(int maker, int statusPaint) {
        int& index = m_familyOf[std::size_t(maker) * kStatusPaints.size() + std::size_t(statusPaint)];
        if (index < 0) {
            index = int(m_families.size());
            m_families.push_back(Family{maker, statusPaint, 0, {}});
        }
        return index;
    }

    // Looks up without creating and returns -1 for a missing family, so a mere question never adds
    // a row to the manufacturer table.
    int findFamily(int maker, int statusPaint) const {
        return m_familyOf[std::size_t(maker) * kStatusPaints.size() + std::size_t(statusPaint)];
    }

    // Every maker has developed, unpainted parts in each of its markets; further combinations of
    // status, paint and market are drawn until the manufacturer table has its size.
    void chooseFamilies() {
        // Counts maker, status, paint and market combinations, which are the rows the manufacturer
        // table will have in the end.
        int combos = 0;
        for (std::size_t k = 0; k < m_makers.size(); ++k) {
            m_families[std::size_t(familyIndex(int(k), 0))].markets = m_makers[k].markets;
            combos += countMarkets(m_makers[k].markets);
        }
        struct Candidate {
            int maker, statusPaint, market;
            bool used = false;
        };
        std::vector<Candidate> candidates;
        for (std::size_t k = 0; k < m_makers.size(); ++k) {
            // Starts at 1 because combination 0 has just been given to the maker in all of its
            // markets.
            for (std::size_t sp = 1; sp < kStatusPaints.size(); ++sp) {
                for (int m : marketsOf(m_makers[k].markets))
                    candidates.push_back({int(k), int(sp), m});
            }
        }
        std::vector<unsigned> weights(candidates.size());
        // Each turn adds exactly one row. The weights are worked out anew each time, since a
        // family opened in the last turn makes its other markets more likely and may use up the
        // room for new families.
        for (; combos < m_profile.manufacturerRows; ++combos) {
            const bool roomForFamily = int(m_families.size()) < m_profile.familyMax;
            unsigned total = 0;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Candidate& c = candidates[i];
                const bool exists = findFamily(c.maker, c.statusPaint) >= 0;
                unsigned w = 0;
                if (!c.used && (exists || roomForFamily)) {
                    // An existing family counts three times and the competitions market a third of
                    // the others. With maker weight 10 and combination weight 30, a further
                    // ordinary market of an existing family weighs 10 * 30 * 3 * 3 = 2700, and a
                    // new family for competitions 10 * 30 * 1 * 1 = 300.
                    w = unsigned(m_makers[std::size_t(c.maker)].spec->weight) *
                        kStatusPaints[std::size_t(c.statusPaint)].comboWeight * (exists ? 3 : 1) *
                        (c.market == 6 ? 1 : 3);
                }
                weights[i] = w;
                total += w;
            }
            if (total == 0) { // every family full: allow a new one beyond the usual limit
                for (std::size_t i = 0; i < candidates.size(); ++i)
                    weights[i] = candidates[i].used ? 0 : 1;
                // All candidates are used up, so the makers and their markets cannot give as many
                // rows as the profile asks for.
                if (std::all_of(weights.begin(), weights.end(), [](unsigned w) { return w == 0; }))
                    infeasible("manufacturer rows");
            }
            Candidate& chosen = candidates[m_rng.weighted<unsigned>(weights)];
            chosen.used = true;
            m_families[std::size_t(familyIndex(chosen.maker, chosen.statusPaint))].markets |=
                bit(chosen.market);
        }
    }

    // --- vehicles and their models ---

    Period drawPeriod(int firstYear, int lastYear, bool mayStayOpen) {
        // Draws a period as a catalogue would print it, with months often missing and years now
        // and then. firstYear must not be after lastYear. mayStayOpen allows a blank last year and
        // leaves one in 85 of 100 cases.
        Period p;
        p.y1 = firstYear;
        p.y2 = lastYear;
        if (mayStayOpen && !m_rng.percent(15))
            p.y2 = 0; // still made; now and then the catalogue gives the last year anyway
        if (m_rng.percent(45))
            p.m1 = m_rng.range(1, 12);
        if (p.y2 != 0 && m_rng.percent(40))
            p.m2 = m_rng.range(1, 12);
        // Within a single year the months could come out reversed: 9/2010 to 3/2010 is turned into
        // 3/2010 to 9/2010.
        if (p.y2 != 0 && p.y2 == p.y1 && p.m1 != 0 && p.m2 != 0 && p.m2 < p.m1)
            std::swap(p.m1, p.m2);
        // Out of 1000 periods, 20 lose their start and 8 lose everything.
        const unsigned odd = unsigned(m_rng.below(1000));
        if (odd < 20) { // start not recorded
            p.y1 = 0;
            p.m1 = 0;
            // With the start gone, an open end would leave the period wholly blank, so the last
            // year is filled in.
            if (p.y2 == 0)
                p.y2 = lastYear;
        } else if (odd < 28) { // nothing recorded
            p = Period{};
        }
        return p;
    }

    // Gives each maker its vehicles with names, years, markets and models, and leaves each of the
    // maker's markets with at least one vehicle. chooseVehicle picks from those lists and needs
    // them not to be empty.
    void makeVehicles() {
        int totalWeight = 0;
        for (const Maker& maker : m_makers)
            totalWeight += maker.spec->weight;
        // Vehicle and model codes run on across makers and rise by at least one each time, which
        // keeps them unique and lets the tables be sorted by them without ties.
        int vehicleCode = 1000;
        int modelCode = 20000;
        for (std::size_t k = 0; k < m_makers.size(); ++k) {
            Maker& maker = m_makers[k];
            // The maker's share by weight, rounded to the nearest whole: of 40 vehicles, weight 10
            // out of 90 gives (400 + 45) / 90 = 4. The lower bound is one vehicle per market.
            const int wanted =
                std::max(countMarkets(maker.markets),
                         (m_profile.vehicles * maker.spec->weight + totalWeight / 2) / totalWeight);
            std::vector<std::size_t> order(maker.names.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            // The shuffled order decides which names are left out when a maker gets fewer vehicles
            // than it has names.
            m_rng.shuffle(order);
            // A name used several times stands for successive generations: the years it was made
            // are split between them.
            std::vector<int> generations(order.size(), 0);
            // Names are handed out in turn. With three names and eight vehicles the first two
            // names in the shuffled order get three generations each and the third gets two.
            for (int i = 0; i < wanted; ++i)
                ++generations[order[std::size_t(i) % order.size()]];
            std::set<std::string> used;
            const std::vector<int> markets = marketsOf(maker.markets);
            for (int i = 0; i < wanted; ++i) {
                // The same round as in the counting loop above: with three names, vehicle 7 takes
                // the name at place 7 % 3 = 1 and is its generation 7 / 3 = 2, counted from 0. The
                // two loops must agree, or a generation could fall outside the count its years are
                // split by.
                const std::size_t base = order[std::size_t(i) % order.size()];
                const int generation = i / int(order.size());
                const Maker::Name& name = maker.names[base];
                const char cls = name.cls;
                Vehicle v;
                v.maker = int(k);
                v.cls = cls;
                v.code = (vehicleCode += 1 + int(m_rng.below(3)));
                v.name = name.name;
                // A vehicle still in production is treated as made up to 2024 so that its years
                // can be divided.
                const int last = name.to ? name.to : 2024;
                const int span = last - name.from + 1;
                const int count = generations[base];
                if (generation > 0) {
                    // Later generations keep the name, take a numeral when each lasted long enough
                    // to be told apart that way, or are a body variant.
                    const unsigned r = unsigned(m_rng.below(100));
                    // From 70 on the vehicle becomes a body variant, unless the name already has
                    // that word, in which case the numeral below is tried. From 35 on it takes a
                    // numeral if its generations last at least six years each. Below 35 the plain
                    // name is kept.
                    const std::string_view body = bodyVariant(cls);
                    std::string candidate;
                    if (r >= 70 && name.name.find(body.substr(1)) == std::string::npos)
                        candidate = name.name + std::string(body);
                    else if (r >= 35 && span / count >= 6)
                        candidate =
                            name.name +
                            std::string(kGenerations[std::size_t(generation - 1) % kGenerations.size()]);
                    // A name already used by this maker is not given again as a variant; the
                    // vehicle keeps the plain name instead. Plain names may repeat, and such
                    // vehicles differ in code and years.
                    if (!candidate.empty() && !used.count(candidate))
                        v.name = std::move(candidate);
                }
                used.insert(v.name);

                // The years are cut into equal shares. For 1990 to 2013, a span of 24, three
                // generations run 1990 to 1997, 1998 to 2005 and 2006 to 2013.
                const int first = name.from + span * generation / count;
                int end = name.from + span * (generation + 1) / count - 1;
                if (generation + 1 < count)
                    end += int(m_rng.below(2)); // a model year of overlap now and then
                // With fewer years than generations a share can be empty and end before it starts,
                // hence the max. Only the last generation of a name still in production may have
                // an open end.
                v.period = drawPeriod(first, std::max(first, end), name.to == 0 && generation + 1 == count);

                for (int m : markets) {
                    // Competitions are likely for sports cars and rare for other classes; other
                    // markets take a little over half of the maker's vehicles.
                    const unsigned chance = m == 6 ? (cls == 's' ? 50 : 3) : 55;
                    if (m_rng.percent(chance))
                        v.markets |= bit(m);
                }
                // A vehicle without a market could never get a row, so one is picked. Competitions
                // are left out of this pick when the maker has another market; this works because
                // marketsOf puts market 6 last and the draw stops one short of it.
                if (v.markets == 0)
                    v.markets = bit(markets.size() > 1 && markets.back() == 6
                                        ? markets[std::size_t(m_rng.below(markets.size() - 1))]
                                        : m_rng.pick(markets));

                int modelCount = 0;
                // Four vehicles in a hundred have no models, which later gives applications with a
                // blank model.
                if (!m_rng.percent(4)) {
                    // The weights are for one to seven models and happen to add up to 100, so two
                    // or three models are the commonest counts.
                    static constexpr std::array<unsigned, 7> weights{15, 25, 25, 15, 10, 6, 4};
                    modelCount = 1 + int(m_rng.weighted<unsigned>(weights));
                }
                const std::span<const std::string_view> engineList = engines(cls);
                std::set<std::string> modelNames;
                // The counter n moves on only when a new name was found. After 40 tries the
                // vehicle keeps the models it has, which may be fewer than drawn.
                for (int n = 0, tries = 0; n < modelCount && tries < 40; ++tries) {
                    std::string modelName(engineList[std::size_t(m_rng.below(engineList.size()))]);
                    if (cls != 't' && cls != 's' && m_rng.percent(55))
                        modelName += kTrims[std::size_t(m_rng.below(kTrims.size()))];
                    if (!modelNames.insert(modelName).second)
                        continue;
                    Model model;
                    model.code = (modelCode += 1 + int(m_rng.below(4)));
                    model.name = std::move(modelName);
                    const int vFirst = first;
                    const int vLast = v.period.y2 ? v.period.y2 : std::max(first, end);
                    // Models start in the first half of the vehicle's years. For a vehicle of 2000
                    // to 2009 the start falls in 2000 to 2004, and the end one to eight years
                    // later but not after 2009. The computed first year is used because the
                    // printed one may have been blanked.
                    const int start =
                        vFirst + int(m_rng.below(std::uint64_t(std::max(1, (vLast - vFirst) / 2 + 1))));
                    const int modelEnd = std::min(vLast, start + 1 + int(m_rng.below(8)));
                    // A model may stay open only if its vehicle has no last year and the model
                    // reaches the end of the vehicle's years.
                    model.period =
                        drawPeriod(start, std::max(start, modelEnd), v.period.y2 == 0 && modelEnd == vLast);
                    // The index is taken before the push, while it still equals the current size.
                    v.models.push_back(int(m_models.size()));
                    m_models.push_back(std::move(model));
                    ++n;
                }
                maker.vehicles.push_back(int(m_vehicles.size()));
                m_vehicles.push_back(std::move(v));
            }
            // Every market of the maker needs vehicles; competitions go to sports cars first.
            for (int m : markets) {
                // The markets were drawn by chance, so one of them may have been missed by all
                // vehicles of the maker.
                const bool covered = std::any_of(maker.vehicles.begin(), maker.vehicles.end(), [&](int v) {
                    return m_vehicles[std::size_t(v)].markets & bit(m);
                });
                if (covered)
                    continue;
                // The random choice stands unless the market is competitions and the maker has a
                // sports car, in which case the first one is taken.
                int chosen = m_rng.pick(maker.vehicles);
                for (int v : maker.vehicles) {
                    if (m == 6 && m_vehicles[std::size_t(v)].cls == 's') {
                        chosen = v;
                        break;
                    }
                }
                m_vehicles[std::size_t(chosen)].markets |= bit(m);
            }
            // Done last because the loop above may still have added markets to a vehicle.
            for (int v : maker.vehicles) {
                for (int m : marketsOf(m_vehicles[std::size_t(v)].markets))
                    maker.vehiclesIn[std::size_t(m)].push_back(v);
            }
        }
    }

    // --- parts ---

    static int tenths(Rng& rng, int lo, int hi) { return rng.range(lo * 10, hi * 10) * 10; }
    // A length in whole millimetres mostly, sometimes with a half or another tenth.
    static int length(Rng& rng, int lo, int hi) {
        // The result is in hundredths of a millimetre. A draw of 240 gives 24000 in 75 of 100
        // cases, 24050 in 15, and otherwise a value from 24010 to 24090.
        const int whole = rng.range(lo, hi) * 100;
        const unsigned r = unsigned(rng.below(100));
        return r < 75 ? whole : r < 90 ? whole + 50 : whole + 10 * rng.range(1, 9);
    }

    // Fills in the measures, weight, drawing, price and launch date. Family, status and size must
    // be set before. The order inside matters as well: type and hub steer the measures, the
    // measures give the weight, and the weight gives the price.
    void fillPart(Part& p, Rng& rng) {
        const char c = p.size;
        // Paint 1 is kept for discs with a hub, whatever the class of vehicle, so type and hub are
        // not drawn for it.
        const bool paintedHub =
            kStatusPaints[std::size_t(m_families[std::size_t(p.family)].statusPaint)].paint == 1;
        if (paintedHub) {
            p.type = 1;
            p.hub = 1;
        } else {
            p.type = rng.percent(c == 't' ? 70 : 40) ? 2 : 1;
            // Discs have a hub in 35 of 100 cases for utility vehicles and trucks and in 15 for
            // the rest; drums in 40.
            p.hub = rng.percent(p.type == 1 ? (c == 'u' || c == 't' ? 35 : 15) : 40) ? 1 : 2;
        }
        static constexpr std::array<int, 12> centreHoles{5410, 5610, 5710, 5810, 6010, 6410,
                                                         6510, 6660, 6710, 6810, 7010, 7260};
        if (p.hub == 1) {
            p.c1 = tenths(rng, 48, 80);
            // The second bore is 6 to 22 mm smaller than the first. As the first is at least 48
            // mm, the second cannot fall below 26 mm.
            p.c2 = p.c1 - rng.range(6, 22) * 100;
        } else {
            p.c1 = centreHoles[std::size_t(rng.below(centreHoles.size()))];
        }
        switch (c) {
        case 'c':
            p.holes = rng.percent(80) ? 4 : 5;
            break;
        case 'm':
            p.holes = rng.percent(50) ? 4 : 5;
            break;
        case 'u':
            p.holes = rng.percent(60) ? 5 : 6;
            break;
        case 't':
            p.holes = std::array{6, 8, 10}[std::size_t(rng.below(3))];
            break;
        default:
            p.holes = 5;
        }
        if (p.type == 1) {
            // The share of vented discs grows with the class of vehicle, from a quarter of those
            // for small cars to four fifths for the heavier and faster ones.
            const bool vented = c == 'c'                 ? rng.percent(25)
                                : (c == 'm' || c == 'v') ? rng.percent(55)
                                                         : rng.percent(80);
            p.track = vented ? 2 : 1;
            struct Range {
                int lo, hi;
            };
            const Range outer = c == 'c'   ? Range{236, 262}
                                : c == 'm' ? Range{256, 288}
                                : c == 'l' ? Range{280, 345}
                                : c == 's' ? Range{300, 380}
                                : c == 'u' ? Range{276, 332}
                                : c == 'v' ? Range{266, 300}
                                           : Range{330, 380};
            p.diamA = length(rng, outer.lo, outer.hi);
            int thickness;
            if (!vented) {
                thickness = rng.range(c == 'c'   ? 9
                                      : c == 'm' ? 10
                                                 : 11,
                                      c == 'c'   ? 12
                                      : c == 'm' ? 13
                                                 : 14) *
                            100;
            } else {
                const Range t = c == 'c'   ? Range{18, 20}
                                : c == 'm' ? Range{20, 24}
                                : c == 's' ? Range{25, 32}
                                : c == 't' ? Range{28, 32}
                                : c == 'u' ? Range{24, 30}
                                           : Range{22, 28};
                thickness = rng.range(t.lo, t.hi) * 100;
            }
            // Half a millimetre is added now and then, but not to discs already at 32 mm, so no
            // disc gets thicker than that.
            if (thickness < 3200 && rng.percent(12))
                thickness += 50;
            p.th = thickness;
            // The minimum lies 1.5 to 2.0 mm under the new thickness, with an odd 1.75 mm at
            // times: a disc of 22.00 mm gets a value from 20.00 to 20.50 mm.
            p.thMin = rng.percent(6) ? thickness - 175 : thickness - rng.range(15, 20) * 10;
            p.altB = p.hub == 1 ? tenths(rng, 60, 110) : tenths(rng, 35, 70);
            if (p.hub == 1)
                p.largD = tenths(rng, 20, 45);
            // Diameter squared times thickness, in millimetres, scaled to hundredths of a
            // kilogram. A disc of 256 by 22 mm gives 256 * 256 * 22 * 31 / 100000 = 446, or 4.46
            // kg, before the additions below.
            p.weight = int(std::int64_t(p.diamA / 100) * (p.diamA / 100) * (thickness / 100) * 31 / 100000);
            p.weight += rng.range(100, 250);
            if (p.hub == 1)
                p.weight += rng.range(200, 500);
        } else {
            // Solid or vented does not apply to drums, so the value is 0, and one in ten is left
            // blank instead.
            p.track = rng.percent(90) ? 0 : -1;
            struct Range {
                int lo, hi;
            };
            const Range inner = c == 'c'               ? Range{180, 203}
                                : c == 'm' || c == 's' ? Range{200, 230}
                                : c == 'l'             ? Range{228, 254}
                                : c == 'u'             ? Range{254, 295}
                                : c == 'v'             ? Range{230, 280}
                                                       : Range{250, 300};
            p.diam = length(rng, inner.lo, inner.hi);
            // Drums for trucks are drawn up to 300 mm, and a fraction could push the largest over
            // that; the other classes end lower.
            if (p.diam > 30000)
                p.diam = 30000;
            // The largest allowed diameter is 1, 1.5 or 2 mm above the new one, so it is never
            // smaller.
            p.diamMax = p.diam + std::array{100, 150, 200}[std::size_t(rng.below(3))];
            p.diamA = p.diam + tenths(rng, 20, 45);
            p.altB = p.hub == 1 ? tenths(rng, 70, 120) : tenths(rng, 40, 80);
            p.largD = tenths(rng, 30, 75);
            // The lining width plus 20 mm stands in for the depth: a drum of 200 mm with a width
            // of 50 mm gives 200 * 200 * 70 / 4800 = 583, or 5.83 kg.
            p.weight = int(std::int64_t(p.diam / 100) * (p.diam / 100) * (p.largD / 100 + 20) / 4800) +
                       (p.hub == 1 ? rng.range(100, 300) : 0);
        }
        // A spread of five per cent either way, so that parts with like measures do not all weigh
        // the same.
        p.weight = p.weight * rng.range(95, 105) / 100;
        p.holesF = rng.percent(30) ? -1 : rng.range(0, 2);

        // Drawing: the usual one for the kind of part, sometimes a variant of it.
        static constexpr std::array<int, 5> ventedFree{1, 2, 14, 19, 20};
        static constexpr std::array<int, 5> solidFree{4, 5, 15, 21, 22};
        static constexpr std::array<int, 4> ventedHub{7, 8, 16, 23};
        static constexpr std::array<int, 3> solidHub{13, 17, 24};
        static constexpr std::array<int, 4> drumHub{3, 9, 10, 25};
        static constexpr std::array<int, 5> drumFree{6, 11, 12, 18, 26};
        // One list for each kind of part, with the usual drawing in first place. The explicit
        // spans give both sides of the conditional a common type, since the arrays differ in
        // length.
        std::span<const int> drawings = p.type == 2 ? (p.hub == 1 ? std::span<const int>(drumHub) : drumFree)
                                        : p.track == 2
                                            ? (p.hub == 1 ? std::span<const int>(ventedHub) : ventedFree)
                                            : (p.hub == 1 ? std::span<const int>(solidHub) : solidFree);
        // The usual drawing comes up more often than 75 in 100, because the other draw includes it
        // too: with four drawings, 75 + 25 / 4 is about 81.
        p.drawing = rng.percent(75) ? drawings[0] : drawings[std::size_t(rng.below(drawings.size()))];
        // Comes after the normal choice in order to overrule it, with 0 or a blank.
        if (p.status == 3 && rng.percent(25))
            p.drawing = rng.percent(50) ? 0 : -1; // drawing not made yet

        // Works in hundredths: 6.00 kg is 600, times 1800 to 2800 over 100 gives 108.00 to 168.00.
        // A fixed part of 20.00 to 60.00 follows, and a hub adds half of the sum.
        p.price = p.weight * rng.range(1800, 2800) / 100;
        p.price += rng.range(2000, 6000);
        if (p.hub == 1)
            p.price += p.price / 2;
        // Four parts in a hundred keep zeros for a blank launch date; assignCodes sorts those
        // ahead of all dated parts.
        if (!rng.percent(4)) {
            p.launchYear = rng.range(1996, 2024);
            p.launchMonth = rng.range(1, 12);
            // Days stop at 28 so that the date exists in any month.
            p.launchDay = rng.range(1, 28);
        }
        if (p.hub == 1 ? rng.percent(50) : rng.percent(3))
            p.components = int(rng.below(kComponents.size()));
    }

    // Gives each family one part and spreads the rest by weight. Needs the vehicles, as the class
    // a part is made for is taken from one of its maker's vehicles.
    void makeParts() {
        const int familyCount = int(m_families.size());
        if (m_profile.parts < familyCount)
            infeasible("parts");
        // The one part per family is fixed, because a family without parts would lose its rows in
        // the manufacturer table.
        std::vector<int> counts(m_families.size(), 1);
        std::vector<unsigned> weights(m_families.size());
        for (std::size_t f = 0; f < m_families.size(); ++f) {
            const Family& family = m_families[f];
            // Families of larger makers, commoner combinations and more markets get more of the
            // remaining parts. The weights stay the same during the draws.
            weights[f] = unsigned(m_makers[std::size_t(family.maker)].spec->weight) *
                         kStatusPaints[std::size_t(family.statusPaint)].partWeight *
                         unsigned(countMarkets(family.markets));
        }
        for (int extra = m_profile.parts - familyCount; extra > 0; --extra)
            ++counts[m_rng.weighted<unsigned>(weights)];
        for (std::size_t f = 0; f < m_families.size(); ++f) {
            Family& family = m_families[f];
            const Maker& maker = m_makers[std::size_t(family.maker)];
            for (int n = 0; n < counts[f]; ++n) {
                Part part;
                part.family = int(f);
                part.maker = family.maker;
                part.status = kStatusPaints[std::size_t(family.statusPaint)].status;
                part.paint = kStatusPaints[std::size_t(family.statusPaint)].paint;
                // Picked from the actual vehicles, so that a maker of trucks mostly gets parts for
                // trucks and chooseVehicle can find a matching class.
                part.size = m_vehicles[std::size_t(m_rng.pick(maker.vehicles))].cls;
                fillPart(part, m_rng);
                family.parts.push_back(int(m_parts.size()));
                m_parts.push_back(part);
            }
        }
    }

    // Each part is sold in some markets of its family; together they cover the family's markets,
    // and the code table (part and market) gets its size.
    void assignPartMarkets() {
        // The most rows the code table could have, with each part sold in all the markets of its
        // family.
        int capacity = 0;
        for (const Part& part : m_parts)
            capacity += countMarkets(m_families[std::size_t(part.family)].markets);
        const int target = m_profile.codeRows;
        if (target > capacity)
            infeasible("code rows");
        // The percentage that lands near the target at once, so the loop at the end has little to
        // correct. A target of 6355 out of a capacity of 12710 gives 50, and competitions get 50 /
        // 6 = 8.
        const unsigned chance = unsigned(std::min(100, target * 100 / std::max(1, capacity)));
        int total = 0;
        for (Part& part : m_parts) {
            const std::vector<int> markets = marketsOf(m_families[std::size_t(part.family)].markets);
            for (int m : markets) {
                // Few parts are made for competitions: few vehicles run there.
                if (m_rng.percent(m == 6 ? chance / 6 : chance))
                    part.markets |= bit(m);
            }
            if (part.markets == 0)
                part.markets = bit(m_rng.pick(markets));
        }
        // The draws may leave a market of a family without any part. One of its parts is put
        // there, or the combination would be missing from the vehicle rows and the manufacturer
        // table would come out short.
        for (Family& family : m_families) {
            for (int m : marketsOf(family.markets)) {
                const bool covered = std::any_of(family.parts.begin(), family.parts.end(), [&](int p) {
                    return m_parts[std::size_t(p)].markets & bit(m);
                });
                if (!covered)
                    m_parts[std::size_t(m_rng.pick(family.parts))].markets |= bit(m);
            }
        }
        // Counted here and not while drawing, since the two repairs above may have added markets.
        for (const Part& part : m_parts)
            total += countMarkets(part.markets);
        // Moves one market at a time until the count is exact. A part that cannot change is
        // skipped and another drawn, so the limit on attempts ends a search that finds no way.
        for (long attempts = 0; total != target; ++attempts) {
            if (attempts > 50'000'000)
                infeasible("code rows");
            Part& part = m_parts[std::size_t(m_rng.below(m_parts.size()))];
            const Family& family = m_families[std::size_t(part.family)];
            if (total < target) {
                const std::vector<int> missing = marketsOf(Mask(family.markets & ~part.markets));
                if (missing.empty())
                    continue;
                const int m = m_rng.pick(missing);
                // Additions for competitions are mostly turned down, to keep that market small
                // here too.
                if (m == 6 && !m_rng.percent(10))
                    continue;
                part.markets |= bit(m);
                ++total;
            } else {
                // A part must keep at least one market.
                if (countMarkets(part.markets) < 2)
                    continue;
                const int m = m_rng.pick(marketsOf(part.markets));
                // A market is taken away only if another part of the family is still sold there,
                // which keeps the coverage set up above.
                const bool elsewhere = std::any_of(family.parts.begin(), family.parts.end(), [&](int p) {
                    return &m_parts[std::size_t(p)] != &part && (m_parts[std::size_t(p)].markets & bit(m));
                });
                if (!elsewhere)
                    continue;
                part.markets = Mask(part.markets & ~bit(m));
                --total;
            }
        }
    }

    // Six-digit codes: 90 and four digits (shown BD), or 95 and four digits (shown HP) for the
    // high-performance line; numbered in order of launch, as a maker numbers new parts.
    void assignCodes() {
        std::vector<int> order(m_parts.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // The index comes last in the key so that parts launched on the same day have a fixed
        // order; std::sort does not promise to keep equal elements in place.
        auto launch = [&](int i) {
            const Part& p = m_parts[std::size_t(i)];
            return std::tuple(p.launchYear, p.launchMonth, p.launchDay, i);
        };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return launch(a) < launch(b); });
        int bd = 900000;
        int hp = 950000;
        for (int i : order) {
            Part& p = m_parts[std::size_t(i)];
            // The high-performance line takes half of the parts sold for competitions, a fifth of
            // the others made for sports cars, and four in a hundred of the rest.
            const bool performance = (p.markets & bit(6)) ? m_rng.percent(50)
                                     : p.size == 's'      ? m_rng.percent(20)
                                                          : m_rng.percent(4);
            int& counter = performance ? hp : bd;
            // Codes mostly rise by one; one time in ten a gap of one to three codes is left out.
            // No code is given twice.
            counter += 1 + (m_rng.percent(10) ? int(m_rng.below(3)) + 1 : 0);
            p.code = counter;
        }
        // Beyond four digits the code would run into the next prefix and displayCode would show it
        // wrongly.
        if (bd > 909999 || hp > 959999)
            infeasible("product codes");
        // Two views of the same parts: by launch for picking the newest ones, by code for a stable
        // order in the tables. The parts themselves stay where they are, as families hold their
        // indexes.
        m_partsByLaunch = order;
        m_partsByCode = order;
        std::sort(m_partsByCode.begin(), m_partsByCode.end(),
                  [&](int a, int b) { return m_parts[std::size_t(a)].code < m_parts[std::size_t(b)].code; });
    }

    // --- vehicle rows: which vehicle takes which part in which market ---

    std::uint64_t rowKey(int vehicle, int part, int market) const {
        // Packs the three numbers so that different rows cannot share a key: part is below the
        // number of parts and market below 8. With 18 parts, vehicle 2, part 5 and market 3 give
        // (2 * 18 + 5) * 8 + 3 = 331. The number of parts must not change once keys are stored.
        return (std::uint64_t(vehicle) * m_parts.size() + std::uint64_t(part)) * 8 + std::uint64_t(market);
    }
    std::uint64_t makerPartKey(int maker, int part, int market) const {
        return (std::uint64_t(maker) * m_parts.size() + std::uint64_t(part)) * 8 + std::uint64_t(market);
    }

    // A vehicle of the maker sold in the market, preferably of the class the part is made for and
    // with few parts so far, so that parts spread over the range.
    int chooseVehicle(int maker, int market, char size) {
        // Never empty for a market of the maker, as makeVehicles covers each of them.
        const std::vector<int>& candidates = m_makers[std::size_t(maker)].vehiclesIn[std::size_t(market)];
        int chosen = 0;
        int best = 0;
        // The best of six random vehicles. A wrong class costs 1000, so it loses to a vehicle of
        // the right class unless that one already has about a thousand rows more. If none of the
        // six has the right class, the least loaded one is taken.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const int v = m_rng.pick(candidates);
            const int score =
                (m_vehicles[std::size_t(v)].cls == size ? 0 : 1000) + m_vehicleLoad[std::size_t(v)];
            if (attempt == 0 || score < best) {
                chosen = v;
                best = score;
            }
        }
        return chosen;
    }

    // The single way to add a vehicle row, so that the keys, the load and the list of maker and
    // part pairs stay in step. An existing row returns false and changes nothing.
    bool addRow(int vehicle, int part, int market) {
        if (!m_rowKeys.insert(rowKey(vehicle, part, market)).second)
            return false;
        m_rows.push_back(VehicleRow{vehicle, part, market});
        ++m_vehicleLoad[std::size_t(vehicle)];
        const int maker = m_vehicles[std::size_t(vehicle)].maker;
        // Recorded the first time a maker has the part in the market, whichever of its vehicles
        // brings it; the size of this list is the size of the manufacturers-by-code table.
        if (m_makerParts.insert(makerPartKey(maker, part, market)).second)
            m_makerPartList.push_back({maker, part, market});
        return true;
    }

    // A part may go to another maker only where that maker already has the same status and paint
    // combination in that market. Sharing thus cannot add a row to the manufacturer table.
    bool allowed(int maker, const Part& part, int market) const {
        const int f = findFamily(maker, m_families[std::size_t(part.family)].statusPaint);
        return f >= 0 && (m_families[std::size_t(f)].markets & bit(market));
    }

    // Works in three passes: the rows that must exist, then shared parts up to the
    // manufacturers-by-code size, then rows that repeat known maker, part and market triples until
    // the vehicle table is full. The later passes leave the counts met by the earlier ones alone.
    void makeVehicleRows() {
        m_vehicleLoad.assign(m_vehicles.size(), 0);
        // Each part in each of its markets, on a vehicle of its own maker.
        for (int p : m_partsByCode) {
            const Part& part = m_parts[std::size_t(p)];
            for (int m : marketsOf(part.markets))
                addRow(chooseVehicle(part.maker, m, part.size), p, m);
        }
        // Parts shared within an industrial group (the same disc on a Volkswagen and an Audi).
        struct Shared {
            int maker, part, market;
        };
        std::vector<Shared> shared;
        for (int p : m_partsByCode) {
            const Part& part = m_parts[std::size_t(p)];
            for (int mate : m_makers[std::size_t(part.maker)].groupMates) {
                for (int m : marketsOf(part.markets)) {
                    if (allowed(mate, part, m))
                        shared.push_back({mate, p, m});
                }
            }
        }
        // After the first pass the list has one entry per part and market. In the small profile
        // that is 30, so 36 - 30 = 6 shared entries are needed.
        const int wantedShared = m_profile.manufacturerByCodeRows - int(m_makerPartList.size());
        if (wantedShared < 0 || wantedShared > int(shared.size()))
            infeasible("manufacturers by code rows");
        // Shuffling and taking the front picks entries without repeats. Each is new to its maker,
        // so each adds exactly one entry to the list.
        m_rng.shuffle(shared);
        for (int i = 0; i < wantedShared; ++i) {
            const Shared& s = shared[std::size_t(i)];
            addRow(chooseVehicle(s.maker, s.market, m_parts[std::size_t(s.part)].size), s.part, s.market);
        }
        // More vehicles with parts their maker already offers in that market.
        for (long attempts = 0; int(m_rows.size()) < m_profile.vehicleRows; ++attempts) {
            // Many attempts hit an existing row and add nothing; the limit ends the loop when too
            // few free rows are left.
            if (attempts > 20L * m_profile.vehicleRows + 100000)
                infeasible("vehicle rows");
            if (m_rng.percent(50)) {
                // The same vehicle and part in another market.
                const VehicleRow row = m_rows[std::size_t(m_rng.below(m_rows.size()))];
                const Vehicle& v = m_vehicles[std::size_t(row.vehicle)];
                // Both the vehicle and the part have to be sold in the other market.
                const Mask markets = Mask(v.markets & m_parts[std::size_t(row.part)].markets);
                const std::vector<int> others = marketsOf(Mask(markets & ~bit(row.market)));
                if (others.empty())
                    continue;
                const int m = m_rng.pick(others);
                // Only if the maker already has the part there, for a new triple would push the
                // manufacturers-by-code table over its size.
                if (m_makerParts.count(makerPartKey(v.maker, row.part, m)))
                    addRow(row.vehicle, row.part, m);
            } else {
                // Any triple from the list can take another vehicle of the same maker without
                // making the list longer.
                const auto& [maker, part, market] =
                    m_makerPartList[std::size_t(m_rng.below(m_makerPartList.size()))];
                addRow(chooseVehicle(maker, market, m_parts[std::size_t(part)].size), part, market);
            }
        }
    }

    // --- applications: the models of each vehicle row ---

    int axleFor(int vehicle, int part) const {
        // Keyed by vehicle and part, so that all markets and models of the pair show the same
        // axle.
        Rng rng = keyed(1, std::uint64_t(vehicle), std::uint64_t(part));
        const Part& p = m_parts[std::size_t(part)];
        const char cls = m_vehicles[std::size_t(vehicle)].cls;
        if (p.type == 1) {
            if (rng.percent(3))
                return 3;
            // Value 2 is drawn only for solid discs on classes other than 'c', in 30 of 100 cases;
            // other discs give 1.
            return p.track == 1 && cls != 'c' && rng.percent(30) ? 2 : 1;
        }
        if (cls == 't') {
            const unsigned r = unsigned(rng.below(100));
            // For trucks 35 in 100 drums give 3, 10 give 1 and the remaining 55 give 2.
            return r < 35 ? 3 : r < 45 ? 1 : 2;
        }
        return rng.percent(5) ? 3 : 2;
    }

    // Each vehicle row gets one application, the remaining ones are spread at random, and then the
    // models and remarks are filled in.
    void makeApplications() {
        long capacity = 0;
        std::vector<int> caps(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            // One application per model at most, and one for a vehicle without models, whose row
            // still has to appear.
            caps[r] = std::max<int>(1, int(m_vehicles[std::size_t(m_rows[r].vehicle)].models.size()));
            capacity += caps[r];
        }
        if (capacity < m_profile.applicationRows || long(m_rows.size()) > m_profile.applicationRows)
            infeasible("application rows");
        // Ends because the check above made sure there is room; rows that are already full are
        // simply drawn again.
        for (long extra = m_profile.applicationRows - long(m_rows.size()); extra > 0;) {
            const std::size_t r = std::size_t(m_rng.below(m_rows.size()));
            if (m_rows[r].applications < caps[r]) {
                ++m_rows[r].applications;
                --extra;
            }
        }
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const VehicleRow& row = m_rows[r];
            const Vehicle& v = m_vehicles[std::size_t(row.vehicle)];
            const int axle = axleFor(row.vehicle, row.part);
            std::vector<int> models = v.models;
            // Keyed by vehicle and part, so the models come in the same order in each market. If
            // one market lists two models and another three, the three include the two.
            Rng order = keyed(2, std::uint64_t(row.vehicle), std::uint64_t(row.part));
            order.shuffle(models);
            for (int n = 0; n < row.applications; ++n) {
                // n stays below the number of models, since applications never exceeds caps; a
                // vehicle without models has just the one application.
                const int model = models.empty() ? -1 : models[std::size_t(n)];
                // The same vehicle, part and model carry the same remark in every market. Adding 1
                // keeps the key from being negative when there is no model.
                Rng remarkRng =
                    keyed(3, std::uint64_t(row.vehicle), std::uint64_t(row.part), std::uint64_t(model + 1));
                const unsigned r2 = unsigned(remarkRng.below(1000));
                const bool utility = v.cls == 'u' || v.cls == 'v' || v.cls == 't';
                // Of 1000 applications 110 get a remark, 15 an empty text and the other 875 a
                // blank.
                int remark = r2 < 110 ? int(remarkRng.below(kRemarks.size())) : r2 < 125 ? -2 : -1;
                if (remark >= 0 && utility && remarkRng.percent(40))
                    remark = kUtilityRemark + int(remarkRng.below(kUtilityRemarks.size()));
                m_applications.push_back(Application{int(r), model, axle, remark});
            }
        }
    }

    // --- original numbers ---

    // Builds a number piece by piece; each piece draws in turn, so the draws keep their order on
    // every compiler (the operands of + are not sequenced).
    class Number {
    public:
        // Draws from the caller's generator by reference, so pieces and direct draws of the caller
        // share one sequence.
        explicit Number(Rng& rng) : m_rng(rng) {}
        Number& digits(int count) {
            for (int i = 0; i < count; ++i)
                m_text += char('0' + m_rng.below(10));
            return *this;
        }
        Number& letters(int count) {
            // Leaves out I, O and Q, so these letters appear only in fixed text.
            static constexpr std::string_view kLetters = "ABCDEFGHJKLMNPRSTUVWXYZ";
            for (int i = 0; i < count; ++i)
                m_text += kLetters[std::size_t(m_rng.below(kLetters.size()))];
            return *this;
        }
        Number& alnum(int count) {
            for (int i = 0; i < count; ++i) {
                if (m_rng.percent(50))
                    letters(1);
                else
                    digits(1);
            }
            return *this;
        }
        Number& maybeLetter() { return m_rng.percent(50) ? letters(1) : *this; }
        Number& text(std::string_view piece) {
            m_text += piece;
            return *this;
        }
        Number& choose(std::initializer_list<std::string_view> pieces) {
            // An initializer_list has no operator[], hence the pointer to its first element.
            return text(pieces.begin()[m_rng.below(pieces.size())]);
        }
        // Moves the text out, so it is called once, at the end.
        std::string take() { return std::move(m_text); }

    private:
        Rng& m_rng;
        std::string m_text;
    };

    // Each style is a pattern of fixed text and random pieces, and in many the fixed part tells
    // discs from drums. A disc in the VW style may come out as 4M7615208K: digit, letter, digit,
    // 615, three digits and perhaps a letter. Uniqueness is left to makeOriginalNumbers, which
    // draws again on a clash.
    static std::string originalNumber(NumberStyle style, const Part& part, Rng& rng) {
        const bool disc = part.type == 1;
        Number n(rng);
        switch (style) {
        case NumberStyle::VW:
            n.digits(1).letters(1).digits(1).text(disc ? "615" : "609").digits(3).maybeLetter();
            break;
        case NumberStyle::GM:
            if (rng.percent(60))
                n.text("9").digits(7);
            else
                n.text("52").digits(6);
            break;
        case NumberStyle::Fiat:
            n.choose({"46", "51", "71", "77"}).digits(6);
            break;
        case NumberStyle::Ford:
            n.letters(1).alnum(1).digits(2).text(disc ? "-1125-" : "-1126-").letters(2);
            break;
        case NumberStyle::Mazda:
            n.letters(1).alnum(3).text(disc ? "-33-251" : "-26-251").maybeLetter();
            break;
        case NumberStyle::Volvo:
            if (rng.percent(60))
                n.text("3").digits(7);
            else
                n.text("9").digits(6);
            break;
        case NumberStyle::LandRover:
            n.letters(3).digits(6);
            break;
        case NumberStyle::Renault:
            n.text("77").digits(8);
            break;
        case NumberStyle::Nissan:
            n.text(disc ? "40206-" : "43206-").letters(2).digits(3);
            break;
        case NumberStyle::PSA:
            if (disc)
                n.choose({"4246.", "4249."});
            else
                n.text("4247.");
            n.alnum(2);
            break;
        case NumberStyle::Toyota:
            n.text(disc ? "43512-" : "42431-").alnum(2).digits(3);
            break;
        case NumberStyle::Honda:
            n.text(disc ? "45251-" : "42610-").letters(3).text("-").letters(1).digits(2);
            break;
        case NumberStyle::Hyundai:
            n.text(disc ? "51712-" : "58411-").alnum(2).digits(3);
            break;
        case NumberStyle::Mitsubishi:
            if (rng.percent(50))
                n.text("MR").digits(6);
            else
                n.text("46").digits(2).text("A").digits(3);
            break;
        case NumberStyle::Mercedes:
            // Written with or without the blanks between its groups.
            if (rng.percent(40))
                n.text("A ").digits(3).text(disc ? " 421 " : " 423 ").digits(2).text(" ").digits(2);
            else
                n.text("A").digits(3).text(disc ? "421" : "423").digits(4);
            break;
        case NumberStyle::BMW:
            n.text(disc ? "3411" : "3421").digits(7);
            break;
        case NumberStyle::Chrysler:
            if (rng.percent(50))
                n.digits(7).letters(2);
            else
                n.text("68").digits(6).letters(2);
            break;
        case NumberStyle::Suzuki:
            n.text(disc ? "55311-" : "53501-").digits(2).letters(1).digits(2);
            break;
        case NumberStyle::Subaru:
            n.text(disc ? "26300" : "26700").letters(2).digits(3);
            break;
        case NumberStyle::Chinese:
            n.letters(1).digits(2).text(disc ? "-3501" : "-3502").digits(3);
            break;
        case NumberStyle::Lada:
            n.digits(4).text(disc ? "-3501" : "-3502").digits(3);
            break;
        case NumberStyle::Numeric:
            n.digits(10);
            break;
        case NumberStyle::Truck:
            n.digits(7);
            break;
        }
        return n.take();
    }

    // Some numbers were typed with small letters in their last group.
    static void lowerLastGroup(std::string& number) {
        // With a separator the whole last group changes, so X123-1125-BC ends in -bc. Without one,
        // 4M7615208K becomes 4M7615208k and the M stays. The number must not be empty, as size() -
        // 1 is taken.
        const std::size_t cut = number.find_last_of("-. ");
        std::size_t from = cut == std::string::npos ? number.size() - 1 : cut + 1;
        if (cut == std::string::npos) { // no groups: the trailing letters only
            while (from > 0 && std::isalpha(static_cast<unsigned char>(number[from - 1])))
                --from;
        }
        for (std::size_t i = from; i < number.size(); ++i) {
            if (number[i] >= 'A' && number[i] <= 'Z')
                number[i] = char(number[i] - 'A' + 'a');
        }
    }

    // Changes plain ASCII letters only, which is all the numbers contain. It serves to compare
    // numbers regardless of their case.
    static std::string upper(std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        return text;
    }

    // One to four numbers, the same for a maker and part whichever market asks.
    int numbersPerPart(int maker, int part) const {
        Rng rng = keyed(4, std::uint64_t(maker), std::uint64_t(part));
        static constexpr std::array<unsigned, 4> weights{50, 30, 15, 5};
        return 1 + int(rng.weighted<unsigned>(weights));
    }

    // Chooses which combinations are listed, picks exactly as many rows as wanted, sets some
    // unlisted rows aside for the by-market table, and only then draws the texts of the numbers
    // that are needed.
    void makeOriginalNumbers() {
        // Combinations of maker, status, paint and market whose numbers are listed: each maker at
        // least once (the report selection finds a maker's code there by its name).
        struct Combo {
            int maker, statusPaint, market;
            std::vector<std::pair<int, int>> parts; // part, numbers of the part
            bool chosen = false;
        };
        std::vector<Combo> combos;
        std::map<std::tuple<int, int, int>, std::size_t> comboOf;
        for (const Family& family : m_families) {
            for (int m : marketsOf(family.markets)) {
                comboOf[{family.maker, family.statusPaint, m}] = combos.size();
                combos.push_back(Combo{family.maker, family.statusPaint, m, {}});
            }
        }
        // Sorted by maker, product code and market, so the order of the candidates does not follow
        // the order in which the vehicle rows were created.
        std::vector<std::array<int, 3>> makerParts = m_makerPartList;
        std::sort(makerParts.begin(), makerParts.end(), [&](const auto& a, const auto& b) {
            return std::tuple(a[0], m_parts[std::size_t(a[1])].code, a[2]) <
                   std::tuple(b[0], m_parts[std::size_t(b[1])].code, b[2]);
        });
        for (const auto& [maker, part, market] : makerParts) {
            const int sp = m_families[std::size_t(m_parts[std::size_t(part)].family)].statusPaint;
            // The lookup always succeeds, as allowed() lets a part go only to makers that have
            // this combination in the market.
            combos[comboOf.at({maker, sp, market})].parts.emplace_back(part, numbersPerPart(maker, part));
        }
        int chosenCount = 0;
        for (std::size_t k = 0; k < m_makers.size(); ++k) {
            // Picks the maker's developed, unpainted combination with the most parts. One exists
            // for each maker, because chooseFamilies gave it to them all.
            std::size_t best = combos.size();
            for (std::size_t c = 0; c < combos.size(); ++c) {
                if (combos[c].maker == int(k) && combos[c].statusPaint == 0 &&
                    (best == combos.size() || combos[c].parts.size() > combos[best].parts.size()))
                    best = c;
            }
            combos[best].chosen = true;
            ++chosenCount;
        }
        if (chosenCount > m_profile.originalManufacturerRows ||
            int(combos.size()) < m_profile.originalManufacturerRows)
            infeasible("original-number manufacturer rows");
        std::vector<unsigned> weights(combos.size());
        for (; chosenCount < m_profile.originalManufacturerRows; ++chosenCount) {
            for (std::size_t c = 0; c < combos.size(); ++c) {
                // Chosen ones weigh nothing, so each turn adds a new one. The number of parts
                // counts up to 50, which keeps large makers from taking nearly all places: weight
                // 30 with 200 parts gives 30 * 50 = 1500, and weight 1 with 4 parts gives 4.
                weights[c] = combos[c].chosen
                                 ? 0
                                 : kStatusPaints[std::size_t(combos[c].statusPaint)].numberWeight *
                                       unsigned(std::min<std::size_t>(combos[c].parts.size(), 50));
            }
            combos[m_rng.weighted<unsigned>(weights)].chosen = true;
        }

        // Rows: one for each chosen combination, then numbers drawn from all of them.
        std::vector<OriginalRow> candidates;
        std::vector<OriginalRow> unlisted; // first numbers of the combinations not chosen
        std::set<std::tuple<int, int, int, int>> taken;
        for (const Combo& combo : combos) {
            if (combo.chosen) {
                // One certain row for each chosen combination, so that the manufacturer table of
                // the original numbers gets its exact size whatever is drawn later.
                const int part = combo.parts[std::size_t(m_rng.below(combo.parts.size()))].first;
                m_originals.push_back(OriginalRow{combo.maker, part, combo.market, 0});
                taken.insert({combo.maker, part, combo.market, 0});
            }
            for (const auto& [part, count] : combo.parts) {
                // A chosen combination offers all numbers of its parts, an unlisted one just the
                // first number of each.
                for (int i = 0; i < (combo.chosen ? count : 1); ++i)
                    (combo.chosen ? candidates : unlisted)
                        .push_back(OriginalRow{combo.maker, part, combo.market, i});
            }
        }
        // Takes out the certain rows already placed, which would otherwise be drawn a second time.
        std::erase_if(candidates, [&](const OriginalRow& row) {
            return taken.count({row.maker, row.part, row.market, row.index}) > 0;
        });
        const int wanted = m_profile.originalRows - int(m_originals.size());
        if (wanted < 0 || wanted > int(candidates.size()))
            infeasible("original-number rows");
        // Shuffling and taking the front gives a random choice without repeats.
        m_rng.shuffle(candidates);
        m_originals.insert(m_originals.end(), candidates.begin(), candidates.begin() + wanted);

        const int extra = m_profile.originalByMarketExtraRows;
        if (extra > int(unlisted.size()))
            infeasible("original codes by market rows");
        m_rng.shuffle(unlisted);
        m_unlistedOriginals.assign(unlisted.begin(), unlisted.begin() + extra);

        // The numbers themselves, drawn in a fixed order so that each is unique.
        std::set<std::tuple<int, int, int>> needed; // maker code, part code, index
        // Collects by code and index without the market, so a number used in several markets is
        // drawn once. The set is ordered, which fixes who gets a number first when two clash.
        for (const auto* list : {&m_originals, &m_unlistedOriginals}) {
            for (const OriginalRow& row : *list) {
                needed.insert({m_makers[std::size_t(row.maker)].spec->code,
                               m_parts[std::size_t(row.part)].code, row.index});
            }
        }
        // Leads from the codes in the key back to the part, whose type decides the middle of the
        // number.
        std::map<std::pair<int, int>, int> partByCode; // maker code, part code -> part
        for (const OriginalRow& row : m_originals)
            partByCode[{m_makers[std::size_t(row.maker)].spec->code, m_parts[std::size_t(row.part)].code}] =
                row.part;
        for (const OriginalRow& row : m_unlistedOriginals)
            partByCode[{m_makers[std::size_t(row.maker)].spec->code, m_parts[std::size_t(row.part)].code}] =
                row.part;
        std::map<int, const MakerSpec*> makerByCode;
        for (const Maker& maker : m_makers)
            makerByCode[maker.spec->code] = maker.spec;
        std::unordered_set<std::string> seen;
        for (const auto& [makerCode, partCode, index] : needed) {
            const MakerSpec* spec = makerByCode.at(makerCode);
            const Part& part = m_parts[std::size_t(partByCode.at({makerCode, partCode}))];
            for (int attempt = 0;; ++attempt) {
                // The attempt is part of the key, so a clash leads to a different draw: index 2 at
                // its third attempt uses 2 * 1000 + 2 = 2002.
                Rng rng = keyed(5, std::uint64_t(makerCode), std::uint64_t(partCode),
                                std::uint64_t(index) * 1000 + std::uint64_t(attempt));
                std::string number = originalNumber(spec->style, part, rng);
                if (rng.percent(8))
                    lowerLastGroup(number);
                // Compared in capitals, so two numbers that differ only in the case of a letter
                // count as the same.
                if (seen.insert(upper(number)).second) {
                    m_numbers[{makerCode, partCode, index}] = std::move(number);
                    break;
                }
                if (attempt > 1000)
                    infeasible("unique original numbers");
            }
        }
    }

    // Works for rows of both lists once makeOriginalNumbers is done; at() throws for a row without
    // a number.
    const std::string& numberOf(const OriginalRow& row) const {
        return m_numbers.at(
            {m_makers[std::size_t(row.maker)].spec->code, m_parts[std::size_t(row.part)].code, row.index});
    }

    // --- competitor equivalences ---

    void makeEquivalences() {
        const int competitors = m_profile.competitors;
        // A competitor has at most one number for a part.
        const long capacity = long(m_parts.size()) * competitors;
        if (m_profile.equivalenceRows > capacity)
            infeasible("equivalence rows");
        std::vector<int> counts(m_parts.size(), 0);
        for (long left = m_profile.equivalenceRows; left > 0;) {
            const std::size_t p = std::size_t(m_rng.below(m_parts.size()));
            // Parts of the line are copied by more competitors.
            if (counts[p] < competitors && (developed(m_parts[p].status) || m_rng.percent(35))) {
                ++counts[p];
                --left;
            }
        }
        std::vector<long> counters(static_cast<std::size_t>(competitors));
        // Each competitor starts somewhere below 3000 and then counts up by one to three for each
        // part it copies. Even with all 1938 parts of the full scale it ends at 2999 + 3 * 1938 =
        // 8813 at most, which fits the four '#' of the shortest patterns and keeps its numbers
        // distinct.
        for (std::size_t c = 0; c < counters.size(); ++c)
            counters[c] = long(m_rng.below(3000));
        // Going by product code makes the competitors' numbers rise along with the codes.
        for (int p : m_partsByCode) {
            std::vector<int> chosen(static_cast<std::size_t>(competitors));
            for (int c = 0; c < competitors; ++c)
                chosen[std::size_t(c)] = c;
            // The front of the shuffled list is a random set of the wanted size; sorting it
            // afterwards puts the rows in the order of kCompetitors.
            m_rng.shuffle(chosen);
            chosen.resize(std::size_t(counts[std::size_t(p)]));
            std::sort(chosen.begin(), chosen.end());
            for (int c : chosen) {
                long number = (counters[std::size_t(c)] += 1 + long(m_rng.below(3)));
                std::string code(kCompetitors[std::size_t(c)].pattern);
                // Filled from the right, with zeros in front where digits run out: 1234 in "0 986
                // 4## ###" gives "0 986 401 234".
                for (auto it = code.rbegin(); it != code.rend(); ++it) {
                    if (*it == '#') {
                        *it = char('0' + number % 10);
                        number /= 10;
                    }
                }
                m_equivalences.push_back({p, c, std::move(code)});
            }
        }
        const int extra = m_profile.priceExtraRows;
        if (extra > int(m_parts.size()))
            infeasible("price rows");
        // The end of the launch order holds the newest parts. They are also priced under their own
        // number.
        m_priceOwnCode.assign(m_partsByLaunch.end() - extra, m_partsByLaunch.end());
    }

    // --- output ---

    const Maker& makerOf(int vehicle) const {
        return m_makers[std::size_t(m_vehicles[std::size_t(vehicle)].maker)];
    }

    static void writePeriod(CsvWriter& w, const Period& p) {
        w.integerOrNull(p.m1).integerOrNull(p.y1).integerOrNull(p.m2).integerOrNull(p.y2);
    }

    // Writes one block per table and returns them in the order of data::allTables(). Rows are
    // sorted by keys without ties, or come from ordered sets or the code order, so the files do
    // not depend on the order of creation.
    std::vector<DemoTable> writeTables() {
        std::map<std::string_view, DemoTable> out;
        // Takes the finished text out of the writer, so the table and row count are read first. It
        // has to be called for each table, including those without rows.
        auto finish = [&](CsvWriter& w) {
            DemoTable t;
            t.table = &w.table();
            t.rows = w.rows();
            t.csv = w.take();
            out[t.table->fileName] = std::move(t);
        };
        auto status = [&](int part) { return m_parts[std::size_t(part)].status; };
        auto paint = [&](int part) { return m_parts[std::size_t(part)].paint; };
        auto code = [&](int part) { return m_parts[std::size_t(part)].code; };
        auto makerName = [&](int maker) { return m_makers[std::size_t(maker)].spec->name; };
        auto makerCode = [&](int maker) { return m_makers[std::size_t(maker)].spec->code; };

        {
            CsvWriter w(tables::markets);
            for (int m = 1; m <= kMarketCount; ++m)
                w.integer(m).text(kMarketNames[std::size_t(m - 1)]).endRow();
            finish(w);
        }
        { // manufacturers: grouped by name, so that a list in stored order names each maker once
            // The set both drops repeats and sorts, with the maker's name first. The maker index
            // at the end is carried along to find the code.
            std::set<std::tuple<std::string_view, int, int, int, int>>
                rows; // name, market, status, paint, maker
            for (const VehicleRow& row : m_rows) {
                const int maker = m_vehicles[std::size_t(row.vehicle)].maker;
                rows.insert({makerName(maker), row.market, status(row.part), paint(row.part), maker});
            }
            check(int(rows.size()), m_profile.manufacturerRows, "manufacturer rows");
            CsvWriter w(tables::manufacturers);
            for (const auto& [name, market, st, pt, maker] : rows)
                w.integer(makerCode(maker)).text(name).integer(st).integer(pt).integer(market).endRow();
            finish(w);
        }
        { // vehicles
            std::vector<std::size_t> order(m_rows.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            auto key = [&](std::size_t i) {
                const VehicleRow& r = m_rows[i];
                const Vehicle& v = m_vehicles[std::size_t(r.vehicle)];
                // Vehicle code, market and part code together are unique, so no two rows compare
                // equal. The views point into members that do not change while sorting.
                return std::tuple(std::string_view(makerOf(r.vehicle).spec->name), std::string_view(v.name),
                                  v.code, r.market, code(r.part));
            };
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
            CsvWriter w(tables::vehicles);
            for (std::size_t i : order) {
                const VehicleRow& r = m_rows[i];
                const Vehicle& v = m_vehicles[std::size_t(r.vehicle)];
                w.real(v.code).text(v.name).integer(makerOf(r.vehicle).spec->code).integer(status(r.part));
                w.integer(paint(r.part)).integer(r.market).integer(code(r.part)).endRow();
            }
            finish(w);
        }
        { // applications
            std::vector<std::size_t> order(m_applications.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            auto key = [&](std::size_t i) {
                const Application& a = m_applications[i];
                const VehicleRow& r = m_rows[std::size_t(a.row)];
                const Vehicle& v = m_vehicles[std::size_t(r.vehicle)];
                // Market comes first here, unlike in the vehicles table. An application without a
                // model counts as model code 0 and so stands before those with one.
                return std::tuple(r.market, std::string_view(makerOf(r.vehicle).spec->name),
                                  std::string_view(v.name), v.code,
                                  a.model < 0 ? 0 : m_models[std::size_t(a.model)].code, code(r.part));
            };
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
            CsvWriter w(tables::applications);
            for (std::size_t i : order) {
                const Application& a = m_applications[i];
                const VehicleRow& r = m_rows[std::size_t(a.row)];
                const Vehicle& v = m_vehicles[std::size_t(r.vehicle)];
                const Part& p = m_parts[std::size_t(r.part)];
                const Model* model = a.model < 0 ? nullptr : &m_models[std::size_t(a.model)];
                // The measures and price of the part are repeated in each application row. The
                // order of the calls is the order of the columns, here and in the other blocks.
                w.integer(p.code).integer(p.paint).hundredths(p.diamA).hundredths(p.altB).hundredths(p.c1);
                w.hundredths(p.c2).hundredths(p.largD).integer(p.holes);
                p.holesF < 0 ? w.null() : w.integer(p.holesF);
                w.hundredths(p.th).hundredths(p.thMin).hundredths(p.diam).hundredths(p.diamMax);
                p.track < 0 ? w.null() : w.integer(p.track);
                w.integer(p.type).date(p.launchYear, p.launchMonth, p.launchDay).hundredths(p.price);
                // The model's own years go before those of the vehicle, which are used only when
                // there is no model.
                writePeriod(w, model ? model->period : v.period);
                w.integer(a.axle);
                // A blank remark and an empty text are kept apart: -1 writes null, -2 writes a
                // text of no length.
                if (a.remark == -1)
                    w.null();
                else
                    w.text(a.remark == -2 ? std::string_view() : remarkText(a.remark));
                model ? w.real(model->code) : w.null();
                w.integer(makerOf(r.vehicle).spec->code).text(makerOf(r.vehicle).spec->name);
                w.real(v.code).text(v.name).integer(r.market).integer(p.status);
                model ? w.text(model->name) : w.null();
                w.endRow();
            }
            finish(w);
        }
        { // measures: one row per part and market, and a part listed twice in one market
            CsvWriter w(tables::measures);
            std::vector<std::pair<int, int>> twice;
            Rng rng = keyed(6, 0);
            for (int i = 0; i < m_profile.measureDuplicates; ++i) {
                const int p = m_partsByCode[std::size_t(rng.below(m_partsByCode.size()))];
                twice.emplace_back(p, m_rng.pick(marketsOf(m_parts[std::size_t(p)].markets)));
            }
            int rows = 0;
            for (int index : m_partsByCode) {
                const Part& p = m_parts[std::size_t(index)];
                for (int m : marketsOf(p.markets)) {
                    // A pair drawn for doubling is counted once more for each time it was drawn,
                    // so it usually gets two copies.
                    const int copies = 1 + int(std::count(twice.begin(), twice.end(), std::pair(index, m)));
                    for (int copy = 0; copy < copies; ++copy) {
                        w.integer(p.code).integer(p.paint).integer(p.type).integer(p.hub);
                        p.track < 0 ? w.null() : w.integer(p.track);
                        w.hundredths(p.th).hundredths(p.thMin).hundredths(p.diam).hundredths(p.diamMax);
                        w.hundredths(p.diamA).hundredths(p.altB).hundredths(p.c1).hundredths(p.c2);
                        // The second copy weighs 0.35 kg more, so the two rows of the pair differ:
                        // 612 and 647 for a part of 6.12 kg.
                        w.hundredths(p.largD).integer(p.holes).hundredths(p.weight + copy * 35);
                        p.drawing < 0 ? w.null() : w.integer(p.drawing);
                        p.holesF < 0 ? w.null() : w.integer(p.holesF);
                        w.integer(p.status).integer(m).endRow();
                        ++rows;
                    }
                }
            }
            check(rows, m_profile.codeRows + m_profile.measureDuplicates, "measures rows");
            finish(w);
        }
        { // technical
            CsvWriter w(tables::technical);
            for (int index : m_partsByCode) {
                const Part& p = m_parts[std::size_t(index)];
                w.integer(p.code).integer(p.paint).hundredths(p.weight).integer(p.type).integer(p.hub);
                p.track < 0 ? w.null() : w.integer(p.track);
                w.hundredths(p.diamA).hundredths(p.altB);
                p.drawing < 0 ? w.null() : w.integer(p.drawing);
                w.hundredths(p.c1).hundredths(p.c2).hundredths(p.largD).integer(p.holes);
                p.holesF < 0 ? w.null() : w.integer(p.holesF);
                // Blank measures are -1 and go through hundredths() like the others; the fields
                // that are plain integers test for the blank themselves.
                w.hundredths(p.th).hundredths(p.thMin).hundredths(p.diam).hundredths(p.diamMax).integer(
                    p.status);
                p.components < 0 ? w.null() : w.text(kComponents[std::size_t(p.components)]);
                w.endRow();
            }
            finish(w);
        }
        { // codes
            CsvWriter w(tables::codes);
            for (int index : m_partsByCode) {
                const Part& p = m_parts[std::size_t(index)];
                for (int m : marketsOf(p.markets))
                    w.integer(p.code).integer(p.status).integer(p.paint).integer(m).endRow();
            }
            check(int(w.rows()), m_profile.codeRows, "code rows");
            finish(w);
        }
        { // original-number manufacturers
            // Built from the listed numbers and not from the chosen combinations, so that the
            // check proves each chosen one really has a row.
            std::set<std::tuple<std::string_view, int, int, int, int>> rows;
            for (const OriginalRow& r : m_originals)
                rows.insert({makerName(r.maker), r.market, status(r.part), paint(r.part), r.maker});
            check(int(rows.size()), m_profile.originalManufacturerRows, "original-number manufacturer rows");
            CsvWriter w(tables::originalManufacturers);
            for (const auto& [name, market, st, pt, maker] : rows)
                w.integer(makerCode(maker)).text(name).integer(st).integer(pt).integer(market).endRow();
            finish(w);
        }
        // Sorted once here and used twice: for the original numbers and as the pool of the extract
        // by manufacturer.
        std::vector<std::size_t> originalOrder(m_originals.size());
        for (std::size_t i = 0; i < originalOrder.size(); ++i)
            originalOrder[i] = i;
        auto originalKey = [&](std::size_t i) {
            const OriginalRow& r = m_originals[i];
            return std::tuple(std::string_view(numberOf(r)), makerCode(r.maker), r.market, code(r.part));
        };
        std::sort(originalOrder.begin(), originalOrder.end(),
                  [&](std::size_t a, std::size_t b) { return originalKey(a) < originalKey(b); });
        { // original numbers
            CsvWriter w(tables::originalNumbers);
            for (std::size_t i : originalOrder) {
                const OriginalRow& r = m_originals[i];
                w.text(numberOf(r)).integer(code(r.part)).integer(makerCode(r.maker)).integer(r.market);
                w.integer(status(r.part)).integer(paint(r.part)).endRow();
            }
            finish(w);
        }
        { // competitors: those the equivalences name
            CsvWriter w(tables::competitors);
            // The same first entries of kCompetitors that makeEquivalences drew from, so each
            // competitor code in the equivalences is found here.
            for (int c = 0; c < m_profile.competitors; ++c) {
                const Competitor& competitor = kCompetitors[std::size_t(c)];
                w.integer(competitor.code).text(competitor.name).boolean(competitor.visible).endRow();
            }
            finish(w);
        }
        { // competitor equivalences
            CsvWriter w(tables::competitorEquivalences);
            // Needs no sorting, as makeEquivalences adds them by product code and then by
            // competitor.
            for (const Equivalence& e : m_equivalences) {
                w.text(e.code).integer(kCompetitors[std::size_t(e.competitor)].code).integer(code(e.part));
                w.integer(status(e.part)).integer(paint(e.part)).endRow();
            }
            finish(w);
        }
        {                                                               // manufacturers by code
            std::set<std::tuple<std::string_view, int, int, int>> rows; // name, part code, market, maker
            for (const auto& [maker, part, market] : m_makerPartList)
                rows.insert({makerName(maker), code(part), market, maker});
            check(int(rows.size()), m_profile.manufacturerByCodeRows, "manufacturers by code rows");
            CsvWriter w(tables::manufacturersByCode);
            // The rows are keyed by product code for the sake of their order, so this map leads
            // back to the part for its status and paint.
            std::map<int, int> partOfCode;
            for (std::size_t p = 0; p < m_parts.size(); ++p)
                partOfCode[m_parts[p].code] = int(p);
            for (const auto& [name, partCode, market, maker] : rows) {
                const int part = partOfCode.at(partCode);
                w.integer(makerCode(maker))
                    .text(name)
                    .integer(status(part))
                    .integer(paint(part))
                    .integer(market);
                w.integer(partCode).endRow();
            }
            finish(w);
        }
        { // prices: the part's price under each competitor's number, and newer parts under their own
            std::vector<std::tuple<int, std::string, int>> rows; // part code, number, part
            for (const Equivalence& e : m_equivalences)
                rows.emplace_back(code(e.part), e.code, e.part);
            for (int p : m_priceOwnCode)
                rows.emplace_back(code(p), displayCode(code(p)), p);
            // Sorted by product code and then by the number as text, which puts a part's own
            // number among those of the competitors.
            std::sort(rows.begin(), rows.end());
            CsvWriter w(tables::prices);
            for (const auto& [partCode, number, part] : rows) {
                w.integer(partCode)
                    .integer(paint(part))
                    .text(number)
                    .hundredths(m_parts[std::size_t(part)].price);
                w.endRow();
            }
            finish(w);
        }
        {
            // No rows are generated for this table, but it still has to be finished, since the
            // result is collected with at() for every table.
            CsvWriter w(tables::packaging);
            finish(w);
        }
        {
            CsvWriter w(tables::competitorCodes);
            finish(w);
        }
        { // original codes by market: every listed number and a few of unlisted combinations
            // The views point into m_numbers, which no longer changes at this stage.
            std::set<std::tuple<std::string_view, std::string_view, int, int>> rows;
            for (const auto* list : {&m_originals, &m_unlistedOriginals}) {
                for (const OriginalRow& r : *list)
                    rows.insert({makerName(r.maker), numberOf(r), code(r.part), r.market});
            }
            check(int(rows.size()), m_profile.originalRows + m_profile.originalByMarketExtraRows,
                  "original codes by market rows");
            CsvWriter w(tables::originalCodesByMarket);
            for (const auto& [name, number, partCode, market] : rows)
                w.text(name).text(number).integer(partCode).integer(market).endRow();
            finish(w);
        }
        { // original codes by manufacturer: an older extract of the original numbers
            std::vector<std::size_t> subset = originalOrder;
            // Its own stream, so changes to the other draws for the tables do not shift which
            // places of the sorted list are taken.
            Rng rng = keyed(7, 0);
            rng.shuffle(subset);
            // Takes all the rows if there are fewer than the profile wants; no check follows here.
            subset.resize(
                std::size_t(std::min<int>(m_profile.originalByManufacturerRows, int(subset.size()))));
            std::sort(subset.begin(), subset.end(), [&](std::size_t a, std::size_t b) {
                const OriginalRow& x = m_originals[a];
                const OriginalRow& y = m_originals[b];
                return std::tuple(code(x.part), makerCode(x.maker), x.market, std::string_view(numberOf(x))) <
                       std::tuple(code(y.part), makerCode(y.maker), y.market, std::string_view(numberOf(y)));
            });
            CsvWriter w(tables::originalCodesByManufacturer);
            for (std::size_t i : subset) {
                const OriginalRow& r = m_originals[i];
                w.integer(code(r.part))
                    .integer(paint(r.part))
                    .integer(makerCode(r.maker))
                    .text(makerName(r.maker));
                w.integer(r.market).text(numberOf(r)).integer(status(r.part)).endRow();
            }
            finish(w);
        }
        {
            CsvWriter w(tables::competitorEquivalencesByMarket);
            finish(w);
        }

        std::vector<DemoTable> result;
        // data::allTables() sets the order, and at() throws if one of its tables was not written
        // above.
        for (const data::TableDef* table : data::allTables())
            result.push_back(std::move(out.at(table->fileName)));
        return result;
    }

    // Throws a plain logic_error and not Infeasible: a count that is off here is a mistake in the
    // generator, so no other seed is tried.
    static void check(int actual, int expected, const char* what) {
        if (actual != expected)
            throw std::logic_error("demo catalogue: " + std::string(what) + ": " + std::to_string(actual) +
                                   " instead of " + std::to_string(expected));
    }

    struct Equivalence {
        // Index into m_parts; the code and status are looked up when the row is written.
        int part;
        int competitor; // index into kCompetitors
        std::string code;
    };

    std::uint64_t m_seed;
    // A reference to the object that generateDemoCatalogue keeps alive across its attempts.
    const Profile& m_profile;
    // The shared stream; keyed() makes separate ones for draws that must not depend on it.
    Rng m_rng;
    std::vector<Maker> m_makers;
    std::vector<Family> m_families;
    std::vector<int> m_familyOf;
    std::vector<Vehicle> m_vehicles;
    std::vector<Model> m_models;
    // Complete after makeParts. Its size is part of the row keys, so it may not grow later.
    std::vector<Part> m_parts;
    std::vector<int> m_partsByCode;
    std::vector<int> m_partsByLaunch;
    std::vector<VehicleRow> m_rows;
    std::vector<int> m_vehicleLoad;                  // vehicle rows of each vehicle
    std::unordered_set<std::uint64_t> m_rowKeys;     // membership only, never walked
    std::unordered_set<std::uint64_t> m_makerParts;  // membership only, never walked
    std::vector<std::array<int, 3>> m_makerPartList; // maker, part, market in order of creation
    std::vector<Application> m_applications;
    std::vector<OriginalRow> m_originals;
    std::vector<OriginalRow> m_unlistedOriginals;
    // Maker code, part code and index lead to the number as it is written, small letters included.
    std::map<std::tuple<int, int, int>, std::string> m_numbers;
    std::vector<Equivalence> m_equivalences;
    std::vector<int> m_priceOwnCode;
};

} // namespace

// Up to 16 attempts, the first with the seed itself and the later ones with seeds mixed from it
// and the attempt number. The same seed therefore goes through the same attempts and ends with the
// same catalogue.
std::vector<DemoTable> generateDemoCatalogue(std::uint64_t seed, Scale scale) {
    const Profile profile = scale == Scale::Full ? fullProfile() : smallProfile();
    // Should a seed's draws ever corner the generator, it starts again from a seed derived from
    // it: still one catalogue per seed.
    for (std::uint64_t attempt = 0;; ++attempt) {
        try {
            // A new generator each time, so nothing of a failed attempt is carried over.
            return Generator(attempt == 0 ? seed : mixKey(seed, attempt), profile).run();
        } catch (const Infeasible&) {
            // The sixteenth failure is passed on to the caller as it is.
            if (attempt == 15)
                throw;
        }
    }
}

// Writes one CSV file per table into the folder, creating it if needed, and throws runtime_error
// when a file cannot be stored. Files finished before a failure stay in place.
void writeDemoCatalogue(const std::filesystem::path& dir, std::uint64_t seed, Scale scale) {
    // The whole catalogue is generated first, so a failure there leaves the folder untouched.
    const std::vector<DemoTable> tables = generateDemoCatalogue(seed, scale);
    std::error_code error;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(dir, error);
    if (error)
        throw std::runtime_error(data::pathText(dir) + ": cannot create the folder: " + error.message());
    for (const DemoTable& table : tables) {
        const std::filesystem::path target = dir / (std::string(table.table->fileName) + ".csv");
        // The text goes into a neighbouring .part file first, so an unfinished write does not
        // replace the file already there. The same folder keeps the rename within one file system.
        std::filesystem::path temporary = target;
        temporary += ".part";
        {
            // Binary mode keeps the line ends as the writer produced them on every platform. The
            // inner block ends the stream's life before the file is renamed.
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (file)
                file.write(table.csv.data(), std::streamsize(table.csv.size()));
            // Closing writes out what is still buffered, and a full disk may show only then, so
            // the state is tested after it. A file that could not be opened ends up in the same
            // branch.
            file.close();
            if (!file) {
                std::filesystem::remove(temporary, error);
                throw std::runtime_error(data::pathText(target) + ": cannot write the file");
            }
        }
        // Replaces an older file of the same name, so the function can be run again on the same
        // folder.
        std::filesystem::rename(temporary, target, error);
        if (error) {
            std::filesystem::remove(temporary, error);
            throw std::runtime_error(data::pathText(target) + ": cannot write the file: " + error.message());
        }
    }
}

} // namespace kavrin::demo
