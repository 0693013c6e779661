#pragma once

#include "crossref.h"

#include <QString>
#include <vector>

// How the screens word the answers of the cross reference: the kind of a number, a suggestion of
// the number box, the line over the grid after a number search and the technical sheet's lists.
namespace kavrin::search {

// The kind as the screens name it: text 7 (Kavrin code), 8 (original number) or 9 (other
// supplier's number) in the run's language.
QString CrossKindText(CrossKind kind, int languageNumber);

// One entry of the number box's suggestions: the number, where it comes from and the part,
// "0 986 400 773 · Brakeline (Other Supplier Number) → BD0001".
QString SuggestionText(const CrossSuggestion& suggestion, int languageNumber);

// The line over the grid after a number search: each match as "number · source → code", the
// first kMatchLineMatches of them joined by "; " and "(+N)" for the rest; text 44 when nothing
// matched; the empty text for an empty box.
inline constexpr int kMatchLineMatches = 4;
QString MatchLine(QStringView typed, const std::vector<CrossMatch>& matches, int languageNumber);

// One line of the sheet's cross-reference lists: a source (maker or competitor) as a heading, then
// its numbers under it.
struct SheetCrossLine {
    bool heading = false;
    QString text;
    bool operator==(const SheetCrossLine&) const = default;
};
struct SheetCrossReferences {
    std::vector<SheetCrossLine> originals;   // by vehicle maker
    std::vector<SheetCrossLine> competitors; // by competitor
};
// The part's numbers (CrossReference::NumbersOfPart, ordered by kind, source and number) grouped
// by source; Kavrin's own code is not listed (the sheet shows it at the top).
SheetCrossReferences SheetCrossReferenceLines(const std::vector<CrossMatch>& numbersOfPart);

} // namespace kavrin::search
