#pragma once

#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/tabledata.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// Numbers of the loaded catalogue for the cross-reference tests, read straight from the table
// columns (so that no filter or current row the screens rely on moves).
namespace kavrin::testsupport {

struct SampleNumber {
    QString number;
    QString source; // the competitor's or the maker's name
    int productCode = 0;
};

namespace detail {
inline QString textAt(const data::TableData& t, int field, std::uint32_t row) {
    return QString::fromUtf8(t.columns[std::size_t(field)].text(row));
}
inline qint64 intAt(const data::TableData& t, int field, std::uint32_t row) {
    return t.columns[std::size_t(field)].ints[row];
}
inline bool developed(const data::TableData& t, std::uint32_t row) {
    const int field = t.findField("Desenvolvida");
    const qint64 state = t.columns[std::size_t(field)].isNull(row) ? 0 : intAt(t, field, row);
    return state == 1 || state == 6;
}

// The first developed equivalence of a competitor that is (or is not) one the catalogue may name:
// listed as visible and not among the codes the data form's fixed filter drops (75 and 8).
inline std::optional<SampleNumber> competitorNumber(const data::CatalogueTables& tables, bool nameable) {
    const data::TableData* competitors = tables.cdsPesqFabrConcorrente.data();
    const data::TableData* equivalences = tables.cdsPesqFabrCodPeca.data();
    if (!competitors || !equivalences)
        return std::nullopt;
    const int code = competitors->findField("CodConcorrente");
    const int name = competitors->findField("NomeConcorrente");
    const int visible = competitors->findField("DispVisExterna");
    QHash<qint64, QString> chosen;
    QSet<QString> nameableNames;
    for (std::uint32_t row = 0; row < competitors->rowCount; ++row) {
        const qint64 c = intAt(*competitors, code, row);
        const bool canName = c != 75 && c != 8 && !competitors->columns[std::size_t(visible)].isNull(row) &&
                             intAt(*competitors, visible, row) != 0;
        if (canName)
            nameableNames.insert(textAt(*competitors, name, row));
        if (canName == nameable)
            chosen.insert(c, textAt(*competitors, name, row));
    }
    const int number = equivalences->findField("CodEquivalencia");
    const int competitor = equivalences->findField("CodConcorrente");
    const int part = equivalences->findField("CodKavrin");
    for (std::uint32_t row = 0; row < equivalences->rowCount; ++row) {
        const auto found = chosen.constFind(intAt(*equivalences, competitor, row));
        // A hidden competitor that shares its name with a visible one would prove nothing.
        if (found == chosen.constEnd() || !developed(*equivalences, row) ||
            (!nameable && nameableNames.contains(*found)))
            continue;
        return SampleNumber{textAt(*equivalences, number, row), *found, int(intAt(*equivalences, part, row))};
    }
    return std::nullopt;
}
} // namespace detail

// A number of a competitor the catalogue may name.
inline std::optional<SampleNumber> visibleCompetitorNumber(const data::CatalogueTables& tables) {
    return detail::competitorNumber(tables, true);
}
// A number of a competitor it may not name (hidden in the competitors table, or code 75 or 8).
inline std::optional<SampleNumber> hiddenCompetitorNumber(const data::CatalogueTables& tables) {
    return detail::competitorNumber(tables, false);
}

// The first developed original number, with its maker's name.
inline std::optional<SampleNumber> originalNumber(const data::CatalogueTables& tables) {
    using detail::developed, detail::intAt, detail::textAt;
    const data::TableData* numbers = tables.cdsPesqNumOriNumOriginal.data();
    const data::TableData* makers = tables.cdsPesqNumOriMontadora.data();
    if (!numbers || !makers)
        return std::nullopt;
    const int number = numbers->findField("CodigoOriginal");
    const int part = numbers->findField("CodKavrin");
    const int maker = numbers->findField("CodMontadora");
    const int makerCode = makers->findField("CodMontadora");
    const int makerName = makers->findField("Montadora");
    for (std::uint32_t row = 0; row < numbers->rowCount; ++row) {
        if (!developed(*numbers, row) || textAt(*numbers, number, row).size() < 4)
            continue;
        for (std::uint32_t m = 0; m < makers->rowCount; ++m) {
            if (intAt(*makers, makerCode, m) == intAt(*numbers, maker, row))
                return SampleNumber{textAt(*numbers, number, row), textAt(*makers, makerName, m),
                                    int(intAt(*numbers, part, row))};
        }
    }
    return std::nullopt;
}

} // namespace kavrin::testsupport
