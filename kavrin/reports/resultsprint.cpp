#include "resultsprint.h"

#include "kavrin/data/table.h"
#include "measuresselection.h"
#include "relaplica.h"
#include "reportpictures.h"

namespace kavrin::reports {

void ArrangeSinglePartTitle(TFmRelAplica& form, data::Table& technical, const QString& productCode) {
    Report& r = form.qrRelAplica;
    bool ok = false;
    const qint64 code = productCode.toLongLong(&ok);
    technical.setFiltered(false);
    // Only digits reach the filter; anything else finds no row.
    technical.setFilter(ok ? "CODKAVRIN = " + std::to_string(code)
                           : std::string("CODKAVRIN IS NULL AND CODKAVRIN = 0"));
    technical.setFiltered(true);
    int drawingCode = 0;
    int pieceType = 0;
    if (!technical.isEmpty()) {
        technical.first();
        if (!technical.field("CodDesenho").isNull())
            drawingCode = int(technical.integer("CodDesenho"));
        if (!technical.field("TipoPeca").isNull())
            pieceType = int(technical.integer("TipoPeca"));
    }
    Element* left = r.element(QStringLiteral("qrimgEsquerda"));
    if (drawingCode >= 1 && drawingCode <= assets::kDrawingCount) {
        r.setPicture(left->picture, drawingPicture(drawingCode));
    }
    left->x = centredX(r.page.widthPx, left->width);
    r.element(QStringLiteral("qrimgDireita"))->x = kMovedAwayX;
    static const char* const kDrumLegend[] = {"QRLabel31", "QRLabel39", "QRLabel32", "QRLabel52",
                                              "QRLabel53", "QRLabel50", "QRLabel51"};
    static const char* const kDiscLegend[] = {"QRLabel30", "QRLabel40", "QRLabel33", "QRLabel41",
                                              "QRLabel34"};
    if (pieceType == 1) {
        for (const char* name : kDrumLegend)
            r.element(QLatin1String(name))->x = kMovedAwayX;
    } else {
        for (const char* name : kDiscLegend)
            r.element(QLatin1String(name))->x = kMovedAwayX;
    }
}

} // namespace kavrin::reports
