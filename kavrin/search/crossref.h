#pragma once

#include "searchlogic.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::data {
struct CatalogueTables;
struct TableData;
} // namespace kavrin::data

// The cross reference without widgets: any number (a Kavrin code, a vehicle maker's original number,
// a competitor's number) to the Kavrin parts it names, suggestions while typing, a part's numbers for
// its sheet, and the parts nearest to measures taken from an old piece. The number search of the
// search screen, the technical sheet and kavrin-catalog crossref/nearest all read the same rules.
namespace kavrin::search {

// Numbers are compared on their ASCII letters and digits only, letters upper-cased:
// "0 986-400.773" gives "0986400773". Everything else (blanks, punctuation, accented letters) is
// dropped, so a number typed with other separators still finds the stored one.
QString NormaliseNumber(QStringView number);
std::string NormaliseNumberBytes(std::string_view utf8);

enum class CrossKind { Kavrin, Original, Competitor }; // in the order matches are listed
// "kavrin", "original" or "competitor".
const char* crossKindName(CrossKind kind);

struct CrossMatch {
    CrossKind kind = CrossKind::Kavrin;
    QString source;      // "Kavrin", the vehicle maker's name, or the competitor's name
    int productCode = 0; // the stored (six-digit) code
    QString displayCode; // DisplayCode(productCode)
    QString number;      // the number as the table stores it (a Kavrin part: its display code)
};

struct CrossSuggestion {
    QString number; // as stored
    CrossKind kind = CrossKind::Kavrin;
    QString source;
    QString displayCode;
};

// The index of every number of the loaded tables, by normalised form. Reads the rows directly
// (never the tables' filters, sort orders or current rows, which the screens rely on).
//
// What it holds:
// - Kavrin parts of the code table whose Desenvolvida is 1 or 6, by display code and stored code;
// - original numbers (Desenvolvida 1 or 6), with the maker's name from the original-number
//   manufacturer table;
// - competitors' numbers (Desenvolvida 1 or 6) of the competitors the competitors table lists with
//   DispVisExterna true and the data form's fixed competitor filter keeps. A competitor listed
//   both visible and hidden counts as hidden: the maker decides in the data who may be named.
//   Other competitors' numbers are found by nothing and shown nowhere.
//
// Built once per load and shared (SharedCrossReference); immutable afterwards.
class CrossReference {
public:
    explicit CrossReference(const data::CatalogueTables& tables);
    ~CrossReference();
    CrossReference(const CrossReference&) = delete;
    CrossReference& operator=(const CrossReference&) = delete;

    // Every match of one number, ordered by kind (kavrin, original, competitor), then source, then
    // display code (plain byte order of their UTF-8 texts), each (kind, source, display code) once.
    // A number whose normalised form is empty matches nothing.
    std::vector<CrossMatch> Lookup(QStringView number) const;
    std::vector<CrossMatch> LookupBytes(std::string_view utf8) const;
    // The distinct product codes a number matches, ascending.
    std::vector<int> ProductCodes(QStringView number) const;

    // Up to `limit` numbers whose normalised form starts with the normalised prefix, in the order of
    // their normalised form, then kind, source and display code; an empty prefix suggests nothing.
    std::vector<CrossSuggestion> Suggest(QStringView prefix, int limit = 20) const;

    // For the technical sheet: the part's original numbers (source: the maker) and the visible
    // competitors' numbers (source: the competitor), ordered by kind, source, then number.
    std::vector<CrossMatch> NumbersOfPart(int productCode) const;

    // Whether it was built from the rows the tables hold now.
    bool isBuiltFrom(const data::CatalogueTables& tables) const;

    struct Text {
        QString text;
        std::string bytes; // UTF-8, for byte order
    };

private:
    struct Entry;
    CrossMatch matchOf(const Entry& entry) const;

    std::vector<std::shared_ptr<const data::TableData>> m_builtFrom;
    std::vector<Text> m_sources;         // in byte order
    std::vector<Text> m_displayCodes;    // in byte order
    std::vector<Text> m_numbers;         // as stored
    std::vector<Entry> m_entries;        // by key, kind, source, display code, number
    std::vector<std::uint32_t> m_byPart; // entries but Kavrin codes, by part, kind, source, number
};

// The cross reference of the tables' current rows: built on first use (never on the start-up
// path) and kept beside the tables until the next load. Single-threaded, as the tables are.
std::shared_ptr<const CrossReference> SharedCrossReference(data::CatalogueTables& tables);

// ---------------------------------------------------------------------------------------------
// Nearest parts by measures

// The candidates are the measures-table rows the dimension search's piece, hub, track, market and
// developed rules keep, without its ±2 mm windows. Given measures are compared in tenths of a
// millimetre (each value and each input rounded half away from zero); a row that lacks a given
// measure is skipped; the hole count (MeasureBox::E) must be equal. A row's deviation is the
// largest difference over the given measures; a part's deviation is that of its best row.
struct NearestQuery {
    int piecePosition = 0;                                        // cbTipoPeca: 0 disc, 1 drum
    int hubPosition = 0;                                          // cbCubo: 0 none, 1 with hub, 2 without
    int trackPosition = 0;                                        // Tipo_Pista: 0 none, 1 solid, 2 ventilated
    std::array<std::optional<double>, kMeasureBoxCount> measures; // by MeasureBox; empty: not given
    QString marketClause; // SearchLogic::MarketClause() of the checked markets
    int count = 10;
};

struct NearestPart {
    int productCode = 0;
    QString displayCode;
    double deviation = 0;    // millimetres, a whole number of tenths
    int deviationTenths = 0; // the same in tenths, for exact printing
    // The stored row (TableData row index) of the measures table that gave the deviation, the
    // first of equal ones: a list shows the part's measures from it.
    std::uint32_t measuresRow = 0;
};

// The `count` parts with the smallest deviation, ties by stored code ascending. Reads the measures
// table's rows without touching its filter. No given measure: every candidate has deviation 0.
// Throws the data engine's errors when the measures table is not loaded or lacks a field.
std::vector<NearestPart> NearestParts(const data::CatalogueTables& tables, const NearestQuery& query);

// The deviation as printed: millimetres with one decimal and a full stop ("0.4", "12.0").
QString FormatDeviation(int tenths);

} // namespace kavrin::search
