#pragma once

#include "report.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kavrin::data {
class Table;
}

// The measures report (unit R_MedSep): per developed disc or drum of the chosen markets its code
// and two main measures, five columns to a page. The caller filters and orders the data form's
// measures dataset, arranges the drawings and starts the report run.
namespace kavrin::reports {

// The two measures of a detail line from the texts of the row's fields: TH and THMin for a disc
// (TipoPeca 1 or 3), Diam and DiamMax otherwise; each in the measure format, "-" for an empty or
// zero text.
struct MeasurePair {
    QString first, second;
};
MeasurePair MeasuresOfRow(const QString& tipoPeca, const QString& th, const QString& thMin,
                          const QString& diam, const QString& diamMax);

class TFmRelMedSep : public QObject {
    Q_OBJECT
public:
    // FormCreate: builds the layout, puts the texts of the language on the tagged labels and the
    // black-and-white logo into QRImage1.
    explicit TFmRelMedSep(int languageNumber, QObject* parent = nullptr);
    ~TFmRelMedSep() override;

    Report qrMedSep;

    // Binds the report to the measures dataset's view as it stands (after filter and order are
    // set); the table must outlive the report's prepare passes.
    void bindRows(data::Table& measures);

    // Handlers.
    void QRBand1BeforePrint(Band& band);
    void QRBand3BeforePrint(Band& band);
    void QRBand2BeforePrint(Band& band);

    // The report drawings of the title band.
    static const char* const kDiscHub;   // QRImage2
    static const char* const kDiscNoHub; // QRImage3
    static const char* const kDrumHub;   // QRImage4
    static const char* const kDrumNoHub; // QRImage5

private:
    void buildLayout();

    int m_languageNumber;
    struct Bound;
    std::unique_ptr<Bound> m_bound;
    // The current row: TipoPeca as text, then the two measures.
    QString m_tipoPeca;
    QString m_code;
    MeasurePair m_measures;
};

} // namespace kavrin::reports
