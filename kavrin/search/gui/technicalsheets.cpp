#include "technicalsheets.h"

#include "common/gui/usermessages.h"
#include "fmconscdfr.h"
#include "kavrin/search/productsheet.h"

namespace kavrin::search {

TechnicalSheets::TechnicalSheets(Context context) : m_context(std::move(context)) {}

TechnicalSheets::~TechnicalSheets() {
    freeSheet();
}

void TechnicalSheets::freeSheet() {
    // Whatever goes wrong while the old sheet closes must not stop the new one.
    try {
        if (m_sheet) {
            m_sheet->close();
            delete m_sheet.data();
        }
    } catch (...) {
    }
    m_sheet = nullptr;
}

TFmConsCdFr* TechnicalSheets::Open(const QString& productCode) {
    const int language = m_context.languageNumber ? m_context.languageNumber() : 0;
    const std::filesystem::path folder =
        m_context.programFolder ? m_context.programFolder() : std::filesystem::path();
    // The table is read before anything changes, so that a failed opening leaves the open sheet
    // as it was and never shows an empty sheet.
    const SheetLookupResult found = LookUpProductSheet(folder, productCode, language);
    if (found.outcome != SheetLookup::Found) {
        UserMessages::instance().warning(QString::fromLatin1(kSheetMessageCaption),
                                         SheetLookupMessage(found, language));
        return nullptr;
    }
    freeSheet();
    // A child window of the search screen stays over it and goes with it.
    auto* sheet = new TFmConsCdFr(language, m_searchScreen, m_searchScreen);
    sheet->Fill(*found.sheet);
    if (m_context.crossReferences) {
        // The cross reference reads the data form's tables; an error there leaves the lists empty.
        try {
            sheet->FillCrossReferences(
                SheetCrossReferenceLines(m_context.crossReferences(found.sheet->productCode.toInt())));
        } catch (...) {
        }
    }
    m_sheet = sheet;
    sheet->show();
    return sheet;
}

} // namespace kavrin::search
