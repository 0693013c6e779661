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

bool developed(std::int64_t status) {
    return status == 1 || status == 6;
}

// One column of a table's rows, read by stored row index: the tables' cursors and filters stay
// as the screens left them.
class Column {
public:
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
            return data::parseDecimal(m_column->text(row), '.');
        default:
            return std::nullopt;
        }
    }

    std::optional<std::int64_t> integer(std::uint32_t row) const {
        const std::optional<double> value = number(row);
        if (!value || std::abs(*value) > 9e15)
            return std::nullopt;
        return std::llround(*value);
    }

    std::string_view text(std::uint32_t row) const {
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
    return {&tables.cdsPesqCodKavrin, &tables.cdsPesqNumOriNumOriginal, &tables.cdsPesqNumOriMontadora,
            &tables.cdsPesqFabrConcorrente, &tables.cdsPesqFabrCodPeca};
}

} // namespace

QString NormaliseNumber(QStringView number) {
    QString out;
    out.reserve(number.size());
    for (const QChar c : number) {
        if (isAsciiAlnum(c.unicode()))
            out += QLatin1Char(upper(char(c.unicode())));
    }
    return out;
}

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

struct CrossReference::Source {
    QString name;
    std::string bytes;
};

struct CrossReference::Entry {
    std::string key; // normalised number
    CrossKind kind = CrossKind::Kavrin;
    std::uint32_t source = 0; // index into m_sources, which are in byte order
    int productCode = 0;
    QString displayCode;
    QString number;
    std::string numberBytes;
};

CrossReference::CrossReference(const data::CatalogueTables& tables) {
    for (const data::Table* table : sourceTables(tables))
        m_builtFrom.push_back(table->sharedData());
    const auto& [codes, originals, originalMakers, competitors, equivalences] =
        std::tuple(m_builtFrom[0], m_builtFrom[1], m_builtFrom[2], m_builtFrom[3], m_builtFrom[4]);

    struct Raw {
        std::string key;
        CrossKind kind;
        std::string source;
        int productCode;
        std::string number;
    };
    std::vector<Raw> raw;
    std::map<int, QString> displayCodes;
    const auto displayCodeOf = [&](int code) -> const QString& {
        auto found = displayCodes.find(code);
        if (found == displayCodes.end())
            found = displayCodes.emplace(code, DisplayCode(QString::number(code))).first;
        return found->second;
    };
    const auto add = [&](std::string_view number, CrossKind kind, std::string_view source,
                         std::int64_t code) {
        std::string key = NormaliseNumberBytes(number);
        // A number without letters or digits could only be found by an empty search.
        if (key.empty() || code < INT32_MIN || code > INT32_MAX)
            return;
        raw.push_back({std::move(key), kind, std::string(source), int(code), std::string(number)});
    };

    static constexpr std::string_view kKavrin = "Kavrin";
    if (codes) {
        const Column code(*codes, "CodKavrin"), status(*codes, "Desenvolvida");
        std::set<std::int64_t> seen;
        for (std::uint32_t row = 0; row < codes->rowCount; ++row) {
            const auto value = code.integer(row);
            if (!value || !developed(status.integer(row).value_or(0)) || !seen.insert(*value).second)
                continue;
            // A part is found by its display code and by its stored code.
            const std::string stored = std::to_string(*value);
            add(displayCodeOf(int(*value)).toStdString(), CrossKind::Kavrin, kKavrin, *value);
            add(stored, CrossKind::Kavrin, kKavrin, *value);
        }
    }

    if (originals) {
        std::map<std::int64_t, std::string> makerNames;
        if (originalMakers) {
            const Column makerCode(*originalMakers, "CodMontadora"), name(*originalMakers, "Montadora");
            for (std::uint32_t row = 0; row < originalMakers->rowCount; ++row) {
                const auto value = makerCode.integer(row);
                if (value && !name.isNull(row))
                    makerNames.emplace(*value, std::string(name.text(row))); // the first row names it
            }
        }
        const Column number(*originals, "CodigoOriginal"), code(*originals, "CodKavrin"),
            maker(*originals, "CodMontadora"), status(*originals, "Desenvolvida");
        for (std::uint32_t row = 0; row < originals->rowCount; ++row) {
            const auto part = code.integer(row);
            if (!part || number.isNull(row) || !developed(status.integer(row).value_or(0)))
                continue;
            const auto makerCode = maker.integer(row);
            const auto name = makerCode ? makerNames.find(*makerCode) : makerNames.end();
            add(number.text(row), CrossKind::Original, name == makerNames.end() ? "" : name->second, *part);
        }
    }

    if (competitors && equivalences) {
        // Visible: every row of the competitor says DispVisExterna true and passes the data form's
        // fixed filter.
        const data::Filter fixed = data::Filter::parse(data::kCompetitorFilter, competitors->fields);
        const Column competitorCode(*competitors, "CodConcorrente"), name(*competitors, "NomeConcorrente"),
            visible(*competitors, "DispVisExterna");
        std::map<std::int64_t, std::pair<bool, std::string>> named;
        for (std::uint32_t row = 0; row < competitors->rowCount; ++row) {
            const auto value = competitorCode.integer(row);
            if (!value)
                continue;
            const bool shown = visible.integer(row).value_or(0) == 1 && fixed.matches(*competitors, row);
            auto [entry, added] = named.emplace(*value, std::pair(shown, std::string(name.text(row))));
            if (!added)
                entry->second.first = entry->second.first && shown;
        }
        const Column number(*equivalences, "CodEquivalencia"), competitor(*equivalences, "CodConcorrente"),
            code(*equivalences, "CodKavrin"), status(*equivalences, "Desenvolvida");
        for (std::uint32_t row = 0; row < equivalences->rowCount; ++row) {
            const auto part = code.integer(row);
            const auto who = competitor.integer(row);
            if (!part || !who || number.isNull(row) || !developed(status.integer(row).value_or(0)))
                continue;
            const auto found = named.find(*who);
            if (found == named.end() || !found->second.first)
                continue;
            add(number.text(row), CrossKind::Competitor, found->second.second, *part);
        }
    }

    // Sources in plain byte order, so that entries compare by index.
    std::vector<std::string> sourceBytes;
    for (const Raw& r : raw)
        sourceBytes.push_back(r.source);
    std::sort(sourceBytes.begin(), sourceBytes.end());
    sourceBytes.erase(std::unique(sourceBytes.begin(), sourceBytes.end()), sourceBytes.end());
    for (const std::string& bytes : sourceBytes)
        m_sources.push_back({fromUtf8(bytes), bytes});
    const auto sourceIndex = [&](const std::string& bytes) {
        return std::uint32_t(std::lower_bound(sourceBytes.begin(), sourceBytes.end(), bytes) -
                             sourceBytes.begin());
    };

    m_entries.reserve(raw.size());
    std::map<std::string, QString> numberTexts; // numbers stored twice share their text
    for (Raw& r : raw) {
        Entry entry;
        entry.kind = r.kind;
        entry.source = sourceIndex(r.source);
        entry.productCode = r.productCode;
        entry.displayCode = displayCodeOf(r.productCode);
        auto text = numberTexts.find(r.number);
        if (text == numberTexts.end())
            text = numberTexts.emplace(r.number, fromUtf8(r.number)).first;
        entry.number = text->second;
        entry.numberBytes = std::move(r.number);
        entry.key = std::move(r.key);
        m_entries.push_back(std::move(entry));
    }
    raw.clear();
    const auto order = [](const Entry& a, const Entry& b) {
        // Display codes are ASCII: QString order is their byte order.
        return std::tie(a.key, a.kind, a.source) < std::tie(b.key, b.kind, b.source) ||
               (std::tie(a.key, a.kind, a.source) == std::tie(b.key, b.kind, b.source) &&
                std::tie(a.displayCode, a.numberBytes) < std::tie(b.displayCode, b.numberBytes));
    };
    std::sort(m_entries.begin(), m_entries.end(), order);

    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind != CrossKind::Kavrin)
            m_byPart.push_back(i);
    }
    std::sort(m_byPart.begin(), m_byPart.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Entry& x = m_entries[a];
        const Entry& y = m_entries[b];
        return std::tie(x.productCode, x.kind, x.source, x.numberBytes) <
               std::tie(y.productCode, y.kind, y.source, y.numberBytes);
    });
}

CrossReference::~CrossReference() = default;

bool CrossReference::isBuiltFrom(const data::CatalogueTables& tables) const {
    const auto current = sourceTables(tables);
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (current[i]->data() != m_builtFrom[i].get())
            return false;
    }
    return true;
}

CrossMatch CrossReference::matchOf(const Entry& entry) const {
    return {entry.kind, m_sources[entry.source].name, entry.productCode, entry.displayCode, entry.number};
}

std::vector<CrossMatch> CrossReference::LookupBytes(std::string_view utf8) const {
    std::vector<CrossMatch> matches;
    const std::string key = NormaliseNumberBytes(utf8);
    if (key.empty())
        return matches;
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
    return LookupBytes(NormaliseNumber(number).toStdString());
}

std::vector<int> CrossReference::ProductCodes(QStringView number) const {
    std::vector<int> codes;
    for (const CrossMatch& match : Lookup(number))
        codes.push_back(match.productCode);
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
    for (; it != m_entries.end() && it->key.compare(0, key.size(), key) == 0; ++it) {
        if (previous && previous->numberBytes == it->numberBytes && previous->kind == it->kind &&
            previous->source == it->source && previous->displayCode == it->displayCode)
            continue;
        suggestions.push_back({it->number, it->kind, m_sources[it->source].name, it->displayCode});
        previous = &*it;
        if (int(suggestions.size()) >= limit)
            break;
    }
    return suggestions;
}

std::vector<CrossMatch> CrossReference::NumbersOfPart(int productCode) const {
    std::vector<CrossMatch> numbers;
    auto it = std::lower_bound(m_byPart.begin(), m_byPart.end(), productCode,
                               [this](std::uint32_t i, int code) { return m_entries[i].productCode < code; });
    const Entry* previous = nullptr;
    for (; it != m_byPart.end() && m_entries[*it].productCode == productCode; ++it) {
        const Entry& entry = m_entries[*it];
        if (previous && previous->kind == entry.kind && previous->source == entry.source &&
            previous->numberBytes == entry.numberBytes)
            continue;
        numbers.push_back(matchOf(entry));
        previous = &entry;
    }
    return numbers;
}

std::shared_ptr<const CrossReference> SharedCrossReference(data::CatalogueTables& tables) {
    std::shared_ptr<const CrossReference> index = tables.derived.find<CrossReference>();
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
    if (std::abs(scaled - whole - 0.5) < 1e-7)
        return value >= 0 ? std::int64_t(whole) + 1 : std::int64_t(whole);
    return std::llround(scaled);
}

constexpr std::array<const char*, kMeasureBoxCount> kMeasureFields = {
    "TH", "THMin", "Diam", "DiamMax", "DiamA", "AltB", "DiamC1", "DiamC2", "LargD", "QtdeE"};

} // namespace

std::vector<NearestPart> NearestParts(const data::CatalogueTables& tables, const NearestQuery& query) {
    std::vector<NearestPart> parts;
    const std::shared_ptr<const data::TableData> measures = tables.cdsGridMedida.sharedData();
    if (!measures)
        throw data::TableError("the measures table is not loaded");
    if (query.count <= 0)
        return parts;

    const QString text = query.marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ") +
                         DimensionPieceClauses(query.piecePosition, query.hubPosition, query.trackPosition);
    const data::Filter filter = data::Filter::parse(text.toStdString(), measures->fields);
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
        if (value)
            given.push_back({Column(*measures, kMeasureFields[std::size_t(box)]), tenths(*value),
                             box == int(MeasureBox::E)});
    }
    const Column code(*measures, "CodKavrin");

    std::map<int, std::int64_t> best; // part: smallest deviation in tenths
    for (const std::uint32_t row : rows) {
        const auto part = code.integer(row);
        if (!part || *part < INT32_MIN || *part > INT32_MAX)
            continue;
        std::int64_t deviation = 0;
        bool kept = true;
        for (const Given& g : given) {
            const std::optional<double> value = g.column.number(row);
            if (!value) {
                kept = false;
                break;
            }
            const std::int64_t difference = std::abs(tenths(*value) - g.tenths);
            if (g.equal && difference != 0) {
                kept = false;
                break;
            }
            deviation = std::max(deviation, difference);
        }
        if (!kept)
            continue;
        const auto [entry, added] = best.emplace(int(*part), deviation);
        if (!added)
            entry->second = std::min(entry->second, deviation);
    }

    std::vector<std::pair<std::int64_t, int>> ranked; // deviation, code
    ranked.reserve(best.size());
    for (const auto& [part, deviation] : best)
        ranked.emplace_back(deviation, part);
    const std::size_t count = std::min(ranked.size(), std::size_t(query.count));
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(count), ranked.end());
    for (std::size_t i = 0; i < count; ++i) {
        const auto [deviation, part] = ranked[i];
        const int capped = int(std::min<std::int64_t>(deviation, INT32_MAX));
        parts.push_back({part, DisplayCode(QString::number(part)), double(capped) / 10, capped});
    }
    return parts;
}

QString FormatDeviation(int tenths) {
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

} // namespace kavrin::search
