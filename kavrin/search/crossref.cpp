/*
 * Builds an in-memory index from part numbers of three kinds (own codes, original numbers,
 * competitor numbers) to product codes, and finds the parts nearest to given measures. The
 * CrossReference constructor reduces numbers to normalised keys and sorts the entries by key; the
 * lookups normalise their input the same way and binary-search that order. A second order by
 * product code serves the way back from part to numbers. SharedCrossReference reuses one index
 * until the source tables change. NearestParts does not use the index: it scans the measures table
 * directly.
 */
#include "crossref.h"

#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/error.h"
#include "kavrin/data/filter.h"
#include "kavrin/data/numberformat.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace kavrin::search {

namespace {

bool isAsciiAlnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Status values 1 and 6 let a row into the index. Callers turn a null status into 0, which keeps
// the row out. NearestParts puts the same two values into its filter text.
bool developed(std::int64_t status) {
    return status == 1 || status == 6;
}

// One column of a table's rows, read by stored row index: the tables' cursors and filters stay
// as the screens left them.
class Column {
public:
    // The field is looked up once, and an unknown name throws instead of reading as null. The
    // column points into the table data, which must outlive it.
    Column(const data::TableData& data, std::string_view name) {
        const int index = data.findField(name);
        if (index < 0)
            throw data::TableError("unknown field '" + std::string(name) + "'");
        m_column = &data.columns[std::size_t(index)];
        m_type = data.fields[std::size_t(index)].type;
    }

    bool isNull(std::uint32_t row) const { return m_column->isNull(row); }

    std::optional<double> number(std::uint32_t row) const {
        if (isNull(row))
            return std::nullopt;
        switch (m_type) {
        case data::FieldType::Int16:
        case data::FieldType::Int32:
        case data::FieldType::Bool:
            return double(m_column->ints[row]);
        case data::FieldType::Float:
            return m_column->floats[row];
        case data::FieldType::Text:
        case data::FieldType::Memo:
            // Text fields are parsed with a point as decimal separator, whatever the locale.
            return data::parseDecimal(m_column->text(row), '.');
        default:
            return std::nullopt;
        }
    }

    std::optional<std::int64_t> integer(std::uint32_t row) const {
        const std::optional<double> value = number(row);
        // Up to 9e15, just below 2^53, a double holds whole numbers exactly; larger values count
        // as no value. Halves round away from zero, so 12.5 becomes 13.
        if (!value || std::abs(*value) > 9e15)
            return std::nullopt;
        return std::llround(*value);
    }

    std::string_view text(std::uint32_t row) const {
        // Null and non-text fields read as empty, so callers that must tell null from empty ask
        // isNull first.
        if (isNull(row) || (m_type != data::FieldType::Text && m_type != data::FieldType::Memo))
            return {};
        return m_column->text(row);
    }

private:
    const data::Column* m_column = nullptr;
    data::FieldType m_type = data::FieldType::Int32;
};

QString fromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The tables the index reads, in a fixed order.
std::array<const data::Table*, 5> sourceTables(const data::CatalogueTables& tables) {
    // The order is fixed because the constructor picks the tables by position and isBuiltFrom
    // compares them position by position.
    return {&tables.cdsPesqCodKavrin, &tables.cdsPesqNumOriNumOriginal, &tables.cdsPesqNumOriMontadora,
            &tables.cdsPesqFabrConcorrente, &tables.cdsPesqFabrCodPeca};
}

} // namespace

// Keeps ASCII letters and digits, in upper case: "ab-12.3/x" becomes "AB123X". Accented letters
// are dropped, not folded, so "É12" becomes "12".
QString NormaliseNumber(QStringView number) {
    QString out;
    out.reserve(number.size());
    for (const QChar c : number) {
        if (isAsciiAlnum(c.unicode()))
            out += QLatin1Char(upper(char(c.unicode())));
    }
    return out;
}

// Must give the same result as NormaliseNumber, since stored keys are made here and most searches
// are normalised there.
std::string NormaliseNumberBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Bytes of multi-byte UTF-8 sequences are all 0x80 and above, so never taken for ASCII.
    for (const char c : utf8) {
        if (isAsciiAlnum(char32_t(static_cast<unsigned char>(c))))
            out += upper(c);
    }
    return out;
}

const char* crossKindName(CrossKind kind) {
    switch (kind) {
    case CrossKind::Kavrin:
        return "kavrin";
    case CrossKind::Original:
        return "original";
    case CrossKind::Competitor:
        return "competitor";
    }
    return "";
}

// Small and cheap to move: texts are indexes into m_sources, m_displayCodes and m_numbers, each
// of which is ordered (sources, display codes) so that comparing indexes compares byte order.
struct CrossReference::Entry {
    std::string key; // normalised number; short enough to stay inside the string object
    CrossKind kind = CrossKind::Kavrin;
    std::uint32_t source = 0;
    // Stays 0 until the display codes have been sorted, when the constructor fills in the real
    // index.
    std::uint32_t displayCode = 0;
    // Unlike the other two lists, m_numbers is not in byte order, so comparisons go through the
    // bytes and not the index.
    std::uint32_t number = 0;
    int productCode = 0;
};

namespace {

// Numbers of one text column, each distinct value turned into text once.
class NumberTexts {
public:
    NumberTexts(std::vector<CrossReference::Text>& texts, const data::TableData& table,
                std::string_view field)
        : m_texts(texts)
        , m_column(textColumn(table, field))
        , m_index(m_column.dictSize(), kNone) {}
    // The column stores its texts in a dictionary, and ids gives the entry of a row. The first row
    // with an entry appends the text to m_texts; later rows get the same index back. Callers skip
    // null rows before asking.
    std::uint32_t at(std::uint32_t row) {
        std::uint32_t& index = m_index[m_column.ids[row]];
        if (index == kNone) {
            index = std::uint32_t(m_texts.size());
            const std::string_view bytes = m_column.text(row);
            m_texts.push_back({fromUtf8(bytes), std::string(bytes)});
        }
        return index;
    }

private:
    static const data::Column& textColumn(const data::TableData& table, std::string_view field) {
        const int index = table.findField(field);
        // The field must be a text type, because the dictionary ids are used directly.
        if (index < 0 || !data::isTextType(table.fields[std::size_t(index)].type))
            throw data::TableError("no text field '" + std::string(field) + "'");
        return table.columns[std::size_t(index)];
    }
    // Marks a dictionary entry that has no text in m_texts yet.
    static constexpr std::uint32_t kNone = ~0u;
    std::vector<CrossReference::Text>& m_texts;
    const data::Column& m_column;
    std::vector<std::uint32_t> m_index;
};

} // namespace

// Holding the shared table data keeps it alive as long as the index, which isBuiltFrom relies on.
// The steps depend on each other: names first, then sorted sources, entries, display codes, and
// finally the two orders.
CrossReference::CrossReference(const data::CatalogueTables& tables) {
    for (const data::Table* table : sourceTables(tables))
        m_builtFrom.push_back(table->sharedData());
    // A pointer is null when its table has no data; the blocks below then leave out that kind of
    // number.
    const data::TableData* codes = m_builtFrom[0].get();
    const data::TableData* originals = m_builtFrom[1].get();
    const data::TableData* originalMakers = m_builtFrom[2].get();
    const data::TableData* competitors = m_builtFrom[3].get();
    const data::TableData* equivalences = m_builtFrom[4].get();

    // Who names the numbers: the makers by code, the visible competitors by code.
    std::map<std::int64_t, std::string> makerNames;
    if (originals && originalMakers) {
        const Column makerCode(*originalMakers, "CodMontadora"), name(*originalMakers, "Montadora");
        for (std::uint32_t row = 0; row < originalMakers->rowCount; ++row) {
            const auto value = makerCode.integer(row);
            // A maker whose name is null stays out of the map, and its numbers end up under the
            // unnamed source.
            if (value && !name.isNull(row))
                makerNames.emplace(*value, std::string(name.text(row))); // the first row names it
        }
    }
    std::map<std::int64_t, std::pair<bool, std::string>> competitorNames; // visible, name
    if (competitors && equivalences) {
        // Visible: every row of the competitor says DispVisExterna true and passes the data form's
        // fixed filter.
        const data::Filter fixed = data::Filter::parse(data::kCompetitorFilter, competitors->fields);
        const Column competitorCode(*competitors, "CodConcorrente"), name(*competitors, "NomeConcorrente"),
            visible(*competitors, "DispVisExterna");
        for (std::uint32_t row = 0; row < competitors->rowCount; ++row) {
            const auto value = competitorCode.integer(row);
            if (!value)
                continue;
            // A null DispVisExterna counts as 0, hence not shown.
            const bool shown = visible.integer(row).value_or(0) == 1 && fixed.matches(*competitors, row);
            auto [entry, added] =
                competitorNames.emplace(*value, std::pair(shown, std::string(name.text(row))));
            // One hidden row hides the competitor for good: shown, hidden, shown gives hidden. The
            // name remains that of the first row.
            if (!added)
                entry->second.first = entry->second.first && shown;
        }
    }
    // Sources in plain byte order, so that entries compare them by index.
    static constexpr std::string_view kKavrin = "Kavrin";
    // The zeros are placeholders. The map collects the names without duplicates, so makers and
    // competitors of the same name share one source, and the loop below numbers them in order.
    std::map<std::string, std::uint32_t> sourceIndex{{std::string(kKavrin), 0}};
    for (const auto& [code, name] : makerNames)
        sourceIndex.emplace(name, 0);
    sourceIndex.emplace(std::string(), 0); // a maker without a name
    for (const auto& [code, competitor] : competitorNames) {
        // Hidden competitors add no source; visibleSource below applies the same test, so its
        // lookup by name finds an entry.
        if (competitor.first)
            sourceIndex.emplace(competitor.second, 0);
    }
    for (auto& [name, index] : sourceIndex) {
        index = std::uint32_t(m_sources.size());
        m_sources.push_back({fromUtf8(name), name});
    }

    std::map<std::int64_t, std::uint32_t> partIndex; // product code: its display code's place
    // Adds one entry under the normalised number. Codes beyond 32 bits are dropped because the
    // entry stores the product code as an int.
    const auto add = [&](std::string_view number, std::uint32_t numberIndex, CrossKind kind,
                         std::uint32_t source, std::int64_t code) {
        std::string key = NormaliseNumberBytes(number);
        // A number without letters or digits could only be found by an empty search.
        if (key.empty() || code < INT32_MIN || code > INT32_MAX)
            return;
        // Registers the part once, with a placeholder that the display code step replaces.
        partIndex.emplace(code, 0);
        m_entries.push_back({std::move(key), kind, source, 0, numberIndex, int(code)});
    };

    if (codes) {
        const Column code(*codes, "CodKavrin"), status(*codes, "Desenvolvida");
        std::set<std::int64_t> seen;
        const std::uint32_t kavrin = sourceIndex.at(std::string(kKavrin));
        for (std::uint32_t row = 0; row < codes->rowCount; ++row) {
            const auto value = code.integer(row);
            // The order of the tests matters: a code is marked as seen only on a developed row, so
            // an undeveloped row does not block a later developed one.
            if (!value || !developed(status.integer(row).value_or(0)) || !seen.insert(*value).second)
                continue;
            // A part is found by its display code and by its stored code.
            for (const QString& text : {DisplayCode(QString::number(*value)), QString::number(*value)}) {
                // If both texts normalise to the same key, the two entries agree in kind, source
                // and display code, and Lookup lists them once.
                const std::string bytes = text.toStdString();
                m_numbers.push_back({text, bytes});
                add(bytes, std::uint32_t(m_numbers.size() - 1), CrossKind::Kavrin, kavrin, *value);
            }
        }
    }

    if (originals) {
        const Column number(*originals, "CodigoOriginal"), code(*originals, "CodKavrin"),
            maker(*originals, "CodMontadora"), status(*originals, "Desenvolvida");
        NumberTexts texts(m_numbers, *originals, "CodigoOriginal");
        const std::uint32_t unnamed = sourceIndex.at(std::string());
        for (std::uint32_t row = 0; row < originals->rowCount; ++row) {
            const auto part = code.integer(row);
            if (!part || number.isNull(row) || !developed(status.integer(row).value_or(0)))
                continue;
            const auto makerCode = maker.integer(row);
            const auto name = makerCode ? makerNames.find(*makerCode) : makerNames.end();
            // A missing or unknown maker does not drop the number; it is listed under the source
            // with the empty name.
            add(number.text(row), texts.at(row), CrossKind::Original,
                name == makerNames.end() ? unnamed : sourceIndex.at(name->second), *part);
        }
    }

    if (competitors && equivalences) {
        const Column number(*equivalences, "CodEquivalencia"), competitor(*equivalences, "CodConcorrente"),
            code(*equivalences, "CodKavrin"), status(*equivalences, "Desenvolvida");
        NumberTexts texts(m_numbers, *equivalences, "CodEquivalencia");
        // Source index by competitor code, for visible competitors only.
        std::map<std::int64_t, std::uint32_t> visibleSource;
        for (const auto& [who, competitorEntry] : competitorNames) {
            if (competitorEntry.first)
                visibleSource.emplace(who, sourceIndex.at(competitorEntry.second));
        }
        for (std::uint32_t row = 0; row < equivalences->rowCount; ++row) {
            const auto part = code.integer(row);
            const auto who = competitor.integer(row);
            if (!part || !who || number.isNull(row) || !developed(status.integer(row).value_or(0)))
                continue;
            const auto found = visibleSource.find(*who);
            // Numbers of hidden or unknown competitors stay out of the index, unlike originals
            // with an unknown maker.
            if (found == visibleSource.end())
                continue;
            add(number.text(row), texts.at(row), CrossKind::Competitor, found->second, *part);
        }
    }

    // Display codes in byte order.
    std::vector<std::pair<std::string, std::int64_t>> displays;
    // The display code comes first in the pair, so sorting puts codes with the same display code
    // next to each other.
    for (const auto& [code, index] : partIndex)
        displays.emplace_back(DisplayCode(QString::number(code)).toStdString(), code);
    std::sort(displays.begin(), displays.end());
    for (const auto& [display, code] : displays) {
        // Codes with equal display codes share one index. For ("A", 7), ("A", 9), ("B", 3), code 7
        // gets 0, code 9 gets 1 and is then set back to 0, and code 3 gets 1.
        partIndex[code] = std::uint32_t(m_displayCodes.size());
        if (m_displayCodes.empty() || m_displayCodes.back().bytes != display)
            m_displayCodes.push_back({fromUtf8(display), display});
        else
            partIndex[code] = std::uint32_t(m_displayCodes.size() - 1);
    }
    // The lookup cannot fail, because add registered the product code of each entry.
    for (Entry& entry : m_entries)
        entry.displayCode = partIndex.at(entry.productCode);

    // Lookups rely on this order: equal keys and common prefixes are contiguous, and within a key
    // the results come out by kind, source and display code with duplicates adjacent.
    std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
        if (const int c = a.key.compare(b.key); c != 0)
            return c < 0;
        if (std::tie(a.kind, a.source, a.displayCode) != std::tie(b.kind, b.source, b.displayCode))
            return std::tie(a.kind, a.source, a.displayCode) < std::tie(b.kind, b.source, b.displayCode);
        return m_numbers[a.number].bytes < m_numbers[b.number].bytes;
    });

    // Holds positions in m_entries, so it can be filled only after the sort above, and the entries
    // must not move afterwards. The part's own codes are left out.
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind != CrossKind::Kavrin)
            m_byPart.push_back(i);
    }
    // Product code first, for the binary search in NumbersOfPart; then kind, source and number, so
    // that repeated numbers are neighbours.
    std::sort(m_byPart.begin(), m_byPart.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Entry& x = m_entries[a];
        const Entry& y = m_entries[b];
        if (std::tie(x.productCode, x.kind, x.source) != std::tie(y.productCode, y.kind, y.source))
            return std::tie(x.productCode, x.kind, x.source) < std::tie(y.productCode, y.kind, y.source);
        return m_numbers[x.number].bytes < m_numbers[y.number].bytes;
    });
}

CrossReference::~CrossReference() = default;

bool CrossReference::isBuiltFrom(const data::CatalogueTables& tables) const {
    const auto current = sourceTables(tables);
    for (std::size_t i = 0; i < current.size(); ++i) {
        // Comparing addresses is enough to notice replaced data: the index still owns the old
        // block, so new data cannot get the same address.
        if (current[i]->data() != m_builtFrom[i].get())
            return false;
    }
    return true;
}

CrossMatch CrossReference::matchOf(const Entry& entry) const {
    return {entry.kind, m_sources[entry.source].text, entry.productCode,
            m_displayCodes[entry.displayCode].text, m_numbers[entry.number].text};
}

std::vector<CrossMatch> CrossReference::LookupBytes(std::string_view utf8) const {
    std::vector<CrossMatch> matches;
    const std::string key = NormaliseNumberBytes(utf8);
    // An input without ASCII letters or digits finds nothing.
    if (key.empty())
        return matches;
    // Finds the first entry whose key is not below the searched one; the matches, if there are
    // any, start there.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.key < k; });
    const Entry* previous = nullptr;
    for (; it != m_entries.end() && it->key == key; ++it) {
        // The range is in output order already; one line per kind, source and part.
        if (previous && previous->kind == it->kind && previous->source == it->source &&
            previous->displayCode == it->displayCode)
            continue;
        matches.push_back(matchOf(*it));
        previous = &*it;
    }
    return matches;
}

std::vector<CrossMatch> CrossReference::Lookup(QStringView number) const {
    // The second normalisation inside LookupBytes leaves an already normalised key unchanged.
    return LookupBytes(NormaliseNumber(number).toStdString());
}

std::vector<int> CrossReference::ProductCodes(QStringView number) const {
    // Every entry of the number: two codes may share a display code, which Lookup lists once.
    std::vector<int> codes;
    const std::string key = NormaliseNumber(number).toStdString();
    if (key.empty())
        return codes;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.key < k; });
    for (; it != m_entries.end() && it->key == key; ++it)
        codes.push_back(it->productCode);
    // Entries are ordered by display code and not by product code, so the codes need their own
    // sort before unique can drop repeats.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

std::vector<CrossSuggestion> CrossReference::Suggest(QStringView prefix, int limit) const {
    std::vector<CrossSuggestion> suggestions;
    const std::string key = NormaliseNumber(prefix).toStdString();
    if (key.empty() || limit <= 0)
        return suggestions;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.key < k; });
    const Entry* previous = nullptr;
    // Keys with the same prefix follow one another, so the first key that differs ends the search.
    // A key shorter than the prefix does not match.
    for (; it != m_entries.end() && it->key.compare(0, key.size(), key) == 0; ++it) {
        // The number's spelling counts too, unlike in Lookup: "12-3" and "123" of one part are
        // both suggested.
        if (previous && m_numbers[previous->number].bytes == m_numbers[it->number].bytes &&
            previous->kind == it->kind && previous->source == it->source &&
            previous->displayCode == it->displayCode)
            continue;
        suggestions.push_back({m_numbers[it->number].text, it->kind, m_sources[it->source].text,
                               m_displayCodes[it->displayCode].text});
        previous = &*it;
        // The limit counts suggestions after duplicates are skipped.
        if (int(suggestions.size()) >= limit)
            break;
    }
    return suggestions;
}

std::vector<CrossMatch> CrossReference::NumbersOfPart(int productCode) const {
    std::vector<CrossMatch> numbers;
    // Searches m_byPart through the entries it points to. An unknown product code gives an empty
    // list.
    auto it = std::lower_bound(m_byPart.begin(), m_byPart.end(), productCode,
                               [this](std::uint32_t i, int code) { return m_entries[i].productCode < code; });
    const Entry* previous = nullptr;
    for (; it != m_byPart.end() && m_entries[*it].productCode == productCode; ++it) {
        const Entry& entry = m_entries[*it];
        if (previous && previous->kind == entry.kind && previous->source == entry.source &&
            m_numbers[previous->number].bytes == m_numbers[entry.number].bytes)
            continue;
        numbers.push_back(matchOf(entry));
        previous = &entry;
    }
    return numbers;
}

std::shared_ptr<const CrossReference> SharedCrossReference(data::CatalogueTables& tables) {
    std::shared_ptr<const CrossReference> index = tables.derived.find<CrossReference>();
    // An outdated index is replaced, not changed, so callers still holding the old one can go on
    // using it.
    if (!index || !index->isBuiltFrom(tables)) {
        index = std::make_shared<const CrossReference>(tables);
        tables.derived.put(index);
    }
    return index;
}

// ---------------------------------------------------------------------------------------------
// Nearest parts

namespace {

// Tenths of a millimetre, half away from zero. A value stored with two decimals ending in 5
// (22.45) lies a hair off the half in binary; it rounds as its decimal text reads.
std::int64_t tenths(double value) {
    const double scaled = value * 10;
    const double whole = std::floor(scaled);
    // For 22.45 the scaled value is 224.5 or a hair off, and both give 225. For -22.45 the floor
    // is already -225, the value away from zero, so nothing is added.
    if (std::abs(scaled - whole - 0.5) < 1e-7)
        return value >= 0 ? std::int64_t(whole) + 1 : std::int64_t(whole);
    return std::llround(scaled);
}

// The position is the box number: NearestParts takes the field name at the index of the filled
// box.
constexpr std::array<const char*, kMeasureBoxCount> kMeasureFields = {
    "TH", "THMin", "Diam", "DiamMax", "DiamA", "AltB", "DiamC1", "DiamC2", "LargD", "QtdeE"};

} // namespace

// Ranks parts by their largest single deviation from the given measures, not by the sum. The best
// row stands for each part, and at most query.count parts are returned.
std::vector<NearestPart> NearestParts(const data::CatalogueTables& tables, const NearestQuery& query) {
    std::vector<NearestPart> parts;
    const std::shared_ptr<const data::TableData> measures = tables.cdsGridMedida.sharedData();
    // Checked before the count, so an unloaded table throws even when no parts are asked for.
    if (!measures)
        throw data::TableError("the measures table is not loaded");
    if (query.count <= 0)
        return parts;

    const QString text = query.marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ") +
                         DimensionPieceClauses(query.piecePosition, query.hubPosition, query.trackPosition);
    const data::Filter filter = data::Filter::parse(text.toStdString(), measures->fields);
    // Starts with the row numbers of the whole table, which the filter then narrows down.
    std::vector<std::uint32_t> rows(measures->rowCount);
    for (std::uint32_t row = 0; row < measures->rowCount; ++row)
        rows[row] = row;
    filter.apply(*measures, rows);

    struct Given {
        Column column;
        std::int64_t tenths;
        bool equal; // the hole count must be equal
    };
    std::vector<Given> given;
    for (int box = 0; box < kMeasureBoxCount; ++box) {
        const std::optional<double>& value = query.measures[std::size_t(box)];
        // Empty boxes set no condition. With no box filled, the deviation is 0 throughout and
        // parts are ranked by code alone.
        if (value)
            given.push_back({Column(*measures, kMeasureFields[std::size_t(box)]), tenths(*value),
                             box == int(MeasureBox::E)});
    }
    const Column code(*measures, "CodKavrin");

    std::map<int, std::pair<std::int64_t, std::uint32_t>> best; // part: smallest deviation (tenths), its row
    for (const std::uint32_t row : rows) {
        const auto part = code.integer(row);
        if (!part || *part < INT32_MIN || *part > INT32_MAX)
            continue;
        std::int64_t deviation = 0;
        bool kept = true;
        for (const Given& g : given) {
            const std::optional<double> value = g.column.number(row);
            // A row lacking a requested measure cannot be compared and is dropped.
            if (!value) {
                kept = false;
                break;
            }
            const std::int64_t difference = std::abs(tenths(*value) - g.tenths);
            if (g.equal && difference != 0) {
                kept = false;
                break;
            }
            // Asked for 22.0 and 280.0, a row with 22.4 and 279.5 differs by 4 and 5 tenths, so
            // its deviation is 5.
            deviation = std::max(deviation, difference);
        }
        if (!kept)
            continue;
        const auto [entry, added] = best.emplace(int(*part), std::pair(deviation, row));
        // Only a strictly smaller deviation replaces the row, so on a tie the row met first stays.
        if (!added && deviation < entry->second.first)
            entry->second = {deviation, row};
    }

    // Tuples compare by deviation and then by product code. Each code occurs once, so the row does
    // not decide the order.
    std::vector<std::tuple<std::int64_t, int, std::uint32_t>> ranked; // deviation, code, row
    ranked.reserve(best.size());
    for (const auto& [part, found] : best)
        ranked.emplace_back(found.first, part, found.second);
    const std::size_t count = std::min(ranked.size(), std::size_t(query.count));
    // Sorts just the leading places that are returned; count is capped at the size, which keeps
    // the middle iterator in range.
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(count), ranked.end());
    for (std::size_t i = 0; i < count; ++i) {
        const auto [deviation, part, row] = ranked[i];
        // The deviation is limited to the int range before it is given both as tenths and as
        // millimetres: 5 tenths become 0.5.
        const int capped = int(std::min<std::int64_t>(deviation, INT32_MAX));
        parts.push_back({part, DisplayCode(QString::number(part)), double(capped) / 10, capped, row});
    }
    return parts;
}

// Writes tenths with a point in any locale: 5 gives "0.5" and 123 gives "12.3". Expects a value
// that is not negative, as NearestParts delivers.
QString FormatDeviation(int tenths) {
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

} // namespace kavrin::search
