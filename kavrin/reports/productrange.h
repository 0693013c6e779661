#pragma once

#include "report.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace kavrin::data {
struct TableData;
}

// The product range by Kavrin code: one entry per developed part of the checked markets, in
// ascending code order, with its kind, hub, main measures and the vehicle makers it fits.
namespace kavrin::reports {

struct RangeEntry {
    int productCode = 0;
    QString displayCode;
    QString type;     // piece type and, for discs, the track: "Disco Ventilado", "Tambor", "Tuning Sólido"
    QString hub;      // "Com Cubo", "Sem Cubo" or empty
    QString measures; // the main measures, each with its letter: "TH 22.0  MinTH 20.0  A 256.0 ..."
    QString makers;   // the vehicle makers of its applications, in name order, joined by ", "
};

// The entries of the measures rows that pass the market clause and the developed filter, one per
// product code (the first row of the code in the measures table's order gives its fields), with
// the makers of the applications rows that pass the same filter. Reads its own views of the
// tables' rows. Throws the data engine's errors (a missing field, a measure that is not a number).
std::vector<RangeEntry> ProductRangeEntries(std::shared_ptr<const data::TableData> measures,
                                            std::shared_ptr<const data::TableData> applications,
                                            const QString& marketClause, int languageNumber);

// The main measures of one measures row from its field texts: thickness and minimum thickness of a
// disc (TipoPeca 1 or 3) or diameter and maximum diameter of a drum, then A, B, C (C1/C2 when
// both), D for drums, and E; a blank or zero measure is left out.
struct RangeMeasureFields {
    QString TipoPeca, TH, THMin, Diam, DiamMax, DiamA, AltB, DiamC1, DiamC2, LargD, QtdeE;
};
QString RangeMeasures(const RangeMeasureFields& row);

class ProductRangeReport : public QObject {
    Q_OBJECT
public:
    // Builds the layout and puts the texts of the language on its labels and the logo.
    explicit ProductRangeReport(int languageNumber, QObject* parent = nullptr);
    ~ProductRangeReport() override;

    Report report;

    // The rows the detail walks; kept by the form.
    void setEntries(std::vector<RangeEntry> entries);
    const std::vector<RangeEntry>& entries() const { return m_entries; }

private:
    void buildLayout();

    int m_languageNumber;
    std::vector<RangeEntry> m_entries;
    int m_row = 0;
};

} // namespace kavrin::reports
