#pragma once

#include "gridline.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavrin::data {
struct CatalogueTables;
}

// The search screen's logic without widgets: the market selector's checks and the market clause,
// the lookup lists, the piece-type layout of the dimension panel, the searches with their exact
// filter texts, the results grid's lines and its click and open rules. The screen moves values
// between its widgets and this class; kavrin-catalog search and the tests drive the same class.
//
// Texts are QString. Filter texts are built character for character as the results print expects
// them (it applies LastSearchFilter to its own copy of the applications table), blanks included.
namespace kavrin::search {

// ---------------------------------------------------------------------------------------------
// Rules that other screens and reports use too

// The market's name as the grid heading and the market selector show it: positions/codes 1 to 4
// in Portuguese for language numbers 1, 2, 8, 9, 10 and in English for 3, 4, 5, 6, 7, 11, 12;
// the empty text for any other code (5 and 6 included) or language number. marketCode is decimal.
QString MarketName(const QString& marketCode, int languageNumber);

// The display code of a product code given as decimal text: 900001 gives BD0001, 950123 gives
// HP0123, 42 gives BD0042.
QString DisplayCode(const QString& productCode);

// The production years of column 1 from the texts of MesFabrMin, AnoFabrMin, MesFabrMax and
// AnoFabrMax (empty when blank): "5/1999 ..", "1999-2003", ... or one blank.
QString ProductionYears(const QString& monthMin, const QString& yearMin, const QString& monthMax,
                        const QString& yearMax);

enum class BoundSign { None, Plus, Minus };
// The bound of a measure box for the dimension filter: "0" for an empty box, a text that is not a
// number in the user's notation (data/numberformat.h) or a zero; otherwise the value (plus or
// minus 2 as asked) in the shortest decimal form with a comma as decimal separator ("18,5").
QString DimensionBound(const QString& text, BoundSign sign);

// The year box of the vehicle search: empty, or four digits from 1900 to 2100. For any other
// text, the index of the message text to show (129) in a message box captioned "Kavrin" with the
// warning icon; after it closes the screen puts the focus on the year box.
inline constexpr int kYearMessageText = 129;
std::optional<int> YearMessage(const QString& year);

// ---------------------------------------------------------------------------------------------
// Fixed lists and the piece-type layout of the dimension panel

QStringList AxleList(int languageNumber);      // cbEixo: "", text 62 (front), text 65 (rear)
QStringList PieceTypeList(int languageNumber); // cbTipoPeca: text 45 (disc), text 46 (drum)
QStringList HubList(int languageNumber);       // cbCubo: "", text 33 (with hub), text 34 (without)
QStringList TrackList(int languageNumber);     // Tipo_Pista: "", text 37 (solid), text 38 (ventilated)

// The ten measure boxes of the dimension panel, by their place in DimensionInputs::measures.
enum class MeasureBox { TH, THMin, Diam, DiamMax, A, B, C1, C2, D, E };
inline constexpr int kMeasureBoxCount = 10;
// The boxes' object names: edtTH, M2, M3, ... M10; and their letter labels: lblTH, lblTHMin,
// lblSimbolo, lblSimbMax, lblA, lblB, lblC, lblC2, lblD, lblE.
const char* measureBoxName(MeasureBox box);
const char* measureLabelName(MeasureBox box);

// The piece pictures of Panel7, by object name of the picture brought to the front.
enum class PiecePicture {
    DiscoSolidoCubo, // imgCatDiscoSolidoCubo
    DiscoSolido,     // imgCatDiscoSolido
    DiscoVentCubo,   // imgCatDiscoVentCubo
    DiscoVent,       // imgCatDiscoVent
    TamborCubo,      // imgCatTamborCubo
    Tambor,          // imgCatTambor
};
const char* piecePictureName(PiecePicture picture);

// What the dimension panel shows for a piece type, hub and track choice. The screen applies it
// after every change of those three lists:
// - a box that is not enabled is emptied and disabled, and its letter label coloured
//   RGB(200,200,200); an enabled box keeps its text and its label is RGB(51,51,51);
// - the track list is enabled for discs only; a change of the piece type (cbTipoPecaChange) first
//   selects track position 0 and then applies PieceTypeLayout with track 0; a hub or track change
//   applies it with the positions as they stand (those never touch the track list);
// - the A box (M5) takes tab position 3 for a disc (right after the track list) and 7 for a drum
//   (after the Ø Max box); the others keep piece type 0, hub 1, track 2, edtTH 3, M2 4, M3 5,
//   M4 6, M6 8, M7 9, M8 10, M9 11, M10 12;
// - the caption of lblDiscoSolidoCCubo and the picture brought to the front.
struct PieceLayout {
    std::array<bool, kMeasureBoxCount> boxEnabled{};
    bool trackEnabled = true;
    int aBoxTabPosition = 3;
    QString caption;
    PiecePicture picture = PiecePicture::DiscoSolidoCubo;
};
// piecePosition: 0 disc, other drum; hubPosition: 0 empty, 1 with hub, 2 without; trackPosition:
// 0 empty, 1 solid, 2 ventilated.
PieceLayout PieceTypeLayout(int piecePosition, int hubPosition, int trackPosition, int languageNumber);

// ---------------------------------------------------------------------------------------------
// The inputs of the four panels, as their widgets stand

// Number: any number the cross reference knows (crossref.h), the applications of every part it
// matches.
enum class SearchKind { Clear, Vehicle, OriginalNumber, Dimensions, Code, Number };

// The manufacturer and vehicle codes the vehicle search uses come from the last
// ManufacturerChanged and VehicleChanged calls, which the screen makes on every change of
// cbMontadora and cbVeiculo (as the tables' current rows would); the inputs say what is shown.
struct VehicleInputs {        // Panel4
    QString manufacturer;     // the text cbMontadora shows; empty when it shows none
    int vehiclePosition = -1; // cbVeiculo's selected position: -1 none, 0 the all-vehicles entry
    QString year;             // edtAno as typed
    int axlePosition = -1;    // cbEixo's selected position: -1 none, 0 the empty entry, 1 front, 2 rear
};

struct OriginalNumberInputs { // Panel8
    QString number;           // edtNumeroOriginal as typed (compared untrimmed, ignoring case)
};

struct CodeInputs { // Panel2
    QString code;   // cbCodKavrin's text (a display code, or digits as typed)
};

struct DimensionInputs {                            // Panel1
    int pieceTypePosition = 0;                      // cbTipoPeca: 0 disc, 1 drum
    int hubPosition = 0;                            // cbCubo: -1 or 0 none, 1 with hub, 2 without
    int trackPosition = 0;                          // Tipo_Pista: -1 or 0 none, 1 solid, 2 ventilated
    std::array<QString, kMeasureBoxCount> measures; // box texts, indexed by MeasureBox
};

struct NumberInputs { // the cross-reference mode's number box
    QString number;   // as typed: compared after normalising (crossref.h)
};

struct SearchInputs {
    VehicleInputs vehicle;
    OriginalNumberInputs originalNumber;
    DimensionInputs dimensions;
    CodeInputs code;
    NumberInputs number;
};

// The dimension search's clauses of the piece type, hub and track lists over the measures table,
// each beginning with a blank: " AND (TIPOPECA = 1 OR TIPOPECA = 3)", " AND CUBO = 2", ...
// Positions as in DimensionInputs; a hub or track position other than 1 or 2 adds no clause.
QString DimensionPieceClauses(int piecePosition, int hubPosition, int trackPosition);

enum class SearchOutcome {
    Done,           // the grid lines, CurrentRow and LastSearchFilter are new
    NoManufacturer, // vehicle search without a manufacturer: nothing changed
    BadYear,        // vehicle search with a bad year: show YearMessage, focus edtAno; nothing changed
};

// ---------------------------------------------------------------------------------------------
// The search state of one search screen

// Works on the data form's tables (filters, sort orders and current rows of cdsStringGrid,
// cdsGridMedida, cdsPesqVeiculoMontadora, cdsPesqVeiculoVeiculo, cdsPesqCodKavrin,
// cdsPesqNumOriNumOriginal); the tables must outlive it. Calls that filter a table throw the data
// engine's errors (data/error.h) if a table is not loaded; the screen drops them silently.
//
// The screen's FormCreate order: SetUpMarkets(marketNumber), FillManufacturerList(), the fixed
// lists and PieceTypeLayout, FillCodeList(), texts, RunSearch(SearchKind::Clear, {}).
//
// The application lines are built once per row of the applications table and shared by every
// search (a grid of all applications is then mostly shared texts). A reload of the tables builds
// the screen, and so this object, anew; reusing it over reloaded tables is not supported.
// FillCodeList's entries made ahead (on the loading thread, see firstfill.h), kept beside the
// rows they were made from: a load of new rows drops them.
struct PreparedCodeList {
    QString marketClause; // the checks they were made for
    QStringList codes;
};

class SearchLogic {
public:
    SearchLogic(data::CatalogueTables& tables, int languageNumber);

    int languageNumber() const { return m_languageNumber; }

    // --- Market selector (Escolhe_Mercado): five entries, position 0 is "all" (text 78), then
    // South America, Brazil, Europe, North America.
    static constexpr int kMarketPositions = 5;
    // Set-up at screen creation: unchecks everything and checks the entry at the market number
    // (0 to 4; other numbers check nothing), which runs the change rule.
    void SetUpMarkets(int marketNumber);
    // The checks (and the selector's tag) exactly as another SearchLogic holds them, the change
    // rule not run: a reload builds a new one that keeps what the user checked.
    struct MarketChecks {
        std::array<bool, kMarketPositions> checked{};
        bool allMarker = false;
    };
    MarketChecks marketChecks() const { return {m_checked, m_allMarker}; }
    void RestoreMarkets(const MarketChecks& checks);
    // The user checks or unchecks an entry; when the set of checks changes, the change rule runs
    // (Escolhe_MercadoChange): checking "all" checks every entry, unchecking it unchecks every
    // entry. The screen reads every entry's check back afterwards.
    void SetMarketChecked(int position, bool checked);
    bool isMarketChecked(int position) const;
    bool allMarker() const { return m_allMarker; } // the selector's tag
    QString marketEntryText(int position) const;   // text 78, then MarketName of 1 to 4
    // What the closed box shows: the checked entries' texts joined by ", ", or text 14.
    QString marketSelectorText() const;
    // The market clause for the checks as they are now, e.g. " (CodMercado = 0  or CodMercado = 2)".
    QString MarketClause() const;

    // --- Lookup lists
    // cbMontadora's entries: the manufacturers of the checked markets, each once, in stored
    // order. Built once at screen creation (later checks do not change it); the screen empties
    // cbVeiculo with it. Leaves the manufacturer table filtered (the report selection walks it).
    QStringList FillManufacturerList();
    // cbMontadoraChange for the name cbMontadora shows: remembers that manufacturer for the
    // vehicle search and returns cbVeiculo's new entries (text 78 first, then the manufacturer's
    // vehicles in the checked markets as they are now, in name order, each name once); the first
    // vehicle row becomes the chosen vehicle until VehicleChanged. The screen selects position 0
    // and runs its vehicle change. Empty optional (and nothing changes) when the name is empty or
    // not among the manufacturers FillManufacturerList found.
    std::optional<QStringList> ManufacturerChanged(const QString& manufacturer);
    // cbVeiculoChange: remembers the first vehicle row with that exact name for the vehicle search,
    // looked up among the vehicles ManufacturerChanged listed (the shared table is filtered that
    // way again when another screen changed its filter). A name not found there (text 78 too)
    // forgets the vehicle code, so the search takes all the manufacturer's vehicles. Returns
    // whether a row was found.
    bool VehicleChanged(const QString& vehicle);
    // cbCodKavrin's entries (FillCodeList): the display codes of the checked markets' developed
    // parts, ascending, each once, without the HP parts. The screen leaves the box empty. A list
    // made ahead for the same checks over the same rows (PreparedCodeList) is taken as it is.
    QStringList FillCodeList();

    // --- Searches
    // One run of the search of a kind with the inputs of its panel (the other panels' inputs are
    // not read). Throws the data engine's errors when a table is missing.
    // The number search appends " AND (CodKavrin = 0 ", " OR CodKavrin = " and each part the
    // number matches (ascending, once each), then ") ", as the dimension search lists its parts;
    // a number that matches nothing keeps only the code 0, which no application has.
    SearchOutcome RunSearch(SearchKind kind, const SearchInputs& inputs = {});
    const QString& LastSearchFilter() const { return m_lastSearchFilter; }

    // --- Results grid
    // The grid's rows: one line of eight empty cells for an empty result (and before any search).
    const std::vector<GridLine>& lines() const { return m_lines; }
    // Runs right before a search replaces the lines (and frees the old ones): a view that shows
    // them lets go of them there.
    void setLinesAboutToChange(std::function<void()> hook) { m_linesAboutToChange = std::move(hook); }
    // The row last pressed or selected (strgrdDadosMouseDown, strgrdDadosSelectCell); 0 after each
    // search. A negative row gives 0.
    int CurrentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    // The click rule (strgrdDadosClick, also run after every search): the row whose whole width the
    // grid selects when CurrentRow is a heading line; empty optional when the selection stays.
    // CurrentRow itself does not change. Right after a search this gives row 1.
    std::optional<int> RowToSelectAfterClick() const;
    // Double click and Enter (wwDBGrid1DblClick): false on an empty grid (cell (0, 0) empty).
    bool CanOpenSheet() const;
    // The product code of the current line as decimal text ("900123"), or the empty text. Moves
    // CurrentRow from 0 to 1 and from a heading line to the next line (once), as the sheet and the
    // results print expect. The screen opens no sheet for the empty text.
    QString SelectedProductCode();

private:
    class LineCache;
    void refillGrid();
    QString developedMarketFilter() const;

    data::CatalogueTables& m_tables;
    int m_languageNumber;
    std::array<bool, kMarketPositions> m_checked{};
    bool m_allMarker = false;
    std::optional<qint64> m_manufacturerCode;   // chosen by ManufacturerChanged
    std::optional<double> m_vehicleCode;        // chosen by ManufacturerChanged / VehicleChanged
    std::optional<std::string> m_vehicleFilter; // the vehicle table's filter of ManufacturerChanged
    QString m_lastSearchFilter;
    std::vector<GridLine> m_lines;
    std::function<void()> m_linesAboutToChange;
    int m_currentRow = 0;
    std::shared_ptr<LineCache> m_lineCache; // application lines by row of the applications table
};

} // namespace kavrin::search
