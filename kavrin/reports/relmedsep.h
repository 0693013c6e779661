#pragma once

#include "kavrin/data/table.h"
#include "report.h"

#include <QObject>
#include <array>

// The measures report (unit R_MedSep): per part of the chosen piece type its code and two main
// measures, in five columns per page. The data is the data form's measures dataset, which the
// report selection filters and orders before the report run.
namespace kavrin::reports {

class TFmRelMedSep : public QObject {
    Q_OBJECT
public:
    // FormCreate: installs the mouse-wheel translation, builds the layout, puts the texts of the
    // language on the tagged labels and the black-and-white logo into QRImage1.
    TFmRelMedSep(int languageNumber, data::Table& measures, QObject* parent = nullptr);
    ~TFmRelMedSep() override;

    Report qrMedSep;
    data::Table& cdsRelMedida_RelMedSep;

    // Binds the report to the dataset's view as it stands.
    void bindRows();

    void QRBand1BeforePrint(Band& band);
    void QRBand3BeforePrint(Band& band);
    void QRBand2BeforePrint(Band& band);

    // The detail's measure text: "-" for a field whose text is empty or "0", the measure format
    // otherwise.
    static QString MeasureText(const QString& fieldText);

private:
    void buildLayout();
    void readRow();

    int m_languageNumber;
    QString m_tipoPeca, m_codKavrin, m_th, m_thMin, m_diam, m_diamMax;
    struct Bound;
    std::unique_ptr<Bound> m_bound;
};

// The four drawings of the measures report's title.
inline constexpr const char* kDiscHubDrawing = "QRImage2";
inline constexpr const char* kDiscNoHubDrawing = "QRImage3";
inline constexpr const char* kDrumHubDrawing = "QRImage4";
inline constexpr const char* kDrumNoHubDrawing = "QRImage5";

} // namespace kavrin::reports
