/*
 * Turns the choices of the search screen into filter texts for the catalogue tables, and the rows
 * found into grid lines. Checked markets and the development status form the base clause;
 * RunSearch appends the clauses of one search kind, applies the text to cdsStringGrid and lets
 * refillGrid build market, manufacturer and application lines. ManufacturerChanged has to come
 * before a vehicle search, as it leaves the code that search filters by. The free functions are
 * rules without state, while SearchLogic keeps market checks, chosen codes, lines and current row
 * between calls.
 */
#include "searchlogic.h"

#include "crossref.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/data/error.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/texts.h"

#include <QSet>
#include <cmath>
#include <string>
#include <unordered_map>

namespace kavrin::search {

namespace {

using i18n::GetTranslatedText;

// Follows the market clause in every search and list filter; blanks at both ends.
const QLatin1String kDevelopedFilter(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ");
// refillGrid starts a heading wherever market or manufacturer differs from the row before. Market
// must therefore stay first and manufacturer second, or headings would repeat.
const char kGridSort[] = "codMercado;Montadora;TipoPeca;Veiculo;CodModelo";
// ManufacturerChanged drops repeated names by comparing neighbours, which needs equal names side
// by side.
const char kVehicleSort[] = "Veiculo";

std::string toStd(const QString& text) {
    return text.toStdString();
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A code as filter constant: the shortest decimal text of a whole number (2337, not 2337.0). A
// code with a fraction is written as a quoted bound with a decimal comma, which the filter
// language compares as a number; a bare "2337.5" or "2337,5" would not form a valid filter.
QString codeConstant(double value) {
    // The limit keeps the cast to 64 bits in range and lies within the whole numbers a double
    // holds exactly.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // 2337.5 becomes '2337,5', quotes included.
    std::string text = data::formatFloat(value);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return QLatin1Char('\'') + fromStd(text) + QLatin1Char('\'');
}

// QChar::isDigit would also accept digits of other scripts, which must not get into a filter text.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads one column of a table's rows by stored row index, without going through the cursor: the
// grid refill walks tens of thousands of rows. Texts are converted once per distinct value.
class ColumnReader {
public:
    // Keeps pointers into the table data, so the data must outlive the reader. Text columns get
    // one cache slot per dictionary entry, filled on first use; a missing field throws at once
    // rather than on the first read.
    ColumnReader(const data::TableData& data, std::string_view name) {
        const int index = data.findField(name);
        if (index < 0)
            throw data::TableError("unknown field '" + std::string(name) + "'");
        m_column = &data.columns[std::size_t(index)];
        m_type = data.fields[std::size_t(index)].type;
        if (isText())
            m_texts.resize(m_column->dictSize());
    }

    bool isNull(std::uint32_t row) const { return m_column->isNull(row); }

    // Blank reads 0; floats round to the nearest whole number.
    qint64 integer(std::uint32_t row) const {
        if (isNull(row))
            return 0;
        // Text is parsed as a number, and one that does not parse reads 0 like a blank. Callers
        // that must tell blank from 0 ask isNull.
        switch (m_type) {
        case data::FieldType::Int16:
        case data::FieldType::Int32:
        case data::FieldType::Bool:
            return m_column->ints[row];
        case data::FieldType::Float:
            return std::llround(m_column->floats[row]);
        default:
            return data::parseInteger(m_column->text(row)).value_or(0);
        }
    }

    // The text as the table reads it: empty when blank.
    QString text(std::uint32_t row) {
        if (isNull(row))
            return {};
        switch (m_type) {
        case data::FieldType::Int16:
        case data::FieldType::Int32:
            return QString::number(m_column->ints[row]);
        case data::FieldType::Float:
            return fromStd(data::formatFloat(m_column->floats[row]));
        case data::FieldType::Text:
        case data::FieldType::Memo: {
            // Rows with the same text share one dictionary id, so the conversion from UTF-8
            // happens once per id. Later rows get a QString that shares the same characters.
            const std::uint32_t id = m_column->ids[row];
            std::optional<QString>& cached = m_texts[id];
            if (!cached) {
                const std::string_view bytes = m_column->dictEntry(id);
                cached = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            }
            return *cached;
        }
        default:
            return {};
        }
    }

private:
    bool isText() const { return m_type == data::FieldType::Text || m_type == data::FieldType::Memo; }

    const data::Column* m_column = nullptr;
    data::FieldType m_type = data::FieldType::Int32;
    std::vector<std::optional<QString>> m_texts;
};

// A blank has to become an empty text, not "0", because ProductionYears decides by emptiness which
// parts exist.
QString yearPart(const ColumnReader& column, std::uint32_t row) {
    return column.isNull(row) ? QString() : QString::number(column.integer(row));
}

} // namespace

// Declared ahead because YearTexts calls it before its definition.
QString ProductionYears(const QString& m1, const QString& y1, const QString& m2, const QString& y2);

namespace {

// The production-years texts of the rows, built once per distinct span.
class YearTexts {
public:
    QString text(const ColumnReader& m1, const ColumnReader& y1, const ColumnReader& m2,
                 const ColumnReader& y2, std::uint32_t row) {
        // Each value takes 16 bits of the key: 0 for blank, else the value + 2. Values that do not
        // fit are built directly.
        quint64 key = 0;
        // Month 3 of 1998 with an open end gives 5 in the lowest 16 bits, 2000 in the next 16 and
        // 0 in the upper two fields.
        int shift = 0;
        for (const ColumnReader* column : {&m1, &y1, &m2, &y2}) {
            if (!column->isNull(row)) {
                const qint64 value = column->integer(row);
                // -1 is stored as 1 and 65533 as 65535, the largest 16-bit value, so 0 is left for
                // blank and no value spills into its neighbour's bits.
                if (value < -1 || value > 65533)
                    return build(m1, y1, m2, y2, row);
                key |= quint64(value + 2) << shift;
            }
            // Moves on for a blank too; otherwise a start year alone and an end year alone could
            // give the same key.
            shift += 16;
        }
        auto found = m_texts.find(key);
        if (found == m_texts.end())
            found = m_texts.emplace(key, build(m1, y1, m2, y2, row)).first;
        return found->second;
    }

private:
    static QString build(const ColumnReader& m1, const ColumnReader& y1, const ColumnReader& m2,
                         const ColumnReader& y2, std::uint32_t row) {
        return ProductionYears(yearPart(m1, row), yearPart(y1, row), yearPart(m2, row), yearPart(y2, row));
    }
    std::unordered_map<quint64, QString> m_texts;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules

QString MarketName(const QString& marketCode, int languageNumber) {
    // Both arrays are indexed by market code minus one, so their order is the code order 1 to 4. A
    // text that is no number, another code or a language outside 1 to 12 gives an empty name.
    static const char* const kPortuguese[] = {"América do Sul", "Brasil", "Europa", "América do Norte"};
    static const char* const kEnglish[] = {"South America", "Brazil", "Europe", "North America"};
    bool ok = false;
    const int code = marketCode.toInt(&ok);
    if (!ok || code < 1 || code > 4)
        return {};
    switch (languageNumber) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
        return QString::fromUtf8(kPortuguese[code - 1]);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
        return QString::fromUtf8(kEnglish[code - 1]);
    default:
        return {};
    }
}

// Works by the length of the text. Up to three digits are padded to four, so 7 gives BD0007. Six
// digits lose their first two: 902337 gives BD2337 and 952337 gives HP2337. Any other length is
// put behind BD unchanged, which turns an empty text into a bare "BD".
QString DisplayCode(const QString& productCode) {
    switch (productCode.size()) {
    case 1:
        return QLatin1String("BD000") + productCode;
    case 2:
        return QLatin1String("BD00") + productCode;
    case 3:
        return QLatin1String("BD0") + productCode;
    case 6:
        return (productCode.startsWith(QLatin1String("95")) ? QLatin1String("HP") : QLatin1String("BD")) +
               productCode.mid(2, 4);
    default:
        return QLatin1String("BD") + productCode;
    }
}

// Each end of the span can be missing, a year, or a month with its year. That makes nine
// combinations, and the eight with at least one end have a branch each. For example 3, 1998,
// blank, 2004 gives "3/1998-2004", and 1998 alone gives "1998 ..".
QString ProductionYears(const QString& m1, const QString& y1, const QString& m2, const QString& y2) {
    const bool a = !m1.isEmpty(), b = !y1.isEmpty(), c = !m2.isEmpty(), d = !y2.isEmpty();
    const QLatin1Char slash('/');
    const QLatin1Char dash('-');
    if (a && b && !c && !d)
        return m1 + slash + y1 + QLatin1String(" ..");
    if (a && b && c && d)
        return m1 + slash + y1 + dash + m2 + slash + y2;
    if (!a && b && !c && !d)
        return y1 + QLatin1String(" ..");
    if (!a && b && !c && d)
        return y1 + dash + y2;
    if (!a && !b && c && d)
        return QLatin1String(".. ") + m2 + slash + y2;
    if (a && b && !c && d)
        return m1 + slash + y1 + dash + y2;
    if (!a && !b && !c && d)
        return QLatin1String(".. ") + y2;
    if (!a && b && c && d)
        return y1 + dash + m2 + slash + y2;
    // No years, or a month without its year, gives one blank rather than an empty text.
    // RowToSelectAfterClick takes a line with an empty years cell for a heading, so an application
    // line must not have one.
    return QStringLiteral(" ");
}

// Gives the text of a measure for the filter, moved by 2 up or down as the sign asks: 280 with
// Minus gives "278". The result "0" stands for no usable measure when the sign is None. With Minus
// it can also be a true bound, as 2 minus 2 is 0, so callers must test for an empty box with None.
QString DimensionBound(const QString& text, BoundSign sign) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> parsed = data::parseDecimal(toStd(text), data::decimalSeparator());
    // Zero (also "-0") reads as an empty box.
    if (!parsed || *parsed == 0)
        return QStringLiteral("0");
    double value = *parsed;
    if (sign == BoundSign::Plus)
        value += 2;
    else if (sign == BoundSign::Minus)
        value -= 2;
    if (value == 0)
        value = 0; // no "-0"
    // The filter's quoted numbers take a decimal comma, so 10.5 is written 10,5.
    std::string out = data::formatFloat(value);
    for (char& c : out) {
        if (c == '.')
            c = ',';
    }
    return fromStd(out);
}

// Position 0 gives piece types 1 and 3, any other position 2 and 4. Hub and track restrict only at
// positions 1 and 2, so the empty entry at 0 adds nothing. Positions 0, 1, 2 give " AND (TIPOPECA
// = 1 OR TIPOPECA = 3) AND CUBO = 1 AND TIPOPISTA = 2". The text starts with AND and has to follow
// another clause.
QString DimensionPieceClauses(int piecePosition, int hubPosition, int trackPosition) {
    const int piece = piecePosition == 0 ? 0 : 1;
    QString clauses = QLatin1String(" AND (TIPOPECA = ") + QString::number(piece + 1) +
                      QLatin1String(" OR TIPOPECA = ") + QString::number(piece + 3) + QLatin1Char(')');
    if (hubPosition == 1 || hubPosition == 2)
        clauses += QLatin1String(" AND CUBO = ") + QString::number(hubPosition);
    if (trackPosition == 1 || trackPosition == 2)
        clauses += QLatin1String(" AND TIPOPISTA = ") + QString::number(trackPosition);
    return clauses;
}

// No value means the year may be used; otherwise the result is the index of the message text. An
// empty year is accepted because it stands for no restriction.
std::optional<int> YearMessage(const QString& year) {
    if (year.isEmpty())
        return std::nullopt;
    // Four digits, not a sign, blank or other notation: the year goes into the filter as typed.
    bool digits = year.size() == 4;
    for (const QChar c : year)
        digits = digits && isAsciiDigit(c);
    if (digits) {
        // Four ASCII digits always convert, so the result needs no check of its own.
        const int value = year.toInt();
        if (value >= 1900 && value <= 2100)
            return std::nullopt;
    }
    return kYearMessageText;
}

// ---------------------------------------------------------------------------------------------
// Fixed lists and the piece-type layout

QStringList AxleList(int languageNumber) {
    // The position in the list is used as the number in the filter: 1 and 2 go into the EIXO
    // clause, and the empty entry at 0 means no restriction. Reordering the entries would change
    // what is searched.
    return {QString(), GetTranslatedText(62, languageNumber), GetTranslatedText(65, languageNumber)};
}

QStringList PieceTypeList(int languageNumber) {
    // There is no empty entry here, so a piece type is always chosen: position 0 is the disc,
    // position 1 the drum.
    return {GetTranslatedText(45, languageNumber), GetTranslatedText(46, languageNumber)};
}

QStringList HubList(int languageNumber) {
    // Positions 1 and 2 are the CUBO values of the filter, with hub and without.
    return {QString(), GetTranslatedText(33, languageNumber), GetTranslatedText(34, languageNumber)};
}

QStringList TrackList(int languageNumber) {
    // Positions 1 and 2 are the TIPOPISTA values, solid and ventilated.
    return {QString(), GetTranslatedText(37, languageNumber), GetTranslatedText(38, languageNumber)};
}

// The enum value is the index, so the names must stay in the order of MeasureBox.
const char* measureBoxName(MeasureBox box) {
    static const char* const kNames[kMeasureBoxCount] = {"edtTH", "M2", "M3", "M4", "M5",
                                                         "M6",    "M7", "M8", "M9", "M10"};
    return kNames[int(box)];
}

// Same order as the box names, so that each label goes with its box.
const char* measureLabelName(MeasureBox box) {
    static const char* const kNames[kMeasureBoxCount] = {
        "lblTH", "lblTHMin", "lblSimbolo", "lblSimbMax", "lblA", "lblB", "lblC", "lblC2", "lblD", "lblE"};
    return kNames[int(box)];
}

const char* piecePictureName(PiecePicture picture) {
    switch (picture) {
    case PiecePicture::DiscoSolidoCubo:
        return "imgCatDiscoSolidoCubo";
    case PiecePicture::DiscoSolido:
        return "imgCatDiscoSolido";
    case PiecePicture::DiscoVentCubo:
        return "imgCatDiscoVentCubo";
    case PiecePicture::DiscoVent:
        return "imgCatDiscoVent";
    case PiecePicture::TamborCubo:
        return "imgCatTamborCubo";
    case PiecePicture::Tambor:
        return "imgCatTambor";
    }
    return "";
}

// Starts with all boxes enabled and switches off those the piece type lacks. Caption and picture
// are chosen together, so they agree. A disc with hub position 2 and track position 2 gets texts
// 45, 38 and 34 with the picture DiscoVent, and its second centre-hole box is off.
PieceLayout PieceTypeLayout(int piecePosition, int hubPosition, int trackPosition, int languageNumber) {
    PieceLayout layout;
    layout.boxEnabled.fill(true);
    const auto disable = [&](MeasureBox box) { layout.boxEnabled[std::size_t(box)] = false; };
    const bool disc = piecePosition == 0;
    if (disc) {
        layout.aBoxTabPosition = 3;
        layout.trackEnabled = true;
        disable(MeasureBox::Diam);
        disable(MeasureBox::DiamMax);
        disable(MeasureBox::D);
    } else {
        layout.aBoxTabPosition = 7;
        layout.trackEnabled = false;
        disable(MeasureBox::TH);
        disable(MeasureBox::THMin);
    }
    // The second centre-hole diameter exists for parts with hub; a hub choice left empty keeps the
    // box open.
    if (hubPosition == 2)
        disable(MeasureBox::C2);

    const auto text = [&](int index) { return GetTranslatedText(index, languageNumber); };
    const auto join = [](std::initializer_list<QString> parts) {
        return QStringList(parts).join(QLatin1Char(' '));
    };
    // Drums are settled before the discs because their track position plays no part. Without an
    // explicit "without hub" the drum is shown with hub.
    if (!disc && hubPosition == 2) {
        layout.caption = join({text(46), text(34)});
        layout.picture = PiecePicture::Tambor;
    } else if (!disc) {
        layout.caption = join({text(46), text(33)});
        layout.picture = PiecePicture::TamborCubo;
    } else if (hubPosition == 1 && trackPosition == 2) {
        layout.caption = join({text(45), text(38), text(33)});
        layout.picture = PiecePicture::DiscoVentCubo;
    } else if (hubPosition == 2 && trackPosition == 1) {
        layout.caption = join({text(45), text(37), text(34)});
        layout.picture = PiecePicture::DiscoSolido;
    } else if (hubPosition == 2 && trackPosition == 2) {
        layout.caption = join({text(45), text(38), text(34)});
        layout.picture = PiecePicture::DiscoVent;
    } else {
        // Takes the solid disc with hub and also any disc whose hub or track position is still
        // unset, so there is a picture for every choice.
        layout.caption = join({text(45), text(37), text(33)});
        layout.picture = PiecePicture::DiscoSolidoCubo;
    }
    return layout;
}

// ---------------------------------------------------------------------------------------------
// SearchLogic

int GridLine::rowHeight() const {
    switch (kind) {
    case Kind::Market:
        return 20;
    case Kind::Manufacturer:
        return 19;
    case Kind::Application:
        break;
    }
    return 18;
}

// The grid starts with one empty line, the same state refillGrid leaves after a search without
// hits, so a first line exists from the start.
SearchLogic::SearchLogic(data::CatalogueTables& tables, int languageNumber)
    : m_tables(tables)
    , m_languageNumber(languageNumber)
    , m_lines(1) {}

// The marker is cleared together with the checks. Checking position 0 then counts as a change of
// the all entry and checks the others too. A number outside the list leaves nothing checked.
void SearchLogic::SetUpMarkets(int marketNumber) {
    m_allMarker = false;
    m_checked.fill(false);
    if (marketNumber >= 0 && marketNumber < kMarketPositions)
        SetMarketChecked(marketNumber, true);
}

// Sets checks and marker directly, past the rule in SetMarketChecked, so a state with the all
// entry checked and a single market unchecked comes back as it was.
void SearchLogic::RestoreMarkets(const MarketChecks& checks) {
    m_checked = checks.checked;
    m_allMarker = checks.allMarker;
}

// m_allMarker holds the state of the all entry that was last acted on. Checking entry 0 fills the
// list once; unchecking market 2 afterwards leaves entry 0 and the others alone, since marker and
// entry still agree. Unchecking entry 0 clears everything.
void SearchLogic::SetMarketChecked(int position, bool checked) {
    if (position < 0 || position >= kMarketPositions || m_checked[std::size_t(position)] == checked)
        return;
    m_checked[std::size_t(position)] = checked;
    // The change rule: the all entry drags every entry along, once per change of its own check.
    if (m_checked[0] && !m_allMarker) {
        m_allMarker = true;
        m_checked.fill(true);
    } else if (!m_checked[0] && m_allMarker) {
        m_allMarker = false;
        m_checked.fill(false);
    }
}

bool SearchLogic::isMarketChecked(int position) const {
    return position >= 0 && position < kMarketPositions && m_checked[std::size_t(position)];
}

QString SearchLogic::marketEntryText(int position) const {
    if (position == 0)
        return GetTranslatedText(78, m_languageNumber);
    // The positions from 1 on are the market codes themselves.
    return MarketName(QString::number(position), m_languageNumber);
}

QString SearchLogic::marketSelectorText() const {
    QStringList names;
    for (int p = 0; p < kMarketPositions; ++p) {
        if (m_checked[std::size_t(p)])
            names << marketEntryText(p);
    }
    // Text 14 stands in when no market is checked.
    return names.isEmpty() ? GetTranslatedText(14, m_languageNumber) : names.join(QLatin1String(", "));
}

// Starts with market 0, so the parentheses are never empty and each further market can be added
// with "or". With only position 2 checked, the clause admits markets 0 and 2. The leading blank
// and the closing parenthesis let other clauses follow with AND.
QString SearchLogic::MarketClause() const {
    QString clause = QStringLiteral(" (CodMercado = 0 ");
    for (int p = 0; p < kMarketPositions; ++p) {
        // While the all entry is checked, each market counts even if its own box has been
        // unchecked. Adding 0 a second time changes nothing.
        if (m_checked[std::size_t(p)] || m_checked[0])
            clause += QLatin1String(" or CodMercado = ") + QString::number(p);
    }
    // North America is Mexico (4) and the USA (5).
    if (clause.contains(QLatin1Char('4')))
        clause += QLatin1String(" or CodMercado = 5");
    return clause + QLatin1Char(')');
}

QString SearchLogic::developedMarketFilter() const {
    return MarketClause() + kDevelopedFilter;
}

// Filters the manufacturer table for the checked markets and reads the names in table order. Only
// neighbouring repeats are dropped, so a name appears once as long as its rows lie together. The
// list does not follow later market changes by itself; it has to be filled again.
QStringList SearchLogic::FillManufacturerList() {
    data::Table& table = m_tables.cdsPesqVeiculoMontadora;
    table.setFiltered(false);
    table.setFilter(toStd(developedMarketFilter()));
    table.setFiltered(true);
    QStringList names;
    const data::FieldRef name = table.field("Montadora");
    for (table.first(); !table.eof(); table.next()) {
        const QString text = fromStd(name.asText());
        if (names.isEmpty() || names.constLast() != text)
            names << text;
    }
    return names;
}

// Finds the manufacturer's code by name, filters the vehicle table by it and returns the vehicle
// names. Without a value nothing has changed: the earlier manufacturer, vehicle filter and vehicle
// code stay in force.
std::optional<QStringList> SearchLogic::ManufacturerChanged(const QString& manufacturer) {
    if (manufacturer.isEmpty())
        return std::nullopt;
    data::Table& makers = m_tables.cdsPesqVeiculoMontadora;
    if (!makers.locate("Montadora", toStd(manufacturer)))
        return std::nullopt;
    const data::FieldRef makerCode = makers.field("CodMontadora");
    if (makerCode.isNull())
        return std::nullopt;
    const qint64 code = makerCode.asInteger();

    data::Table& vehicles = m_tables.cdsPesqVeiculoVeiculo;
    // Kept as a member so that VehicleChanged can tell whether the shared table still shows this
    // selection and restore it if not.
    m_vehicleFilter = toStd(MarketClause() +
                            QLatin1String(" AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) AND "
                                          "CODMONTADORA = ") +
                            QString::number(code));
    vehicles.setFiltered(false);
    vehicles.setFilter(*m_vehicleFilter);
    vehicles.setSortFields(kVehicleSort);
    vehicles.setFiltered(true);

    // Stored after the filter has been switched on, so an exception from the filter leaves the
    // former code in place.
    m_manufacturerCode = code;
    QStringList list{GetTranslatedText(78, m_languageNumber)};
    const data::FieldRef name = vehicles.field("Veiculo");
    // The list starts after text 78, so a first vehicle named like it is still listed.
    bool first = true;
    for (vehicles.first(); !vehicles.eof(); vehicles.next()) {
        const QString text = fromStd(name.asText());
        if (first || list.constLast() != text)
            list << text;
        first = false;
    }
    // The first vehicle row is current until a vehicle is chosen.
    vehicles.first();
    // Cleared first, so an empty list or a blank code leaves no vehicle code instead of one from
    // the former manufacturer.
    m_vehicleCode.reset();
    if (!vehicles.eof() && !vehicles.field("CodVeiculo").isNull())
        m_vehicleCode = vehicles.number("CodVeiculo");
    return list;
}

// Sets the vehicle code that RunSearch filters by. The result tells whether the name was found; a
// row with a blank code still returns true but leaves no code to filter by.
bool SearchLogic::VehicleChanged(const QString& vehicle) {
    data::Table& vehicles = m_tables.cdsPesqVeiculoVeiculo;
    if (vehicle.isEmpty() || !vehicles.isOpen())
        return false;
    // The report selection filters the same table for its own lists: the name is looked up among
    // the vehicles this screen listed, never another manufacturer's.
    if (m_vehicleFilter && (!vehicles.filtered() || vehicles.filter() != *m_vehicleFilter ||
                            vehicles.sortFields() != kVehicleSort)) {
        vehicles.setFiltered(false);
        vehicles.setFilter(*m_vehicleFilter);
        vehicles.setSortFields(kVehicleSort);
        vehicles.setFiltered(true);
    }
    if (!vehicles.locate("Veiculo", toStd(vehicle))) {
        // Searching with the previous vehicle's code would list its parts under this name.
        m_vehicleCode.reset();
        return false;
    }
    const data::FieldRef code = vehicles.field("CodVeiculo");
    if (code.isNull())
        m_vehicleCode.reset();
    else
        m_vehicleCode = code.asFloat();
    // The code is held as a floating-point number, which is why RunSearch writes it through
    // codeConstant.
    return true;
}

// The table is filtered before the prepared list is considered, so it is left in the same state
// whichever way the codes are obtained. A prepared list counts only when it was made for the same
// market clause.
QStringList SearchLogic::FillCodeList() {
    data::Table& table = m_tables.cdsPesqCodKavrin;
    table.setFiltered(false);
    table.setFilter(toStd(developedMarketFilter()));
    table.setFiltered(true);
    if (const auto prepared = m_tables.derived.find<PreparedCodeList>();
        prepared && prepared->marketClause == MarketClause())
        return prepared->codes;
    QStringList list;
    QSet<QString> listed;
    const data::FieldRef code = table.field("CodKavrin");
    for (table.first(); !table.eof(); table.next()) {
        // Codes that begin with 95 are left out; with six digits these are the ones DisplayCode
        // shows as HP.
        const QString text = fromStd(code.asText());
        if (text.startsWith(QLatin1String("95")))
            continue;
        // Repeats are judged by the shown code, since different codes can share one: 2337 and
        // 902337 both read BD2337. The set catches them even when their rows lie far apart.
        const QString display = DisplayCode(text);
        // A code is listed once although the table holds a row per market and status.
        if (!listed.contains(display)) {
            listed.insert(display);
            list << display;
        }
    }
    return list;
}

// Builds the filter from the base clause plus the clauses of one kind, then sorts, filters and
// refills the grid. Each case only adds to the text; applying it happens once, after the switch. A
// kind that finds no code adds a condition no part meets, so the grid comes out empty rather than
// full. The refusals of the vehicle search return before refillGrid, so the lines of the last
// search stay.
SearchOutcome SearchLogic::RunSearch(SearchKind kind, const SearchInputs& inputs) {
    data::Table& apps = m_tables.cdsStringGrid;
    apps.setFiltered(false);
    QString filter = developedMarketFilter();
    apps.setFilter(toStd(filter));

    switch (kind) {
    case SearchKind::Clear:
        // No part has the code -1, so clearing takes the same path as a search without hits.
        filter += QLatin1String(" AND CODKAVRIN = -1 ");
        break;

    case SearchKind::Vehicle: {
        const VehicleInputs& in = inputs.vehicle;
        // Both are needed: the name shows that the box is filled now, the code that
        // ManufacturerChanged has found it.
        if (in.manufacturer.isEmpty() || !m_manufacturerCode)
            return SearchOutcome::NoManufacturer;
        // Has to come before the year is put into the filter, since it goes in exactly as typed.
        if (YearMessage(in.year))
            return SearchOutcome::BadYear;
        filter += QLatin1String(" AND CODMONTADORA = ") + QString::number(*m_manufacturerCode);
        // Position 0 is the list's leading entry for all vehicles. The first vehicle's code may
        // already be set then and must not narrow the search.
        if (in.vehiclePosition > 0 && m_vehicleCode)
            filter += QLatin1String(" AND CODVEICULO = ") + codeConstant(*m_vehicleCode);
        if (!in.year.isEmpty()) {
            // For 2000 this takes parts that start in 2000 or earlier and end in 2000 or later. A
            // blank end year means the span is open and counts as a match.
            filter += QLatin1String(" AND ANOFABRMIN <= ") + in.year + QLatin1String(" AND (AnoFabrMax >= ") +
                      in.year + QLatin1String(" OR AnoFabrMax IS NULL)");
        }
        // Axle value 3 stands for both axles, so such parts belong to a search for either one.
        if (in.axlePosition == 1 || in.axlePosition == 2)
            filter += QLatin1String(" AND (EIXO = ") + QString::number(in.axlePosition) +
                      QLatin1String(" OR EIXO = 3)");
        break;
    }

    case SearchKind::OriginalNumber: {
        data::Table& numbers = m_tables.cdsPesqNumOriNumOriginal;
        // Every row counts here: no market or development filter.
        if (numbers.filtered())
            numbers.setFiltered(false);
        const QString& number = inputs.originalNumber.number;
        // The search stops at one row, so an original number leads to at most one part code here.
        // Upper and lower case are treated alike.
        bool found = !number.isEmpty() &&
                     numbers.locate("CodigoOriginal", toStd(number), data::LocateOption::CaseInsensitive);
        const data::FieldRef code = numbers.field("CodKavrin");
        found = found && !code.isNull();
        // A number that is missing, or whose row has a blank code, must empty the grid; leaving
        // the clause out would show all parts.
        filter += found ? QLatin1String(" AND CODKAVRIN = ") + fromStd(code.asText())
                        : QStringLiteral(" AND CODKAVRIN = -1");
        break;
    }

    case SearchKind::Dimensions: {
        // Runs in two stages, because the measures are in another table than the applications. The
        // measures table is filtered first, then the codes it yields become alternatives in the
        // filter of the applications.
        const DimensionInputs& in = inputs.dimensions;
        QString measures = developedMarketFilter();
        measures += DimensionPieceClauses(in.pieceTypePosition, in.hubPosition, in.trackPosition);
        // In the order of the first nine measure boxes, as the loop uses one index for both. The
        // tenth, the hole count, follows below with a rule of its own.
        static const char* const kFields[] = {"TH",   "THMIN",  "DIAM",   "DIAMMAX", "DIAMA",
                                              "ALTB", "DIAMC1", "DIAMC2", "LARGD"};
        for (int box = 0; box < 9; ++box) {
            const QString& text = in.measures[std::size_t(box)];
            // Tested without tolerance: an entry of 2 has the lower bound 0 and would otherwise
            // pass for an empty box. An entry of 280 for DIAMA asks for values from 278 to 282,
            // both included.
            if (DimensionBound(text, BoundSign::None) == QLatin1String("0"))
                continue;
            const QLatin1String field(kFields[box]);
            measures += QLatin1String(" AND ") + field + QLatin1String(" >= '") +
                        DimensionBound(text, BoundSign::Minus) + QLatin1String("' AND ") + field +
                        QLatin1String(" <= '") + DimensionBound(text, BoundSign::Plus) + QLatin1Char('\'');
        }
        // A count has to match exactly, so no tolerance is applied.
        const QString holes = DimensionBound(in.measures[std::size_t(MeasureBox::E)], BoundSign::None);
        if (holes != QLatin1String("0")) {
            // A hole count with a fraction (or an exponent) cannot be an integer constant; quoted it
            // compares as a number and matches no part.
            bool whole = true;
            for (const QChar c : holes)
                whole = whole && (isAsciiDigit(c) || c == QLatin1Char('-'));
            measures += QLatin1String(" AND QTDEE = ") +
                        (whole ? holes : QLatin1Char('\'') + holes + QLatin1Char('\''));
        }
        data::Table& grid = m_tables.cdsGridMedida;
        grid.setFiltered(false);
        grid.setFilter(toStd(measures));
        grid.setFiltered(true);

        // The first alternative makes the list valid even when no part fits, and lets each code be
        // appended with a leading OR.
        filter += QLatin1String(" AND (CodKavrin = 0 ");
        const data::FieldRef code = grid.field("CodKavrin");
        std::string alternatives;
        // Room for the 16 characters of " OR CodKavrin = " and eight digits per row, so a long
        // list is built with few reallocations.
        alternatives.reserve(std::size_t(grid.count()) * 24);
        for (grid.first(); !grid.eof(); grid.next()) {
            if (code.isNull())
                continue; // a blank code names no part and would break the text
            alternatives += " OR CodKavrin = ";
            alternatives += std::to_string(code.asInteger());
        }
        filter += fromStd(alternatives) + QLatin1String(") ");
        break;
    }

    case SearchKind::Number: {
        // One number can stand for several parts, so all codes the cross reference gives are
        // joined with OR. None leaves the alternative 0 and thus no hits.
        const std::vector<int> codes = SharedCrossReference(m_tables)->ProductCodes(inputs.number.number);
        filter += QLatin1String(" AND (CodKavrin = 0 ");
        for (const int code : codes)
            filter += QLatin1String(" OR CodKavrin = ") + QString::number(code);
        filter += QLatin1String(") ");
        break;
    }

    case SearchKind::Code: {
        // Anything but digits is dropped, so "BD2337" and "2337" search alike. The clause then
        // asks for 2337 or 902337, the short and the six-digit form of the same shown code.
        QString digits;
        for (const QChar c : inputs.code.code) {
            if (isAsciiDigit(c))
                digits += c;
        }
        // Without a digit no code clause is added, and the search lists all developed parts of the
        // checked markets.
        if (digits.isEmpty())
            break;
        // The filter's integers have 64 bits: 90 and up to 17 digits fit, so a code typed with
        // leading zeros still finds its part. Longer digits keep the first alternative while their
        // value fits; beyond that no part has such a code.
        qsizetype significant = digits.size();
        // Counts the digits after the leading zeros and keeps at least one: 0007 has one
        // significant digit.
        for (qsizetype i = 0; i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'); ++i)
            --significant;
        // With 17 digits the second alternative has 19 and begins with 90, which stays below the
        // 64-bit limit of about 9.22 times 10 to the 18th. Eighteen significant digits fit on
        // their own, but not behind 90.
        if (digits.size() <= 17)
            filter += QLatin1String(" AND (CodKavrin = ") + digits + QLatin1String(" OR CodKavrin = 90") +
                      digits + QLatin1Char(')');
        else if (significant <= 18)
            filter += QLatin1String(" AND (CodKavrin = ") + digits + QLatin1Char(')');
        else
            filter += QStringLiteral(" AND CODKAVRIN = -1");
        break;
    }
    }

    apps.setSortFields(kGridSort);
    apps.setFilter(toStd(filter));
    apps.setFiltered(true); // throws before any state of the screen changes when the text is bad
    // Set after the filter has taken effect, so it names the search the grid shows even when a
    // later text is refused.
    m_lastSearchFilter = filter;
    refillGrid();
    return SearchOutcome::Done;
}

// The application lines of the applications table, built once per row and shared by every refill:
// the grid of all applications is then mostly copies of shared texts.
class SearchLogic::LineCache {
    const data::TableData* m_data;
    std::uint32_t m_rowCount;

public:
    // Binds the columns once for all rows, so a missing field throws here. The words for disc,
    // drum and track are fetched for one language and go into every line built. The lines
    // themselves are still empty, each marked as not built.
    LineCache(const data::TableData& data, int languageNumber)
        : m_data(&data)
        , m_rowCount(data.rowCount)
        , market(data, "CodMercado")
        , makerCode(data, "CodMontadora")
        , maker(data, "Montadora")
        , m_vehicle(data, "Veiculo")
        , m_modelCode(data, "CodModelo")
        , m_model(data, "Modelo")
        , m_monthMin(data, "MesFabrMin")
        , m_yearMin(data, "AnoFabrMin")
        , m_monthMax(data, "MesFabrMax")
        , m_yearMax(data, "AnoFabrMax")
        , m_axle(data, "Eixo")
        , m_pieceType(data, "TipoPeca")
        , m_trackType(data, "TipoPista")
        , m_product(data, "CodKavrin")
        , m_remarks(data, "Observacoes")
        , m_disc(GetTranslatedText(45, languageNumber))
        , m_drum(GetTranslatedText(46, languageNumber))
        , m_solid(GetTranslatedText(37, languageNumber))
        , m_vented(GetTranslatedText(38, languageNumber))
        , m_lines(data.rowCount)
        , m_built(data.rowCount, 0) {}

    // Compares the address and the row count of the data. When either differs, refillGrid makes a
    // new cache, as the readers and stored lines belong to the old data.
    bool fits(const data::TableData* data) const { return data == m_data && data->rowCount == m_rowCount; }

    // The row is the stored row index, not the position among the filtered rows, so a line stays
    // usable under any filter. The vector is not resized after construction, so the reference
    // stays valid as long as the cache.
    const GridLine& line(std::uint32_t row) {
        if (!m_built[row]) {
            fill(m_lines[row], row);
            m_built[row] = 1;
        }
        return m_lines[row];
    }

    // Public because refillGrid reads market and manufacturer from them for its headings.
    ColumnReader market;
    ColumnReader makerCode;
    ColumnReader maker;

private:
    void fill(GridLine& line, std::uint32_t row) {
        line.kind = GridLine::Kind::Application;
        // The model code decides whether a model is named; without one the vehicle stands alone.
        line.cells[0] = m_modelCode.isNull(row)
                            ? m_vehicle.text(row)
                            : m_vehicle.text(row) + QLatin1String("  -  ") + m_model.text(row);
        // Not empty even without years, which sets an application line apart from the headings.
        line.cells[1] = m_years.text(m_monthMin, m_yearMin, m_monthMax, m_yearMax, row);

        // Axle 1 marks cell 2, axle 2 marks cell 3 and axle 3 marks both; a blank marks neither.
        const qint64 axle = m_axle.integer(row);
        if (!m_axle.isNull(row) && (axle == 1 || axle == 3))
            line.cells[2] = m_frontMark;
        if (!m_axle.isNull(row) && (axle == 2 || axle == 3))
            line.cells[3] = m_rearMark;

        const qint64 piece = m_pieceType.integer(row);
        // Types 1 and 3 are discs, as in DimensionPieceClauses, and all others read as drums. Cell
        // 5 stays empty for a drum. A disc with a blank track type reads as ventilated.
        if (!m_pieceType.isNull(row) && (piece == 1 || piece == 3)) {
            line.cells[4] = m_disc;
            line.cells[5] = !m_trackType.isNull(row) && m_trackType.integer(row) == 1 ? m_solid : m_vented;
        } else {
            line.cells[4] = m_drum;
        }

        if (m_product.isNull(row)) {
            line.cells[6] = DisplayCode(QString());
        } else {
            const qint64 code = m_product.integer(row);
            // Keyed by the number, so the code's text is formed once however many applications the
            // part has.
            auto found = m_displayCodes.find(code);
            if (found == m_displayCodes.end())
                found = m_displayCodes.emplace(code, DisplayCode(QString::number(code))).first;
            line.cells[6] = found->second;
        }
        line.cells[7] = m_remarks.text(row);
    }

    ColumnReader m_vehicle, m_modelCode, m_model, m_monthMin, m_yearMin, m_monthMax, m_yearMax, m_axle,
        m_pieceType, m_trackType, m_product, m_remarks;
    const QString m_disc, m_drum, m_solid, m_vented;
    const QString m_frontMark = QStringLiteral("o");
    const QString m_rearMark = QStringLiteral("o ");
    // Few distinct year spans and parts: their texts are built once and shared.
    YearTexts m_years;
    std::unordered_map<qint64, QString> m_displayCodes;
    std::vector<GridLine> m_lines;
    std::vector<std::uint8_t> m_built;
};

// Rebuilds the lines from the filtered rows in their sort order and puts the current row back to
// 0. Two rows of market 1 and one of market 2, all of one manufacturer, give seven lines: market,
// manufacturer and two applications, then market, manufacturer and one application.
void SearchLogic::refillGrid() {
    data::Table& apps = m_tables.cdsStringGrid;
    m_currentRow = 0;
    if (apps.isEmpty()) {
        // Called while the old lines are still in place, in both branches, so the listener is told
        // before the content changes.
        if (m_linesAboutToChange)
            m_linesAboutToChange();
        // One empty line instead of none; CanOpenSheet recognises the empty grid by its blank
        // first cell.
        m_lines.assign(1, GridLine{});
        return;
    }
    const data::TableData* data = apps.data();
    if (!m_lineCache || !m_lineCache->fits(data))
        m_lineCache = std::make_shared<LineCache>(*data, m_languageNumber);
    LineCache& cache = *m_lineCache;

    // Collected apart from m_lines, so the old lines stay complete until the listener has been
    // told, and also if a read throws.
    std::vector<GridLine> lines;
    lines.reserve(std::size_t(apps.count()) + 64);
    // Starting from 0, rows of market 0, which the sort puts first, get no market heading.
    qint64 previousMarket = 0;
    qint64 previousMaker = 0;
    for (apps.first(); !apps.eof(); apps.next()) {
        const std::uint32_t row = apps.rowId();
        const qint64 marketCode = cache.market.integer(row);
        if (marketCode != previousMarket) {
            GridLine& line = lines.emplace_back();
            line.kind = GridLine::Kind::Market;
            line.cells[0] = MarketName(QString::number(marketCode), m_languageNumber);
            previousMarket = marketCode;
            // Makes a manufacturer that continues in the next market get a heading there again.
            previousMaker = 0;
        }
        const qint64 makerCode = cache.makerCode.integer(row);
        if (makerCode != previousMaker) {
            GridLine& line = lines.emplace_back();
            line.kind = GridLine::Kind::Manufacturer;
            line.cells[0] = cache.maker.text(row);
            previousMaker = makerCode;
        }
        lines.push_back(cache.line(row));
    }
    if (m_linesAboutToChange)
        m_linesAboutToChange();
    m_lines = std::move(lines);
}

// Only negative rows are corrected. A row past the end is accepted, so the functions that read
// lines check the upper bound themselves.
void SearchLogic::setCurrentRow(int row) {
    m_currentRow = row < 0 ? 0 : row;
}

// Moves the selection off a heading, known by its empty years cell, to the line below. It is one
// step: from a market heading it leads to the manufacturer heading, not yet to an application. No
// value means the selection stays.
std::optional<int> SearchLogic::RowToSelectAfterClick() const {
    if (m_currentRow < 0 || std::size_t(m_currentRow) >= m_lines.size())
        return std::nullopt;
    if (!m_lines[std::size_t(m_currentRow)].cells[1].isEmpty())
        return std::nullopt;
    // An empty grid has no line below its one empty line: the selection stays.
    if (std::size_t(m_currentRow) + 1 >= m_lines.size())
        return std::nullopt;
    return m_currentRow + 1;
}

// Looking at the first line is enough: a grid with hits begins with a heading or an application,
// and the empty grid with a blank line.
bool SearchLogic::CanOpenSheet() const {
    return !m_lines.empty() && !m_lines.front().cells[0].isEmpty();
}

// Gives the code for the sheet and may move the current row on the way. From row 0, the market
// heading, it goes to row 1, and if that is the manufacturer heading without a code, to row 2. An
// empty result means the line reached has no part.
QString SearchLogic::SelectedProductCode() {
    if (m_currentRow == 0)
        m_currentRow = 1;
    const auto codeAt = [this](int row) -> QString {
        // Rows outside the grid read as empty, which also covers the step past the last line.
        return row >= 0 && std::size_t(row) < m_lines.size() ? m_lines[std::size_t(row)].cells[6] : QString();
    };
    if (codeAt(m_currentRow).isEmpty())
        ++m_currentRow;
    const QString display = codeAt(m_currentRow);
    // Turns the shown code back into its six-digit form, the reverse of DisplayCode: BD2337 gives
    // 902337 and HP2337 gives 952337.
    if (display.startsWith(QLatin1String("BD")))
        return QLatin1String("90") + display.mid(2, 4);
    if (display.startsWith(QLatin1String("HP")))
        return QLatin1String("95") + display.mid(2, 4);
    return {};
}

} // namespace kavrin::search
