#pragma once

#include <QHash>
#include <QString>
#include <array>

// The calculated fields of one row of the application catalogue (cdsRelAplicaCalcFields), from
// the texts of the row's stored fields as the table reads them (empty for a blank field).
namespace kavrin::reports {

struct ApplicationFields {
    QString CodMercado;
    QString MesFabrMin, AnoFabrMin, MesFabrMax, AnoFabrMax;
    QString Eixo;
    QString TipoPeca, TipoPista;
    QString TH, THMin, Diam, DiamMax, DiamA, AltB, DiamC1, DiamC2, LargD;
    QString QtdeE;
    QString CodKavrin;
};

struct ApplicationCalc {
    QString Mercado;            // 30
    QString Lbl18;              // 11: production period
    QString ED, ET;             // 1 each: axle markers
    QString lbl22;              // 10: kind of track or part
    std::array<QString, 8> Med; // Med1 to Med8, 5 each
    QString CodigoKavrin;       // 9
    QString DTLcto;             // 10, always empty

    const QString& med(int n) const { return Med[std::size_t(n - 1)]; }
};

// The production period text from the month and year texts: "3/98 ..", "10/98-12/05", "98-05",
// ".. 12/05", ...; empty for a combination of present fields without a form.
QString ProductionPeriod(const QString& m1, const QString& y1, const QString& m2, const QString& y2);

// Measure texts already formatted, by field text: a catalogue repeats few measures many times.
using MeasureCache = QHash<QString, QString>;

// The whole calculation in the language of the language number. Throws the measure format's
// ConversionError for a measure text that is not a number. The cache, when given, keeps the
// measure format's results between rows.
ApplicationCalc CalculateApplicationRow(const ApplicationFields& row, int languageNumber,
                                        MeasureCache* cache = nullptr);

// Widths of the calculated text fields; a longer text is cut.
inline constexpr int kMercadoWidth = 30;
inline constexpr int kLbl18Width = 11;
inline constexpr int kLbl22Width = 10;
inline constexpr int kMedWidth = 5;
inline constexpr int kCodigoKavrinWidth = 9;

} // namespace kavrin::reports
