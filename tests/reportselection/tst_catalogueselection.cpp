// The application catalogue mode of the report selection without widgets, on small fixture
// tables: the manufacturer list, the cascades with the filter texts they set, and the preview's
// filter for each choice of the three lists, character for character.
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/catalogueselection.h"

#include <QTest>

using namespace kavrin::reports;
using namespace Qt::Literals::StringLiterals;
namespace data = kavrin::data;

namespace {

// Each test starts from freshly loaded tables and a new selection, then feeds it list positions
// and names as a user's choices would. ManufacturerChanged narrows the vehicle table and returns
// the next list, VehicleChanged does the same for the models, and filter() builds the preview's
// text from the same choices. The lists are therefore filled from the top down before the filter
// is asked for. This clause goes into the selection and opens the expected filters, so its leading
// space counts in the comparisons.
const QString kClause = u" (CodMercado = 0  or CodMercado = 2)"_s;

void load(data::Table& table, const char* csv) {
    table.loadFromData(std::make_shared<const data::TableData>(data::readCsvTable(csv, "fixture")));
}

// Manufacturers as the search screen leaves its table: Fiat on two consecutive rows.
const char kMakers[] = "CodMontadora:int32,Montadora:text(50),Desenvolvida:int32,CodMercado:int32\n"
                       "25,Fiat,1,2\n25,Fiat,1,0\n13,Chevrolet,1,2\n30,Ford,6,2\n";
// Here Chevrolet comes first, in kMakers Fiat does. The expected list starts with Fiat, so a list
// read from this table would fail the test.
const char kOriginalMakers[] = "CodMontadora:int32,Montadora:text(50),Desenvolvida:int32\n"
                               "13,Chevrolet,1\n25,Fiat,1\n30,Ford,1\n";
// For Fiat only Palio and Uno remain: Strada has Desenvolvida 0, Tipo has market 3 and Celta
// belongs to 13. Both Palio rows pass the filter, yet the name may appear once.
const char kVehicles[] =
    "CodVeiculo:float,Veiculo:text(50),CodMontadora:int32,Desenvolvida:int32,CodMercado:int32\n"
    "2338,Uno,25,1,2\n2337,Palio,25,1,2\n2337,Palio,25,6,0\n2339,Strada,25,0,2\n"
    "2340,Tipo,25,1,3\n2350,Celta,13,1,2\n";
// 1.8 stands before 1.0 so that the expected order can only come from sorting. Name 1.0 has codes
// 1 and 7, 1.6 fails on Desenvolvida 0 and Mille belongs to vehicle 2338.
const char kModels[] =
    "CodModelo:float,Modelo:text(50),CodMontadora:int32,CodVeiculo:float,Desenvolvida:int32,"
    "CodMercado:int32\n"
    "4,1.8,25,2337,1,2\n1,1.0,25,2337,1,2\n7,1.0,25,2337,6,0\n,,25,2337,1,2\n"
    "3,1.6,25,2337,0,2\n2,Mille,25,2338,1,2\n";

} // namespace

class TestCatalogueSelection : public QObject {
    Q_OBJECT

    data::CatalogueTables m_tables;
    data::Table m_models;
    // Declared after the tables it works on, so it is destroyed before them.
    std::unique_ptr<CatalogueSelection> m_selection;
    const QString m_all = kavrin::i18n::GetTranslatedText(78, 2);

private slots:
    // Qt Test runs this before each test and each data row, so no choice carries over from one to
    // the next.
    void init() {
        data::setDecimalSeparator('.');
        load(m_tables.cdsPesqVeiculoMontadora, kMakers);
        load(m_tables.cdsPesqNumOriMontadora, kOriginalMakers);
        load(m_tables.cdsPesqVeiculoVeiculo, kVehicles);
        load(m_models, kModels);
        m_selection = std::make_unique<CatalogueSelection>(m_tables, m_models, kClause, 2);
    }

    void lists() {
        QCOMPARE(m_selection->manufacturerList(), (QStringList{m_all, u"Fiat"_s, u"Chevrolet"_s, u"Ford"_s}));
        QCOMPARE(m_selection->ManufacturerChanged(0, m_all), QStringList{m_all});
        QCOMPARE(m_selection->ManufacturerChanged(1, u"Fiat"_s), (QStringList{m_all, u"Palio"_s, u"Uno"_s}));
        QCOMPARE(QString::fromStdString(m_tables.cdsPesqVeiculoVeiculo.filter()),
                 u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND "
                 "CODMONTADORA = 25"_s);
        QCOMPARE(QString::fromStdString(m_tables.cdsPesqVeiculoVeiculo.sortFields()), u"Veiculo"_s);
        // Position 0 is the entry for all, which leaves nothing to narrow by: the next list holds
        // that entry alone.
        QCOMPARE(m_selection->VehicleChanged(0, m_all), QStringList{m_all});
        // In model-name order, a name repeated once, the row without code and name skipped.
        QCOMPARE(m_selection->VehicleChanged(1, u"Palio"_s), (QStringList{m_all, u"1.0"_s, u"1.8"_s}));
        QCOMPARE(QString::fromStdString(m_models.filter()),
                 u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)  AND "
                 "CODMONTADORA = 25 AND CODVEICULO = 2337"_s);
    }

    void previewFilter_data() {
        QTest::addColumn<int>("maker");
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("tail");
        QTest::newRow("all") << 0 << 0 << 0 << QString() << QString();
        QTest::newRow("one manufacturer") << 1 << 0 << 0 << QString() << u" AND CODMONTADORA = 25"_s;
        QTest::newRow("one vehicle") << 1 << 1 << 0 << QString()
                                     << u" AND CODMONTADORA = 25 AND CODVEICULO = 2337"_s;
        // Codes 1 and 7 share the name 1.0; the filter must take 1, whose row comes first.
        QTest::newRow("a model of several codes: the first row's")
            << 1 << 1 << 1 << u"1.0"_s << u" AND CODMONTADORA = 25 AND CODVEICULO = 2337 AND CODMODELO = 1"_s;
        QTest::newRow("one model") << 1 << 1 << 2 << u"1.8"_s
                                   << u" AND CODMONTADORA = 25 AND CODVEICULO = 2337 AND CODMODELO = 4"_s;
    }
    void previewFilter() {
        QFETCH(int, maker);
        QFETCH(int, vehicle);
        QFETCH(int, model);
        QFETCH(QString, modelName);
        QFETCH(QString, tail);
        // Same order as on the screen: manufacturers, then vehicles, then models. Position 1 is
        // Fiat in the first list and Palio in the second, so the names passed must match those
        // positions.
        m_selection->manufacturerList();
        m_selection->ManufacturerChanged(maker, maker ? u"Fiat"_s : m_all);
        m_selection->VehicleChanged(vehicle, vehicle ? u"Palio"_s : m_all);
        QCOMPARE(m_selection->filter(maker, vehicle, model, modelName),
                 u" (CodMercado = 0  or CodMercado = 2) AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) "_s +
                     tail);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueSelection)
#include "tst_catalogueselection.moc"
