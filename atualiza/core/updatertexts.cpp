/*
 * Finds the window's words by number in the user's language. The language number from the settings
 * store selects a table, and that table is searched for the text's number; GetUpdaterText joins
 * these steps and gives an empty string when either finds nothing. The texts are constant UTF-8
 * data compiled into the program and become QString at lookup. No result is kept here, so a lookup
 * asks the store for the language again. The remaining functions open single steps of that path to
 * callers, such as a table's name or its list of numbers.
 */
#include "updatertexts.h"

#include "common/settingsstore.h"

#include <array>
#include <cstddef>

// The updater's own text tables. Texts as stored, blanks, capitals and spelling included: the
// window shows them as they are. 21 to 24 are the status texts of a refused update, 25 and 26
// those of a request that timed out, 27 that of a server that failed behind a working proxy.
namespace atualiza {

namespace {

// This letter takes two bytes in UTF-8, which with the terminator makes 3; a single-byte character
// set would give 2. Lookup decodes the literals with fromUtf8, so under another encoding the
// accented letters would come out wrong, and the build stops here instead.
static_assert(sizeof("\u00D8") == 3, "narrow string literals must be UTF-8 (GCC/Clang default, MSVC /utf-8)");

// One numbered text. A table has room for exactly 15 of these, numbers 1 to 7 and 20 to 27, so a
// new text means raising the size and adding the entry to all six tables. A table left short would
// still compile, its spare entries having index 0 and a null text.
struct TextEntry {
    // The number callers ask for, not a position: text 20 is the eighth entry. It must be unique
    // within its table, because the search stops at the first match.
    int index;
    const char* text;
};

using Table = std::array<TextEntry, 15>;

// Portuguese.
constexpr Table kPortuga{{
    {1, "Atualizar a cada"},
    {2, "dia(s)"},
    {3, "Atualizações Catálogo Kavrin"},
    {4, "Cancelar"},
    {5, "Fechar"},
    {6, "Verificando novas versões do catálogo Kavrin"},
    {7, "Conectando a Internet para download do DCOM e MDAC, requeridos para execução do catálogo Kavrin. "
        "Este processo pode demorar de 20 a 40 minutos, dependendo da velocidade de sua conexão. Se este "
        "processo estiver sendo feito pelo CD, não há nessecidade de conexão a internet."},
    {20, "Atualizando o catálogo Kavrin. Pressione OK para continuar e aguarde alguns segundos."},
    {21, "Atualização recusada: as informações de versão do servidor não são válidas."},
    {22, "Atualização recusada: as informações de versão do servidor expiraram."},
    {23, "Atualização recusada: o servidor oferece uma versão mais antiga do que a deste catálogo."},
    {24, "Atualização recusada: um arquivo do servidor não corresponde às informações de versão."},
    {25, "Tempo esgotado: não foi possível conectar ao servidor."},
    {26, "Tempo esgotado: o servidor parou de responder."},
    {27, "O proxy respondeu, mas não foi possível acessar o servidor através dele."},
}};

// English.
constexpr Table kIngles{{
    {1, "Update by"},
    {2, "day(s)"},
    {3, "Kavrin Catalogue Updates"},
    {4, "Cancel"},
    {5, "Close"},
    {6, "Verifiyng new versions of Kavrin catalogue"},
    {7, "Connecting in Internet to download DCOM and MDAC (required to access data catalogue). Please, wait "
        "a few minutes (minimal 20 minutes - maximum 40 minutes)..."},
    {20, "Updating Kavrin Catalogue. Press OK to Continue and wait few seconds."},
    {21, "Update refused: the server's release information is not valid."},
    {22, "Update refused: the server's release information has expired."},
    {23, "Update refused: the server offers an older release than this catalogue holds."},
    {24, "Update refused: a file from the server does not match its release information."},
    {25, "Timed out: the server could not be reached."},
    {26, "Timed out: the server stopped answering."},
    {27, "The proxy answered, but the server could not be reached through it."},
}};

// Spanish (its text 20 is the Portuguese sentence, as stored).
constexpr Table kEspanha{{
    {1, "Actualización a cada"},
    {2, "dia(s)"},
    {3, "Actualización Catálogo Kavrin"},
    {4, "Cancelan"},
    {5, "Cerrar"},
    {6, "Verificando nuevas versiones del catálogo de Kavrin"},
    {7, "Conectando en Internet para download del DCOM y MDAC (requeridos para tener acceso al catálogo "
        "Kavrin). Por favor, espere algunos minutos (20 minutos mínimos - máximo 40 minutos)..."},
    {20, "Atualizando o catálogo Kavrin. Pressione OK para continuar e alguarde alguns segundos."},
    {21, "Actualización rechazada: la información de versión del servidor no es válida."},
    {22, "Actualización rechazada: la información de versión del servidor ha caducado."},
    {23, "Actualización rechazada: el servidor ofrece una versión más antigua que la de este catálogo."},
    {24, "Actualización rechazada: un archivo del servidor no coincide con la información de versión."},
    {25, "Tiempo agotado: no fue posible conectar con el servidor."},
    {26, "Tiempo agotado: el servidor dejó de responder."},
    {27, "El proxy respondió, pero no fue posible acceder al servidor a través de él."},
}};

// German.
constexpr Table kAlemao{{
    {1, "aktualisieren alle"},
    {2, "Tag(e)"},
    {3, "Aktualisierungen Katalog Kavrin"},
    {4, "canceln"},
    {5, "schliessen"},
    {6, "neue Versionen des Katalogs Kavrin überprüfen"},
    {7, "Anschluss an Internet zwecks Download von DCOM und MDAC, nötig für den Ablauf des Katalogs Kavrin. "
        "Dieser Prozess kann 20 bis 40 Minuten dauern, je nach Geschwindigkeit der Verbindung. Sollte dieser "
        "Prozess per CD ablaufen, so wird keine Internetverbindung benötigt."},
    {20, "Katalog Kavrin aktualisieren. OK drücken zum Weitergehen und einige Sekunden warten."},
    {21, "Aktualisierung abgelehnt: die Versionsinformation des Servers ist ungültig."},
    {22, "Aktualisierung abgelehnt: die Versionsinformation des Servers ist abgelaufen."},
    {23, "Aktualisierung abgelehnt: der Server bietet eine ältere Version an, als dieser Katalog hat."},
    {24, "Aktualisierung abgelehnt: eine Datei des Servers passt nicht zu ihrer Versionsinformation."},
    {25, "Zeitüberschreitung: der Server ist nicht erreichbar."},
    {26, "Zeitüberschreitung: der Server antwortet nicht mehr."},
    {27, "Der Proxy antwortet, aber der Server ist über ihn nicht erreichbar."},
}};

// Italian.
constexpr Table kItaliano{{
    {1, "Aggiornare Ogni"},
    {2, "Giorno / Giorni"},
    {3, "Aggiornamenti  Al Catalogo Kavrin"},
    {4, "Cancellare"},
    {5, "Chiudere"},
    {6, "Controllando Nuove Versioni Dal Catalogo Kavrin"},
    {7, "Collegarsi A Internet Per Download Di Dcom E Mdac Richiesti Per Eseguire Il Catalogo Kavrin Questa "
        "Operazione, Può Richiedere Da 20 A 0 Minuti, Dipendendo Dalla Velocità Del Suo Collegamento. Se "
        "Questa Operazione Viene Fatta Dal Cd, Non È Necessario Collegarsi A Internet."},
    {20, "Aggiornando Il Catalogo Kavrin. Premere Ok Per Continuare Attenda Qualche Secondo"},
    {21, "Aggiornamento rifiutato: le informazioni di versione del server non sono valide."},
    {22, "Aggiornamento rifiutato: le informazioni di versione del server sono scadute."},
    {23, "Aggiornamento rifiutato: il server offre una versione più vecchia di quella di questo catalogo."},
    {24, "Aggiornamento rifiutato: un file del server non corrisponde alle informazioni di versione."},
    {25, "Tempo scaduto: impossibile collegarsi al server."},
    {26, "Tempo scaduto: il server non risponde più."},
    {27, "Il proxy risponde, ma il server non è raggiungibile attraverso di esso."},
}};

// French.
constexpr Table kFrances{{
    {1, "Mettre à jour à chaque"},
    {2, "jour(s)"},
    {3, "Mises à jour Catalogue Kavrin"},
    {4, "Annuler"},
    {5, "Fermer"},
    {6, "Vérifiant de nouvelles versions du catalogue Kavrin"},
    {7, "Connectant Internet pour download du DCOM et MDAC, exigés pour l'exécution du catalogue Kavrin. Ce "
        "process peut prendre de 20 à 40 minutes, selon la vitesse de votre connexion. Si ce process est "
        "fait par le CD, il n'y a pas besoin de connexion internet."},
    {20, "Mise à jour du catálogo Kavrin. Appuyez sur OK pour continuer et attendez quelques secondes."},
    {21, "Mise à jour refusée : les informations de version du serveur ne sont pas valides."},
    {22, "Mise à jour refusée : les informations de version du serveur ont expiré."},
    {23, "Mise à jour refusée : le serveur propose une version plus ancienne que celle de ce catalogue."},
    {24, "Mise à jour refusée : un fichier du serveur ne correspond pas aux informations de version."},
    {25, "Délai dépassé : impossible de joindre le serveur."},
    {26, "Délai dépassé : le serveur ne répond plus."},
    {27, "Le proxy répond, mais le serveur est injoignable à travers lui."},
}};

// Returns a reference to constant data that lasts as long as the program, so callers may keep it.
// Two table values can share one set of texts.
const Table& tableData(UpdaterTextTable table) {
    switch (table) {
    case UpdaterTextTable::Portuga:
        return kPortuga;
    case UpdaterTextTable::Ingles:
        return kIngles;
    case UpdaterTextTable::Espanha:
        return kEspanha;
    case UpdaterTextTable::Alemao:
        return kAlemao;
    case UpdaterTextTable::Italiano:
        return kItaliano;
    case UpdaterTextTable::Frances:
        return kFrances;
    // Kept as a value of its own so that updaterTableName can still tell it from Ingles, although
    // both give the same texts.
    case UpdaterTextTable::Holandes: // holds the English texts
        return kIngles;
    }
    // Reached only by a value outside the enumerators, such as a cast number. The switch has no
    // default, so a compiler can warn about a new table that was not added.
    return kIngles;
}

// Both strings are built during static initialization, so a text must not be requested from
// another source file's static initializer, which may run earlier.
const QString kLanguageKey = QStringLiteral("Software\\kavrin\\idioma");
const QString kLanguageValue = QStringLiteral("idioma");

} // namespace

// Several numbers can share a table: 1, 9 and 10 all lead to Espanha, so with any of them text 5
// reads "Cerrar". Number 7 leads to Holandes and so reads "Close".
std::optional<UpdaterTextTable> updaterTableForLanguage(int languageNumber) {
    switch (languageNumber) {
    case 1:
    case 9:
    case 10:
        return UpdaterTextTable::Espanha;
    case 2:
    case 8:
        return UpdaterTextTable::Portuga;
    case 3:
    case 11:
    case 12:
        return UpdaterTextTable::Ingles;
    case 4:
        return UpdaterTextTable::Alemao;
    case 5:
        return UpdaterTextTable::Italiano;
    case 6:
        return UpdaterTextTable::Frances;
    case 7:
        return UpdaterTextTable::Holandes;
    default:
        // Numbers outside 1 to 12 have no table. The caller decides what that means;
        // GetUpdaterText turns it into an empty text rather than falling back to a language.
        return std::nullopt;
    }
}

// These are fixed identifiers that are not translated, and they follow the enumerator, not the
// texts behind it.
QString updaterTableName(UpdaterTextTable table) {
    switch (table) {
    case UpdaterTextTable::Portuga:
        return QStringLiteral("Portuga");
    case UpdaterTextTable::Ingles:
        return QStringLiteral("Ingles");
    case UpdaterTextTable::Espanha:
        return QStringLiteral("Espanha");
    case UpdaterTextTable::Alemao:
        return QStringLiteral("Alemao");
    case UpdaterTextTable::Italiano:
        return QStringLiteral("Italiano");
    case UpdaterTextTable::Frances:
        return QStringLiteral("Frances");
    case UpdaterTextTable::Holandes:
        return QStringLiteral("Holandes");
    }
    // A value outside the enumerators has no name, whereas tableData gives such a value the
    // English texts.
    return {};
}

// Tells a missing number from an empty text by returning nullopt, for example for 8 to 19, which
// no table holds.
std::optional<QString> updaterTableText(UpdaterTextTable table, int index) {
    // A linear search is enough for 15 entries, and it does not depend on their order.
    for (const TextEntry& entry : tableData(table)) {
        if (entry.index == index)
            return QString::fromUtf8(entry.text);
    }
    return std::nullopt;
}

// Gives the numbers in stored order, here 1 to 7 and then 20 to 27, so the tables can be compared
// or walked without knowing the gap.
QList<int> updaterTableIndexes(UpdaterTextTable table) {
    QList<int> indexes;
    for (const TextEntry& entry : tableData(table))
        indexes.append(entry.index);
    return indexes;
}

int readLanguageNumber(const kavrin::SettingsStore& store) {
    try {
        // A value that was never set counts as the default language, unlike one that cannot be
        // read.
        return store.readInteger(kLanguageKey, kLanguageValue).value_or(kDefaultLanguageNumber);
    } catch (const kavrin::SettingsError&) {
        // Zero belongs to no table, so after a settings error GetUpdaterText returns empty texts
        // instead of throwing into the code that fills the window.
        return 0;
    }
}

// With language 3 and index 25 the path is: 3 gives Ingles, its table is searched for 25, and the
// result is "Timed out: the server could not be reached."
QString GetUpdaterText(int index, const kavrin::SettingsStore& store) {
    const std::optional<UpdaterTextTable> table = updaterTableForLanguage(readLanguageNumber(store));
    if (!table)
        return {};
    // An unknown number also ends as an empty string, so a caller cannot tell it from an unknown
    // language; updaterTableText keeps the two apart.
    return updaterTableText(*table, index).value_or(QString());
}

QString GetUpdaterText(int index) {
    // For callers without a store at hand. A default store is built for this one call, so code
    // that already has a store should pass it, which also makes both use the same settings.
    const kavrin::SettingsStore store;
    return GetUpdaterText(index, store);
}

} // namespace atualiza
