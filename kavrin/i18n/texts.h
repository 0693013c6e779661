#pragma once

#include <QList>
#include <QString>
#include <optional>

// The catalogue's language-dependent texts: eight compiled-in tables of texts by text index, one
// per language, and the lookup by language number.
namespace kavrin::i18n {

enum class TextTable { Portuga, Ingles, Espanha, Argentina, Alemao, Italiano, Frances, Holandes };

inline constexpr TextTable kAllTextTables[] = {TextTable::Portuga,   TextTable::Ingles,  TextTable::Espanha,
                                               TextTable::Argentina, TextTable::Alemao,  TextTable::Italiano,
                                               TextTable::Frances,   TextTable::Holandes};

// No table has an entry above this index.
inline constexpr int kHighestTextIndex = 174;

// Every table holds the empty text from 152 to 160.
inline constexpr int kFirstEmptyIndex = 152;
inline constexpr int kLastEmptyIndex = 160;

// The cross-reference texts, after the empty range; every table has them. The notice is word for
// word English text 64, which the other tables use for a slogan.
enum CrossReferenceText : int {
    kReferenceNoticeText = 161, // makers' names and numbers are for reference only
    kNumberBoxText,             // caption of the any-number box
    kListCommandText,           // opens the list window
    kPasteNumbersText,          // the list window's instruction
    kNumberEnteredText,         // column: the number as entered
    kBrandText,                 // column: Kavrin, the vehicle maker or the competitor
    kNotFoundText,              // a number without a match
    kCopyText,
    kSaveCsvText,
    kSaveFailedText,
    kNearestPartsText,       // the nearest parts command and window
    kDeviationText,          // column: the deviation in mm
    kNothingWithinLimitsText, // the nearest list after an empty dimension search
    kEnterAMeasureText,       // the nearest parts without any measure
    kLastCrossReferenceText = kEnterAMeasureText
};
static_assert(kLastCrossReferenceText == kHighestTextIndex);

// The table a language number selects: 1 Argentina (Latin-American Spanish), 2 and 8 Portuga,
// 3, 11 and 12 Ingles, 4 Alemao, 5 Italiano, 6 Frances, 7 Holandes, 9 and 10 Espanha.
// 0 (no language chosen yet) and every other number select none.
std::optional<TextTable> tableForLanguage(int languageNumber);

// The table's name ("Portuga", "Ingles", ...), and back; names compare without regard to case.
QString tableName(TextTable table);
std::optional<TextTable> tableByName(const QString& name);

// The table's text at an index, or nothing when it has no entry there (an entry may hold the
// empty text: kFirstEmptyIndex to kLastEmptyIndex do in every table).
std::optional<QString> tableText(TextTable table, int index);

// The indexes at which the table has an entry, ascending.
QList<int> tableIndexes(TextTable table);

// The text of an index in the language of a language number; the empty text when the number
// selects no table or the table has no entry for the index. Never fails.
QString GetTranslatedText(int index, int languageNumber);

} // namespace kavrin::i18n
