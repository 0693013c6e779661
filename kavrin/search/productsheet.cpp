/*
 * Builds the content of one part's technical sheet from its row in the technical table.
 * LookUpProductSheet runs the whole path: it checks the code, has LoadTechnicalRow load and filter
 * the table, and passes the current row to BuildProductSheet. Failures come back as an outcome
 * that SheetLookupMessage turns into words. The table lives only for the duration of one lookup,
 * as the sheet holds its own texts.
 */
#include "productsheet.h"

#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/error.h"
#include "kavrin/data/loadtable.h"
#include "kavrin/data/measureformat.h"
#include "kavrin/data/table.h"
#include "kavrin/i18n/texts.h"
#include "searchlogic.h"

#include <limits>

namespace kavrin::search {

namespace {

using i18n::GetTranslatedText;

// Texts by index.
constexpr int kTypeText = 30;
constexpr int kDiscText = 31;
constexpr int kDrumText = 32;
constexpr int kWithHubText = 33;
constexpr int kWithoutHubText = 34;
constexpr int kHubText = 35;
constexpr int kTrackText = 36;
constexpr int kSolidText = 37;
constexpr int kVentilatedText = 38;
constexpr int kMaximumDiameterText = 50;
constexpr int kThicknessText = 51;
constexpr int kMinimumThicknessText = 52;
constexpr int kHeightText = 53;
constexpr int kCentreHoleText = 54;
constexpr int kHoleCountText = 55;
constexpr int kBrakingText = 80; // "da Pista", the second word of the width caption
constexpr int kExternalDiameterText = 83;
constexpr int kWidthText = 88;
constexpr int kInternalDiameterText = 93;
constexpr int kTuningText = 108;
constexpr int kEnglishLanguage = 3;

// The index is the row number, top to bottom. Letter and tag are the starting state that
// BuildProductSheet copies before a layout changes it.
constexpr std::array<SheetRowLabels, kSheetRowCount> kRowLabels{{
    {"lblA", "lblDiamExterno", "lblSimbolomm", "A", kMaximumDiameterText},
    {"lblTH", "lblExpessuraPista", "lblMaxMin", "TH", kThicknessText},
    {"lblMinTH", "lblExpessuraMin", "lblAmm", "Min TH", kMinimumThicknessText},
    {"lblB", "lblAlturaTotal", "lblBmm", "B", kHeightText},
    {"lblC", "lblDiamFuroTotal", "lblCmm", "C", kCentreHoleText},
    {"lblE", "lblQuantFuros", "lblD2", "E", kHoleCountText},
    {"lblE2", "lblQuantFuros2", "lblD", "E", kHoleCountText},
}};

const QString kSeparator = QStringLiteral(": ");
const QString kMillimetres = QStringLiteral(" mm");

QString fieldText(const data::Table& table, const char* field) {
    return QString::fromStdString(table.text(field));
}

// The measure format: one decimal, or "-" for a blank field.
QString measure(const data::Table& table, const char* field) {
    return QString::fromStdString(data::FormatMeasure(table.text(field)));
}

// For lengths; the hole count is shown without a unit and so does not come through here.
QString measureMm(const data::Table& table, const char* field) {
    return measure(table, field) + kMillimetres;
}

// Row 5: both centre-hole diameters for a part with hub.
QString centreHole(const data::Table& table, bool hub) {
    if (hub)
        return measure(table, "DiamC1") + QStringLiteral(" - ") + measure(table, "DiamC2") + kMillimetres;
    return measureMm(table, "DiamC1");
}

} // namespace

// A row outside 0 to 6 throws std::out_of_range; a negative one becomes a huge index and throws as
// well.
const SheetRowLabels& sheetRowLabels(int row) {
    return kRowLabels.at(std::size_t(row));
}

QString designTypeCaption() {
    return QStringLiteral("Tipo: Tambor de Freio");
}

QString designTrackCaption() {
    return QStringLiteral("Tipo de Pista: Ventilado");
}

// "00123" gives "123" and "000" gives "0". The comparison with '0' and '9' refuses signs, blanks
// and the digits of other scripts.
std::optional<QString> productCodeText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Stops before the last character, so a text of zeros keeps one digit.
    qsizetype first = 0;
    while (first + 1 < text.size() && text[first] == QLatin1Char('0'))
        ++first;
    const QString digits = text.mid(first);
    // The code field holds 32-bit integers: a longer number has no row.
    if (digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    // Up to ten digits fit 64 bits, so the value can be compared with the 32-bit limit: 2147483647
    // passes, 2147483648 does not.
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return QString::number(value);
}

// Works in three steps: the heading lines by piece type, the design state of all rows, then the
// changes of the disc or drum layout. The caller must have placed the table on the part's row,
// because the fields are read from the current one.
ProductSheet BuildProductSheet(const data::Table& technical, const QString& productCode, int languageNumber) {
    const auto text = [languageNumber](int index) { return GetTranslatedText(index, languageNumber); };
    ProductSheet sheet;
    sheet.productCode = productCode;
    sheet.displayCode = DisplayCode(productCode);

    const std::int64_t pieceType = technical.integer("TipoPeca");
    // Any value other than 1 counts as without hub, in the hub line as well as in the centre-hole
    // row.
    const bool hub = technical.integer("Cubo") == 1;
    switch (pieceType) {
    // The track line of types 1 and 3 is filled further down, together with the disc layout.
    case 1:
        sheet.typeLine = text(kTypeText) + kSeparator + text(kDiscText);
        break;
    case 2:
        sheet.typeLine = text(kTypeText) + kSeparator + text(kDrumText);
        // A drum has no track type to show; its track line stays empty and hidden.
        sheet.trackLineVisible = false;
        break;
    case 3:
        sheet.typeLine = text(kTypeText) + kSeparator + text(kTuningText);
        break;
    default:
        // An unknown piece type keeps the design captions, track line included.
        sheet.typeLine = designTypeCaption();
        sheet.trackLine = designTrackCaption();
        break;
    }
    sheet.hubLine = text(kHubText) + kSeparator + text(hub ? kWithHubText : kWithoutHubText);

    // Rows start in their design state; each layout changes what it sets.
    for (int row = 0; row < kSheetRowCount; ++row) {
        SheetMeasureRow& r = sheet.rows[std::size_t(row)];
        r.letter = QString::fromUtf8(kRowLabels[std::size_t(row)].designLetter);
        r.descriptionTag = kRowLabels[std::size_t(row)].designTag;
        r.description = text(r.descriptionTag);
    }
    // Tag 0 keeps the form walk from overwriting the caption with the text of the row's design
    // tag.
    const auto setCaption = [&sheet](int row, const QString& caption) {
        sheet.rows[std::size_t(row)].description = caption;
        sheet.rows[std::size_t(row)].descriptionTag = 0;
    };
    // Text and tag change together, so the form walk later fills in the same text that is set
    // here.
    const auto setTag = [&sheet, &text](int row, int tag) {
        sheet.rows[std::size_t(row)].description = text(tag);
        sheet.rows[std::size_t(row)].descriptionTag = tag;
    };
    auto& rows = sheet.rows;

    if (pieceType == 1 || pieceType == 3) {
        sheet.layout = SheetLayout::Disc;
        // Track type 1 reads solid; every other value reads ventilated.
        sheet.trackLine = text(kTrackText) + kSeparator +
                          text(technical.integer("TipoPista") == 1 ? kSolidText : kVentilatedText);
        sheet.trackLineVisible = true;
        setCaption(0, text(kExternalDiameterText));
        rows[0].value = measureMm(technical, "DiamA");
        rows[1].value = measureMm(technical, "TH");
        rows[2].value = measureMm(technical, "THmin");
        rows[3].value = measureMm(technical, "AltB");
        rows[4].value = centreHole(technical, hub);
        // The hole count as stored: no measure format, no unit.
        rows[5].value = fieldText(technical, "QtdeE");
        // Discs use six rows; the seventh keeps its design texts but is hidden.
        rows[6].visible = false;
    } else {
        // Unknown piece types land here too: they get the drum rows while the track line with its
        // design caption stays visible.
        sheet.layout = SheetLayout::Drum;
        // The drum rows are shifted against the design: row 2, "Min TH" for a disc, holds "A"
        // here. All seven letters are replaced, and "Ø" needs the UTF-8 conversion.
        const char* letters[kSheetRowCount] = {"Ø", "Ø Max", "A", "B", "C", "D", "E"};
        for (int row = 0; row < kSheetRowCount; ++row)
            rows[std::size_t(row)].letter = QString::fromUtf8(letters[row]);
        // Rows 3, 4 and 6 are not touched: their design descriptions for height, centre hole and
        // hole count fit the drum as well.
        setTag(0, kInternalDiameterText);
        setTag(1, kMaximumDiameterText);
        setCaption(2, text(kExternalDiameterText));
        setCaption(5, text(kWidthText) + QLatin1Char(' ') + text(kBrakingText));
        rows[0].value = measureMm(technical, "Diam");
        rows[1].value = measureMm(technical, "DiamMax");
        rows[2].value = measureMm(technical, "DiamA");
        rows[3].value = measureMm(technical, "AltB");
        rows[4].value = centreHole(technical, hub);
        rows[5].value = measureMm(technical, "LargD");
        rows[6].value = measure(technical, "QtdeE");
        rows[6].visible = true;
    }

    const std::int64_t drawing = technical.integer("CodDesenho");
    // The range is tested on the 64-bit value, so the cast to int cannot cut it.
    sheet.drawing = drawing >= 1 && drawing <= 26 ? int(drawing) : 0;
    return sheet;
}

// The code is checked before the file is read, so a text that is no code costs no loading. The
// filter gets the canonical text: "00123" filters on 123.
bool LoadTechnicalRow(data::Table& cdsEspecTecnicas, const std::filesystem::path& folder,
                      const QString& productCode) {
    const std::optional<QString> code = productCodeText(productCode);
    if (!code)
        return false;
    data::LoadTable(cdsEspecTecnicas, folder / std::string(data::tables::technical.fileName));
    cdsEspecTecnicas.setFilter("CODKAVRIN = " + code->toStdString());
    cdsEspecTecnicas.setFiltered(true);
    return !cdsEspecTecnicas.isEmpty();
}

// The code is checked here as well because LoadTechnicalRow returns false both for a bad text and
// for a missing row, and the two have different outcomes.
SheetLookupResult LookUpProductSheet(const std::filesystem::path& folder, const QString& productCode,
                                     int languageNumber) {
    SheetLookupResult result;
    const std::optional<QString> code = productCodeText(productCode);
    if (!code) {
        result.outcome = SheetLookup::NoProductCode;
        return result;
    }
    // Covers loading and building alike, since a field missing from the file shows up only when
    // the sheet reads it. Exceptions other than data::Error pass through to the caller.
    try {
        data::Table cdsEspecTecnicas;
        if (!LoadTechnicalRow(cdsEspecTecnicas, folder, *code)) {
            result.outcome = SheetLookup::NoRow;
            return result;
        }
        result.sheet = BuildProductSheet(cdsEspecTecnicas, *code, languageNumber);
        result.outcome = SheetLookup::Found;
    } catch (const data::Error& e) {
        result.outcome = SheetLookup::TableNotLoaded;
        result.error = QString::fromUtf8(e.what());
        // Keeps the rule that a sheet is present with Found alone.
        result.sheet.reset();
    }
    return result;
}

QString SheetLookupMessage(const SheetLookupResult& result, int languageNumber) {
    switch (result.outcome) {
    case SheetLookup::Found:
        return {};
    case SheetLookup::NoProductCode:
    case SheetLookup::NoRow: {
        const QString text = GetTranslatedText(kNoReferenceText, languageNumber);
        // A language number without texts still gets a message, not an empty box.
        return text.isEmpty() ? GetTranslatedText(kNoReferenceText, kEnglishLanguage) : text;
    }
    // Leaves the switch for the fixed text below, which puts the loader's message on a line of its
    // own.
    case SheetLookup::TableNotLoaded:
        break;
    }
    return QStringLiteral("The technical sheet cannot be shown: the technical table cannot be read.\n") +
           result.error;
}

} // namespace kavrin::search
