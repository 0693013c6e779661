#pragma once

#include "fmconscdfr.h"
#include "kavrin/search/crossref.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

namespace kavrin::search {

// Opens technical sheets from the search screen, one at a time. An opening for a product code
// loads the technical table afresh from the program's folder; when it finds the part's row, the
// sheet that exists is closed and freed and a new one is filled and shown over the search screen.
// When the line has no part, the table has no row for it or cannot be loaded, a message box
// captioned "Kavrin" says so and nothing else changes (the open sheet stays).
class TechnicalSheets {
public:
    struct Context {
        std::function<std::filesystem::path()> programFolder; // where the table files are
        std::function<int()> languageNumber;
        // The part's numbers in other catalogues (CrossReference::NumbersOfPart); none when empty.
        std::function<std::vector<CrossMatch>(int productCode)> crossReferences;
    };

    explicit TechnicalSheets(Context context);
    ~TechnicalSheets();
    TechnicalSheets(const TechnicalSheets&) = delete;
    TechnicalSheets& operator=(const TechnicalSheets&) = delete;

    // The window the sheets are placed on and lie over (set once it exists).
    void setSearchScreen(QWidget* searchScreen) { m_searchScreen = searchScreen; }

    // The opening for the product code the grid line gave (decimal text, or empty for a line
    // without a part). Returns the sheet shown, or null when a message was shown instead.
    TFmConsCdFr* Open(const QString& productCode);

    // The sheet that exists (shown, or closed and not yet freed), or null.
    TFmConsCdFr* sheet() const { return m_sheet; }

private:
    void freeSheet();

    Context m_context;
    QPointer<QWidget> m_searchScreen;
    QPointer<TFmConsCdFr> m_sheet;
};

} // namespace kavrin::search
