#pragma once

#include <QString>
#include <filesystem>
#include <memory>

// The print of the search results without widgets: the single-part test on the search panels, the
// title of a single part (its drawing in the middle, the other drawing and the other kind's legend
// away), and the report's own copy of the applications table with the last search's filter in
// the grid's order.
namespace kavrin::reports {

class TFmRelAplica;

// The visible search panel and its input, as the search screen shows them.
struct SearchPanels {
    bool codeVisible = false;       // Panel2
    QString code;                   // cbCodKavrin
    bool originalVisible = false;   // Panel8
    QString originalNumber;         // edtNumeroOriginal
    bool dimensionsVisible = false; // Panel1
    int hubPosition = -1;           // cbCubo's selected position (-1 none)
};

// True when the search named a single part: the code box or the number box of the visible panel
// is not empty, or the dimension panel's hub list has an item other than the first selected.
bool SinglePartTest(const SearchPanels& panels);

// The part of the single-part title, from the technical table's first row of the product code
// (both 0 when there is none).
struct SinglePart {
    int drawingCode = 0;
    int tipoPeca = 0;
};
SinglePart ReadSinglePart(const std::filesystem::path& technicalFile, const QString& productCode);

// The left drawing gets the part's drawing (codes 1 to 26; others keep the designed one) and goes
// to the middle of the page; the right drawing goes away, and with it the drum legend for a disc
// (TipoPeca 1) or else the disc legend.
void ApplySinglePartTitle(TFmRelAplica& form, const SinglePart& part);

// The filter, order and folder file the print gives the report's dataset.
inline constexpr char kResultsOrder[] = "codMercado;Montadora;TipoPeca;Veiculo;CodModelo";
inline constexpr double kAwayX = -1111;

// Creates the report form, puts the single-part title in when asked, loads its dataset from the
// applications table file with the last search's filter and the grid's order and binds the rows.
// Throws the loader's errors.
std::unique_ptr<TFmRelAplica> PrepareResultsForm(int languageNumber, const std::filesystem::path& folder,
                                                 const QString& lastSearchFilter, bool singlePart,
                                                 const QString& productCode);

} // namespace kavrin::reports
