#pragma once

#include <QString>
#include <array>
#include <filesystem>
#include <optional>

namespace kavrin::data {
class Table;
}

// The technical sheet's content without widgets: what each line and measure row of the sheet of
// one part shows, from the technical table's row for the part and the language number. The sheet
// window (gui/fmconscdfr.h) and kavrin-catalog sheet show the same content.
namespace kavrin::search {

// The layout of the measure rows: discs for piece types 1 (disc) and 3 (tuning), drums for every
// other piece type.
enum class SheetLayout { Disc, Drum };

inline constexpr int kSheetRowCount = 7;

// One measure row: letter, description and value, as the sheet shows them.
struct SheetMeasureRow {
    bool visible = true;
    QString letter;
    QString description;
    // The tag the description label carries, which the form walk fills in when the sheet is
    // shown; 0 where the sheet sets the caption itself.
    int descriptionTag = 0;
    QString value;
};

// The labels of a measure row in the window, and their design state.
struct SheetRowLabels {
    const char* letter;
    const char* description;
    const char* value;
    const char* designLetter;
    int designTag;
};
const SheetRowLabels& sheetRowLabels(int row); // row 0 to 6, top to bottom

// The design captions that lblTipo and lblTipoPista keep for an unknown piece type.
QString designTypeCaption();  // "Tipo: Tambor de Freio"
QString designTrackCaption(); // "Tipo de Pista: Ventilado"

struct ProductSheet {
    QString productCode; // decimal text, as looked up
    QString displayCode; // lblVlrCodKavrin
    QString typeLine;    // lblTipo
    bool trackLineVisible = true;
    QString trackLine; // lblTipoPista, when visible
    QString hubLine;   // lblCubo
    SheetLayout layout = SheetLayout::Disc;
    std::array<SheetMeasureRow, kSheetRowCount> rows;
    // The drawing: 1 to 26 for the data form's part drawings, 0 for the sheet's own drawing.
    int drawing = 0;
};

// The product code of a text as the technical table's filter takes it: decimal digits only
// (leading zeros allowed) of a value that fits the code field; the canonical decimal text, or
// nothing for any other text (the empty text of a line without a part among them). Only such a
// text ever reaches the filter, so a code cannot change what the filter does.
std::optional<QString> productCodeText(const QString& text);

// The sheet of the technical table's current row. languageNumber selects the texts; productCode
// (decimal text) gives the display code. Throws the data engine's errors when a field is missing.
ProductSheet BuildProductSheet(const data::Table& technical, const QString& productCode, int languageNumber);

// The opening's table steps: loads the technical table file of the folder into the table (the
// loader skips the data tag), sets the filter text "CODKAVRIN = " and the code and switches the
// filter on, so that the part's row (the first, should the code occur twice) is current. Returns
// whether the code has a row; false without touching the table when the text is not a product
// code. Throws the data engine's errors when the file cannot be loaded.
bool LoadTechnicalRow(data::Table& cdsEspecTecnicas, const std::filesystem::path& folder,
                      const QString& productCode);

// What an opening found.
enum class SheetLookup {
    Found,
    NoProductCode, // the text is no product code (empty: the grid line has no part)
    NoRow,         // the technical table has no row for the code
    TableNotLoaded // the technical table file cannot be loaded or lacks a field the sheet reads
};

struct SheetLookupResult {
    SheetLookup outcome = SheetLookup::NoProductCode;
    std::optional<ProductSheet> sheet; // with Found
    QString error;                     // with TableNotLoaded: the loader's one-line message
};

// Both steps for one opening, the table loaded afresh from the folder.
SheetLookupResult LookUpProductSheet(const std::filesystem::path& folder, const QString& productCode,
                                     int languageNumber);

// The message box text when no sheet can be shown (any outcome but Found): text 44 ("No reference
// was found!" in English) when there is no part or no row, and a fixed text with the loader's
// message when the table cannot be read. The box is captioned kSheetMessageCaption.
QString SheetLookupMessage(const SheetLookupResult& result, int languageNumber);
inline constexpr char kSheetMessageCaption[] = "Kavrin";
inline constexpr int kNoReferenceText = 44;

} // namespace kavrin::search
