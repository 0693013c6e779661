/*
 * Fills three dependent lists by filtering the data tables and reading the names back, and builds
 * the report's filter text from the codes behind the chosen names. Choosing a manufacturer stores
 * its code and refilters the vehicles; choosing a vehicle needs that code, stores its own and
 * refilters the models. filter() then joins the stored codes to the market clause, so the change
 * methods have to run before it, manufacturer first. The tables belong to the caller, and their
 * filters, sort order and current rows are changed along the way.
 */
#include "catalogueselection.h"

#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"

namespace kavrin::reports {

namespace {
std::string toStd(const QString& text) {
    return text.toStdString();
}
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

CatalogueSelection::CatalogueSelection(data::CatalogueTables& tables, data::Table& cdsModelo,
                                       QString marketClause, int languageNumber)
    : m_tables(tables)
    , m_models(cdsModelo)
    , m_marketClause(std::move(marketClause))
    , m_languageNumber(languageNumber) {
    if (m_models.isOpen())
        m_models.setSortFields("Modelo");
}

// With a point as the decimal separator, 12.5 becomes '12,5' including the quotes, while 12 is
// returned unchanged.
QString CatalogueSelection::codeText(const QString& fieldText) {
    QString text = fieldText;
    const char separator = data::decimalSeparator();
    if (!text.contains(QLatin1Char(separator)))
        return text;
    text.replace(QLatin1Char(separator), QLatin1Char(','));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QStringList CatalogueSelection::manufacturerList() {
    QStringList list{i18n::GetTranslatedText(78, m_languageNumber)};
    data::Table& makers = m_tables.cdsPesqVeiculoMontadora;
    if (!makers.isOpen())
        return list;
    const data::FieldRef name = makers.field("Montadora");
    for (makers.first(); !makers.eof(); makers.next()) {
        const QString text = fromStd(name.asText());
        // Only neighbouring names are compared, so repeats that the table's order keeps apart are
        // both listed. Text 78 is already in the list, which makes constLast() valid on the first
        // row.
        if (text != list.constLast())
            list << text;
    }
    return list;
}

QStringList CatalogueSelection::ManufacturerChanged(int position, const QString& name) {
    QStringList list{i18n::GetTranslatedText(78, m_languageNumber)};
    // Both codes are dropped before the early returns, so that going back to position 0 cannot
    // leave filter() with the codes of an earlier choice.
    m_manufacturerCode.reset();
    m_vehicleCode.reset();
    if (position <= 0)
        return list;
    // The code is looked up by name in a different table from the one manufacturerList reads.
    data::Table& makers = m_tables.cdsPesqNumOriMontadora;
    // A name the table lacks leaves it on its current row, whose code is used.
    makers.locate("Montadora", toStd(name));
    if (makers.isEmpty())
        return list;
    m_manufacturerCode = codeText(fromStd(makers.text("CODMONTADORA")));
    data::Table& vehicles = m_tables.cdsPesqVeiculoVeiculo;
    // Filtering stays off while the filter text and the order are replaced, and comes back on
    // before the rows are read. The filter remains set on the table afterwards.
    vehicles.setFiltered(false);
    vehicles.setFilter(toStd(
        m_marketClause + QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND CODMONTADORA = ") +
        *m_manufacturerCode));
    vehicles.setSortFields("Veiculo");
    vehicles.setFiltered(true);
    const data::FieldRef vehicle = vehicles.field("Veiculo");
    for (vehicles.first(); !vehicles.eof(); vehicles.next()) {
        const QString text = fromStd(vehicle.asText());
        if (text != list.constLast())
            list << text;
    }
    return list;
}

QStringList CatalogueSelection::VehicleChanged(int position, const QString& name) {
    QStringList list{i18n::GetTranslatedText(78, m_languageNumber)};
    m_vehicleCode.reset();
    // The stored manufacturer code is dereferenced for the model filter below, so a vehicle
    // without one gives only the "all" entry.
    if (position <= 0 || !m_manufacturerCode)
        return list;
    data::Table& vehicles = m_tables.cdsPesqVeiculoVeiculo;
    vehicles.locate("Veiculo", toStd(name));
    if (vehicles.isEmpty())
        return list;
    m_vehicleCode = codeText(fromStd(vehicles.text("CODVEICULO")));
    m_models.setFiltered(false);
    m_models.setFilter(toStd(m_marketClause + QLatin1String(kDevelopedFilter) +
                             QLatin1String(" AND CODMONTADORA = ") + *m_manufacturerCode +
                             QLatin1String(" AND CODVEICULO = ") + *m_vehicleCode));
    m_models.setFiltered(true);
    const data::FieldRef code = m_models.field("CodModelo");
    const data::FieldRef model = m_models.field("Modelo");
    for (m_models.first(); !m_models.eof(); m_models.next()) {
        // Only a row lacking both code and name is skipped. A named row without a code is listed,
        // and filter() then adds no model condition for it.
        if (code.isNull() && model.isNull())
            continue;
        const QString text = fromStd(model.asText());
        if (text != list.constLast())
            list << text;
    }
    return list;
}

// A position above 0 counts only if the matching code was stored. With manufacturer code 7 and
// vehicle code 31 the market clause and the developed filter are followed by AND CODMONTADORA = 7
// AND CODVEICULO = 31. The model is located in the table as VehicleChanged last filtered it, which
// moves that table's current row.
QString CatalogueSelection::filter(int manufacturerPosition, int vehiclePosition, int modelPosition,
                                   const QString& model) {
    QString text = m_marketClause + QLatin1String(kDevelopedFilter);
    if (manufacturerPosition > 0 && m_manufacturerCode)
        text += QLatin1String(" AND CODMONTADORA = ") + *m_manufacturerCode;
    if (vehiclePosition > 0 && m_vehicleCode)
        text += QLatin1String(" AND CODVEICULO = ") + *m_vehicleCode;
    // A model row without a code adds nothing: "CODMODELO = " alone is no valid filter.
    if (modelPosition > 0 && m_models.isOpen() && m_models.locate("Modelo", toStd(model)) &&
        !m_models.field("CODMODELO").isNull())
        text += QLatin1String(" AND CODMODELO = ") + codeText(fromStd(m_models.text("CODMODELO")));
    return text;
}

} // namespace kavrin::reports
