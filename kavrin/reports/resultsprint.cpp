/*
 * Decides whether a search named one part and builds the results report for printing.
 * PrepareResultsForm creates the form, has ReadSinglePart and ApplySinglePartTitle change its
 * title when a single part is asked for, then loads, filters, sorts and binds the applications
 * rows.
 */
#include "resultsprint.h"

#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/table.h"
#include "measuresselection.h"
#include "relaplica.h"
#include "reportpictures.h"

#include <span>

namespace kavrin::reports {

namespace {
const char* const kDiscLegend[] = {"QRLabel30", "QRLabel40", "QRLabel33", "QRLabel41", "QRLabel34"};
const char* const kDrumLegend[] = {"QRLabel31", "QRLabel39", "QRLabel32", "QRLabel52",
                                   "QRLabel53", "QRLabel50", "QRLabel51"};
} // namespace

bool SinglePartTest(const SearchPanels& panels) {
    if (panels.codeVisible && !panels.code.isEmpty())
        return true;
    if (panels.originalVisible && !panels.originalNumber.isEmpty())
        return true;
    // Position 0, the first item of the list, counts as no choice, just like -1.
    return panels.dimensionsVisible && panels.hubPosition > 0;
}

SinglePart ReadSinglePart(const std::filesystem::path& technicalFile, const QString& productCode) {
    SinglePart part;
    // A code that is not all digits (none selected) finds no row; the filter needs a number.
    bool isNumber = false;
    productCode.toLongLong(&isNumber);
    if (!isNumber)
        return part;
    data::Table technical;
    data::LoadTable(technical, technicalFile);
    technical.setFilter("CODKAVRIN = " + productCode.toStdString());
    technical.setFiltered(true);
    if (technical.isEmpty())
        return part;
    technical.first();
    const data::FieldRef drawing = technical.field("CodDesenho");
    const data::FieldRef kind = technical.field("TipoPeca");
    // A null field reads as 0: that keeps the designed drawing, and as a kind it takes the disc
    // legend away.
    part.drawingCode = drawing.isNull() ? 0 : int(drawing.asInteger());
    part.tipoPeca = kind.isNull() ? 0 : int(kind.asInteger());
    return part;
}

void ApplySinglePartTitle(TFmRelAplica& form, const SinglePart& part) {
    Report& r = form.qrRelAplica;
    Element* left = r.element(QStringLiteral("qrimgEsquerda"));
    if (left) {
        if (part.drawingCode >= 1 && part.drawingCode <= 26) {
            // An element that already has a picture index keeps it and gets the picture behind it
            // replaced; otherwise a new picture is added and its index stored.
            if (left->picture >= 0)
                r.setPicture(left->picture, drawingPicture(part.drawingCode));
            else
                left->picture = r.addPicture(drawingPicture(part.drawingCode));
        }
        // Both halves are rounded before the subtraction. A page 800 pixels wide and a drawing of
        // 100 give 400 - 50 = 350.
        left->x = RoundHalfEven(r.page.widthPx / 2) - RoundHalfEven(left->width / 2);
    }
    // The element stays in the report and is merely moved far left of the page.
    if (Element* right = r.element(QStringLiteral("qrimgDireita")))
        right->x = kAwayX;
    // A tuning disc (3) is not a disc here: it keeps the drum legend.
    for (const char* name : part.tipoPeca == 1 ? std::span<const char* const>(kDrumLegend)
                                               : std::span<const char* const>(kDiscLegend)) {
        if (Element* e = r.element(QLatin1String(name)))
            e->x = kAwayX;
    }
}

std::unique_ptr<TFmRelAplica> PrepareResultsForm(int languageNumber, const std::filesystem::path& folder,
                                                 const QString& lastSearchFilter, bool singlePart,
                                                 const QString& productCode) {
    auto form = std::make_unique<TFmRelAplica>(languageNumber);
    if (singlePart)
        ApplySinglePartTitle(
            *form, ReadSinglePart(folder / std::string(data::tables::technical.fileName), productCode));
    // The rows are bound last, when the dataset already has its filter and order.
    data::LoadTable(form->cdsRelAplica, folder / std::string(data::tables::applications.fileName));
    form->cdsRelAplica.setFilter(lastSearchFilter.toStdString());
    form->cdsRelAplica.setFiltered(true);
    form->cdsRelAplica.setSortFields(kResultsOrder);
    form->bindRows();
    return form;
}

} // namespace kavrin::reports
