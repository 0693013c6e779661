/*
 * Gathers one entry per product code from the measures and applications rows and prints the
 * entries as a five-column list. ProductRangeEntries first collects the makers of each code, then
 * walks the measures and joins the two by code. The report gets the result through setEntries;
 * while printing, the row callback stores the current row number, and the detail band copies that
 * entry into its elements just before it is printed.
 */
#include "productrange.h"

#include "catalogueselection.h"
#include "kavrin/assets/assets.h"
#include "kavrin/data/measureformat.h"
#include "kavrin/data/table.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/searchlogic.h"
#include "reportform.h"
#include "wheeltranslation.h"

#include <map>
#include <set>

namespace kavrin::reports {

namespace {

using layout::label;

constexpr QRgb kLineGrey = 0xFFCECECE;
const QString kArial = QStringLiteral("Arial");

// Piece type 3 counts as a disc here and as tuning in isTuning, so it takes the disc measures and
// the track but the tuning name.
bool isDisc(const QString& tipoPeca) {
    return tipoPeca == QLatin1String("1") || tipoPeca == QLatin1String("3");
}

bool isTuning(const QString& tipoPeca) {
    return tipoPeca == QLatin1String("3") || tipoPeca == QLatin1String("4");
}

// Compares texts, not numbers: the empty text and exactly 0 stand for no measure.
bool blank(const QString& text) {
    return text.isEmpty() || text == QLatin1String("0");
}

QString typeText(const QString& tipoPeca, const QString& tipoPista, int language) {
    QString type;
    // Type 3 with track 2 gives text 108, a space and text 38; type 4 gives text 108 alone, since
    // the track is added for discs only.
    if (isTuning(tipoPeca))
        type = i18n::GetTranslatedText(108, language);
    else if (tipoPeca == QLatin1String("1"))
        type = i18n::GetTranslatedText(45, language);
    else if (tipoPeca == QLatin1String("2"))
        type = i18n::GetTranslatedText(46, language);
    if (isDisc(tipoPeca)) {
        if (tipoPista == QLatin1String("1"))
            type += QLatin1Char(' ') + i18n::GetTranslatedText(37, language);
        else if (tipoPista == QLatin1String("2"))
            type += QLatin1Char(' ') + i18n::GetTranslatedText(38, language);
    }
    return type.trimmed();
}

QString hubText(const QString& cubo, int language) {
    if (cubo == QLatin1String("1"))
        return i18n::GetTranslatedText(33, language);
    if (cubo == QLatin1String("2"))
        return i18n::GetTranslatedText(34, language);
    return {};
}

} // namespace

QString RangeMeasures(const RangeMeasureFields& row) {
    QStringList parts;
    const auto add = [&](const char* letter, const QString& text) {
        // Tested ahead of FormatMeasure, so an empty field is left out instead of being handed
        // over as a number.
        if (!blank(text))
            parts << QString::fromUtf8(letter) + QLatin1Char(' ') +
                         QString::fromStdString(data::FormatMeasure(text.toStdString()));
    };
    if (isDisc(row.TipoPeca)) {
        add("TH", row.TH);
        add("MinTH", row.THMin);
    } else {
        add("Ø", row.Diam);
        add("Ø Max", row.DiamMax);
    }
    add("A", row.DiamA);
    add("B", row.AltB);
    // With both values C becomes one part, joined by a slash. With one of them that value stands
    // alone, and with neither add gets a blank text and drops it.
    if (!blank(row.DiamC1) && !blank(row.DiamC2))
        parts << QStringLiteral("C ") +
                     QString::fromStdString(data::FormatMeasure(row.DiamC1.toStdString())) +
                     QLatin1Char('/') + QString::fromStdString(data::FormatMeasure(row.DiamC2.toStdString()));
    else
        add("C", blank(row.DiamC1) ? row.DiamC2 : row.DiamC1);
    if (!isDisc(row.TipoPeca))
        add("D", row.LargD);
    if (!blank(row.QtdeE))
        parts << QStringLiteral("E ") + row.QtdeE; // a count, not a measure
    return parts.join(QStringLiteral("  "));
}

std::vector<RangeEntry> ProductRangeEntries(std::shared_ptr<const data::TableData> measures,
                                            std::shared_ptr<const data::TableData> applications,
                                            const QString& marketClause, int languageNumber) {
    // The same text filters both tables, so a maker is listed only when its application passes the
    // market and developed tests that the part itself must pass. Both tables therefore need the
    // fields named in it.
    const std::string filter = QString(marketClause + QLatin1String(kDevelopedFilter)).toStdString();
    const auto text = [](const data::Table& t, const char* field) {
        return QString::fromStdString(t.text(field));
    };

    // The makers per part, read once over the applications.
    std::map<std::int64_t, std::set<QString>> makers;
    data::Table apps;
    apps.loadFromData(std::move(applications));
    apps.setFilter(filter);
    apps.setFiltered(true);
    // Looked up once ahead of the loop; each reference then gives the value of the row the table
    // has moved to.
    const data::FieldRef appCode = apps.field("CodKavrin"), appMaker = apps.field("Montadora");
    for (apps.first(); !apps.eof(); apps.next()) {
        const QString maker = QString::fromStdString(appMaker.asText()).trimmed();
        // The set holds each maker once per code and keeps the names sorted, which gives the
        // printed order without a further sort.
        if (!maker.isEmpty())
            makers[appCode.asInteger()].insert(maker);
    }

    data::Table rows;
    rows.loadFromData(std::move(measures));
    rows.setFilter(filter);
    rows.setFiltered(true);
    rows.setSortFields("CodKavrin");
    std::vector<RangeEntry> entries;
    std::set<std::int64_t> seen;
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::int64_t code = rows.integer("CodKavrin");
        // insert reports false for a code met before, so the first row of a code in this order
        // supplies all its fields.
        if (!seen.insert(code).second)
            continue; // the part's row of another checked market
        RangeEntry e;
        e.productCode = int(code);
        e.displayCode = search::DisplayCode(QString::number(code));
        const QString tipoPeca = text(rows, "TipoPeca");
        e.type = typeText(tipoPeca, text(rows, "TipoPista"), languageNumber);
        e.hub = hubText(text(rows, "Cubo"), languageNumber);
        e.measures = RangeMeasures({tipoPeca, text(rows, "TH"), text(rows, "THMin"), text(rows, "Diam"),
                                    text(rows, "DiamMax"), text(rows, "DiamA"), text(rows, "AltB"),
                                    text(rows, "DiamC1"), text(rows, "DiamC2"), text(rows, "LargD"),
                                    text(rows, "QtdeE")});
        // A part without a named maker is still listed, with an empty makers text.
        const auto found = makers.find(code);
        if (found != makers.end())
            e.makers = QStringList(found->second.begin(), found->second.end()).join(QStringLiteral(", "));
        entries.push_back(std::move(e));
    }
    return entries;
}

ProductRangeReport::ProductRangeReport(int languageNumber, QObject* parent)
    : QObject(parent)
    , m_languageNumber(languageNumber) {
    setObjectName(QStringLiteral("FmRelLinhaProdutos"));
    InstallWheelTranslation();
    assets::initialize();
    buildLayout();
    // Comes after buildLayout, which gives the captions a text number but an empty text; the
    // labels must exist before the language can be put on them.
    AttachReportLabels(this, report, m_languageNumber);
}

ProductRangeReport::~ProductRangeReport() = default;

void ProductRangeReport::buildLayout() {
    Report& r = report;
    layout::listReportPage(r, 63, m_languageNumber);

    // Column x positions and widths within the 718-pixel page.
    struct Column {
        const char* name;
        double x, width;
        int caption;
    };
    // Name, x, width and caption text number. Neighbouring columns are 2 to 4 pixels apart, and
    // the last one ends at 524 + 192 = 716. The header and the detail are both built from this
    // table, so a changed x or width moves caption and value together.
    const Column columns[] = {{"Code", 4, 58, 82},
                              {"Type", 64, 94, 30},
                              {"Hub", 160, 60, 35},
                              {"Measures", 222, 298, 59},
                              {"Makers", 524, 192, 15}};

    Band header;
    header.name = QStringLiteral("HeaderBand");
    header.kind = BandKind::ColumnHeader;
    header.height = 17;
    header.background = 0xFFD8D8D8;
    for (const Column& c : columns)
        header.add(label(QLatin1String(c.name) + QLatin1String("Caption"), c.x, 1, QString(),
                         FontSpec{kArial, 10, true}, c.caption, c.width));
    r.addBand(std::move(header));

    Band detail;
    detail.name = QStringLiteral("DetailBand");
    detail.kind = BandKind::Detail;
    detail.height = 16;
    detail.topLine = kLineGrey;
    for (const Column& c : columns) {
        // Caption number 0 and an empty text, because beforePrint fills the fields. The code is
        // bold and stays on one line, while the other columns may wrap.
        Element e = label(QLatin1String(c.name), c.x, 1, QString(),
                          FontSpec{kArial, 8, qstrcmp(c.name, "Code") == 0}, 0, c.width);
        e.kind = ElementKind::Field;
        e.wordWrap = qstrcmp(c.name, "Code") != 0;
        detail.add(std::move(e));
    }
    // Relies on m_row having been set for the current row by the callback from setEntries. The
    // names must match those in the columns table, as the elements found are used without a test.
    detail.beforePrint = [this](Band& band) {
        const RangeEntry& e = m_entries[std::size_t(m_row)];
        band.element(QStringLiteral("Code"))->text = e.displayCode;
        band.element(QStringLiteral("Type"))->text = e.type;
        band.element(QStringLiteral("Hub"))->text = e.hub;
        band.element(QStringLiteral("Measures"))->text = e.measures;
        band.element(QStringLiteral("Makers"))->text = e.makers;
    };
    r.addBand(std::move(detail));

    r.addBand(layout::pageNumberFooter(340));
}

void ProductRangeReport::setEntries(std::vector<RangeEntry> entries) {
    m_entries = std::move(entries);
    // The row count is handed over here, so a new list of entries has to come through this method
    // for count and rows to agree.
    report.setRows(int(m_entries.size()), [this](int row) { m_row = row; });
}

} // namespace kavrin::reports
