#pragma once

#include "applicationrow.h"
#include "kavrin/data/table.h"
#include "report.h"

#include <QHash>
#include <QObject>
#include <array>
#include <optional>

// The application catalogue (unit R_Aplica): per market, piece type, manufacturer and vehicle
// one line per model and part with the production period, axle, kind, code, remarks and main
// measures. The form holds the report layout and its dataset; the caller loads the dataset,
// sets its filter and order and starts the report run.
namespace kavrin::reports {

class TFmRelAplica : public QObject {
    Q_OBJECT
public:
    // FormCreate: installs the mouse-wheel translation, builds the layout, puts the texts of the
    // language on the tagged labels and the black-and-white logo into QRImage1.
    explicit TFmRelAplica(int languageNumber, QObject* parent = nullptr);
    ~TFmRelAplica() override;

    data::Table cdsRelAplica;
    Report qrRelAplica;

    int languageNumber() const { return m_languageNumber; }

    // Binds the report to the dataset's view as it stands (call after filter and order are set).
    void bindRows();

    // Reads the dataset's current row and calculates it (bindRows first).
    void readRow();

    // Handlers.
    void cdsRelAplicaCalcFields();
    void QRGroup4BeforePrint(Band& band);
    void QRGroup2BeforePrint(Band& band);
    void QRBand2BeforePrint(Band& band);

    // The current row's stored fields and calculated fields.
    const ApplicationFields& fields() const { return m_fields; }
    const ApplicationCalc& calc() const { return m_calc; }

    // The order the report selection gives the catalogue.
    static const char* const kCatalogueOrder;

private:
    void buildLayout();

    int m_languageNumber;
    ApplicationFields m_fields;
    ApplicationCalc m_calc;
    QString m_montadora, m_veiculo, m_modelo, m_observacoes, m_codMontadora, m_codVeiculo;
    struct Bound;
    std::unique_ptr<Bound> m_bound;
    MeasureCache m_measures;
    QHash<quint64, QString> m_floatTexts; // a float field's text by the value's bits
    // The labels the handlers set, found once.
    std::array<Element*, 12> m_detailLabels{};
    Element* m_pieceName = nullptr;
    Element* m_firstCaption = nullptr;
    Element* m_secondCaption = nullptr;
    Element* m_codKavrin = nullptr;
    QString floatText(const data::FieldRef& field);
};

} // namespace kavrin::reports
