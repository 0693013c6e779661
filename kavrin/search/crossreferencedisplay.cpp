/*
 * Turns cross-reference answers into display text: a match's kind, a suggestion entry, the line
 * over the grid and the sheet's two lists. The functions keep no state; fixed words come from
 * GetTranslatedText by text number, while numbers, sources and codes are used as the caller's
 * structs hold them. The sheet's lists depend on input already grouped by kind and source.
 */
#include "crossreferencedisplay.h"

#include "kavrin/i18n/texts.h"

namespace kavrin::search {

using i18n::GetTranslatedText;

namespace {
constexpr int kKavrinCodeText = 7;
constexpr int kOriginalNumberText = 8;
constexpr int kOtherSupplierText = 9;
constexpr int kNoReferenceFoundText = 44;
const QString kDot = QStringLiteral(u" \u00B7 ");
const QString kArrow = QStringLiteral(u" \u2192 ");
} // namespace

QString CrossKindText(CrossKind kind, int languageNumber) {
    switch (kind) {
    case CrossKind::Kavrin:
        return GetTranslatedText(kKavrinCodeText, languageNumber);
    case CrossKind::Original:
        return GetTranslatedText(kOriginalNumberText, languageNumber);
    case CrossKind::Competitor:
        return GetTranslatedText(kOtherSupplierText, languageNumber);
    }
    return {};
}

QString SuggestionText(const CrossSuggestion& suggestion, int languageNumber) {
    return suggestion.number + kDot + suggestion.source + QStringLiteral(" (") +
           CrossKindText(suggestion.kind, languageNumber) + QLatin1Char(')') + kArrow +
           suggestion.displayCode;
}

QString MatchLine(QStringView typed, const std::vector<CrossMatch>& matches, int languageNumber) {
    // Only blanks count as empty here: a lone "-" without matches goes on to text 44.
    if (typed.trimmed().isEmpty())
        return {};
    if (matches.empty())
        return GetTranslatedText(kNoReferenceFoundText, languageNumber);
    QStringList parts;
    for (std::size_t i = 0; i < matches.size() && i < std::size_t(kMatchLineMatches); ++i) {
        const CrossMatch& match = matches[i];
        parts.append(match.number + kDot + match.source + kArrow + match.displayCode);
    }
    QString line = parts.join(QStringLiteral("; "));
    // With six matches, four are joined and " (+2)" follows; with exactly four, nothing is added.
    if (matches.size() > std::size_t(kMatchLineMatches))
        line += QStringLiteral(" (+%1)").arg(matches.size() - std::size_t(kMatchLineMatches));
    return line;
}

SheetCrossReferences SheetCrossReferenceLines(const std::vector<CrossMatch>& numbersOfPart) {
    SheetCrossReferences lines;
    const CrossMatch* previous = nullptr;
    for (const CrossMatch& match : numbersOfPart) {
        if (match.kind == CrossKind::Kavrin)
            continue;
        std::vector<SheetCrossLine>& list =
            match.kind == CrossKind::Original ? lines.originals : lines.competitors;
        // Compares with the last number only, so a source whose numbers were not adjacent would
        // get a second heading. The kind counts too: a name that is both maker and competitor
        // needs a heading in each list.
        if (!previous || previous->kind != match.kind || previous->source != match.source)
            list.push_back({true, match.source});
        list.push_back({false, match.number});
        previous = &match;
    }
    return lines;
}

} // namespace kavrin::search
