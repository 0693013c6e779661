#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

// The updater's language-dependent texts: seven small compiled-in tables (no Latin-American
// Spanish one) with entries at the indexes 1 to 7 and 20 to 27, and the lookup by the language number
// the catalogue stores.
namespace atualiza {

enum class UpdaterTextTable { Portuga, Ingles, Espanha, Alemao, Italiano, Frances, Holandes };

inline constexpr UpdaterTextTable kAllUpdaterTables[] = {
    UpdaterTextTable::Portuga, UpdaterTextTable::Ingles,   UpdaterTextTable::Espanha,
    UpdaterTextTable::Alemao,  UpdaterTextTable::Italiano, UpdaterTextTable::Frances,
    UpdaterTextTable::Holandes};

// Texts by index that the updater uses.
namespace texts {
inline constexpr int kUpdateEvery = 1;        // before the days field
inline constexpr int kDays = 2;               // after the days field
inline constexpr int kTitle = 3;              // shown by no control
inline constexpr int kCancel = 4;             // the button while a job runs
inline constexpr int kClose = 5;              // the button once check mode has finished
inline constexpr int kCheckHint = 6;          // the window's hint in check mode
inline constexpr int kComponentsHint = 7;     // the window's hint in the other modes
inline constexpr int kReplacementNotice = 20; // the message at the start of replacement mode
// The status when an update is refused and the folder stays as it was.
inline constexpr int kReleaseNotValid = 21; // release information unsigned, forged or malformed
inline constexpr int kReleaseExpired = 22;
inline constexpr int kReleaseOlder = 23;             // a lower release than the catalogue holds
inline constexpr int kFileMismatch = 24;             // a file that is not the one the release lists
inline constexpr int kConnectTimedOut = 25;          // status: no connection to the server in time
inline constexpr int kAnswerTimedOut = 26;           // status: the server's answer stopped coming
inline constexpr int kServerFailedThroughProxy = 27; // status: the proxy works, the server behind it not
} // namespace texts

// The language number when the settings hold none: English.
inline constexpr int kDefaultLanguageNumber = 3;

// The table of a language number: 1, 9 and 10 Espanha; 2 and 8 Portuga; 3, 11 and 12 Ingles;
// 4 Alemao; 5 Italiano; 6 Frances; 7 Holandes; any other number none.
std::optional<UpdaterTextTable> updaterTableForLanguage(int languageNumber);

QString updaterTableName(UpdaterTextTable table);

// The table's text at an index, nothing where it has no entry.
std::optional<QString> updaterTableText(UpdaterTextTable table, int index);
QList<int> updaterTableIndexes(UpdaterTextTable table);

// The language number as the catalogue stored it (integer `idioma` under
// Software\kavrin\idioma), 3 when the value is missing. A value that is not an integer selects
// no table (0).
int readLanguageNumber(const kavrin::SettingsStore& store);

// The text of an index in the language the settings hold at this moment: the settings are read
// anew on every call, so a language chosen while the updater runs shows in later texts. The empty
// text when the number selects no table or the table has no entry at the index. Never fails.
QString GetUpdaterText(int index, const kavrin::SettingsStore& store);
// Same, with the current user's settings store.
QString GetUpdaterText(int index);

} // namespace atualiza
