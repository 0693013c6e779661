#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kavrin::data {
struct CatalogueTables;
class Table;
} // namespace kavrin::data

// The application catalogue mode of the report selection without widgets: the manufacturer,
// vehicle and model lists with their cascades, and the filter text the preview sets on the
// report's dataset.
namespace kavrin::reports {

class CatalogueSelection {
public:
    // Reads the data form's tables and the dialog's own copy of the applications table
    // (cdsModelo, ordered by Modelo here); both must outlive the selection.
    CatalogueSelection(data::CatalogueTables& tables, data::Table& cdsModelo, QString marketClause,
                       int languageNumber);

    // The manufacturer list at show time: text 78, then the names of the vehicle search's
    // manufacturer table in its present filter and order, a name repeated on consecutive rows
    // once.
    QStringList manufacturerList();
    // CbMontadoraChange: the vehicle list for the selected manufacturer (0: text 78, all).
    QStringList ManufacturerChanged(int position, const QString& name);
    // CbVeiculoChange: the model list for the selected vehicle (0: text 78, all).
    QStringList VehicleChanged(int position, const QString& name);

    // The preview's filter for the selected positions of the three lists and the model's name.
    QString filter(int manufacturerPosition, int vehiclePosition, int modelPosition, const QString& model);

    // A code as the filter takes it: a whole number as its digits; a number with a fraction as a
    // quoted bound with a decimal comma, which the filter language compares as a number.
    static QString codeText(const QString& fieldText);

private:
    data::CatalogueTables& m_tables;
    data::Table& m_models;
    QString m_marketClause;
    int m_languageNumber;
    std::optional<QString> m_manufacturerCode;
    std::optional<QString> m_vehicleCode;
};

// The developed filter that follows the market clause.
inline constexpr char kDevelopedFilter[] = " AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ";

} // namespace kavrin::reports
