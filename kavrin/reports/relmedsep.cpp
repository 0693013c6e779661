/*
 * Prints a list of part codes with two measures each in five columns, the measures being
 * thicknesses or diameters depending on the kind of part. bindRows connects the report to a table
 * owned by the caller; the row callback stores the row's kind, code and formatted measures, and
 * the detail handler writes them into the labels. The title comes before any row is read, so it
 * fetches the first row's kind itself, and that kind decides which legend stays visible. The table
 * must remain alive while the report runs.
 */
#include "relmedsep.h"

#include "kavrin/assets/assets.h"
#include "kavrin/data/measureformat.h"
#include "kavrin/data/table.h"
#include "kavrin/search/searchlogic.h"
#include "reportform.h"
#include "reportpictures.h"
#include "wheeltranslation.h"

namespace kavrin::reports {

// These are the element names under which buildLayout puts the four drawings into the title band.
const char* const TFmRelMedSep::kDiscHub = "QRImage2";
const char* const TFmRelMedSep::kDiscNoHub = "QRImage3";
const char* const TFmRelMedSep::kDrumHub = "QRImage4";
const char* const TFmRelMedSep::kDrumNoHub = "QRImage5";

namespace {

using layout::label;
using layout::picture;

// Serves as the title's background and as the text colour that hides the disc legend, so the two
// uses have to stay the same colour.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBarGrey = 0xFFCECECE;
const QString kArial = QStringLiteral("Arial");

// Off the page to the right: the legend of the other kind of part.
constexpr double kLegendAway = 1500;

// The names must match the labels added in buildLayout; QRBand1BeforePrint skips a name it does
// not find, so a mismatch would leave that label visible.
const char* const kDiscLegend[] = {"QRLabel30", "QRLabel40", "QRLabel33", "QRLabel41", "QRLabel34"};
const char* const kDrumLegend[] = {"QRLabel31", "QRLabel32", "QRLabel39", "QRLabel52", "QRLabel53"};

// Kinds 1 and 3 are measured by thickness. Any other value, the empty text included, is treated as
// a drum by the callers.
bool isDisc(const QString& tipoPeca) {
    return tipoPeca == QLatin1String("1") || tipoPeca == QLatin1String("3");
}

// A missing measure prints as a dash. The test compares text, so it matches exactly "0" and passes
// other spellings of zero on to the formatter.
QString measureText(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("-");
    return QString::fromStdString(data::FormatMeasure(text.toStdString()));
}

} // namespace

// Picks the pair that belongs to the kind and ignores the other. Kind 3 with th "22" and thMin "0"
// gives the formatted 22 and a dash, whatever the diameters hold.
MeasurePair MeasuresOfRow(const QString& tipoPeca, const QString& th, const QString& thMin,
                          const QString& diam, const QString& diamMax) {
    if (isDisc(tipoPeca))
        return {measureText(th), measureText(thMin)};
    return {measureText(diam), measureText(diamMax)};
}

// Holds a reference to the caller's table and the field handles resolved from it. The reference
// cannot be reseated, so binding another table means creating a new object.
struct TFmRelMedSep::Bound {
    data::Table& table;
    data::FieldRef CodKavrin, TipoPeca, TH, THMin, Diam, DiamMax;
};

TFmRelMedSep::TFmRelMedSep(int languageNumber, QObject* parent)
    : QObject(parent)
    , m_languageNumber(languageNumber) {
    setObjectName(QStringLiteral("FmRelMedSep"));
    // Every report form turns the wheel into arrow keys for the rest of the run.
    InstallWheelTranslation();
    assets::initialize();
    // The layout has to be built before the language texts are attached, because they are written
    // to its labels.
    buildLayout();
    AttachReportLabels(this, qrMedSep, m_languageNumber);
}

TFmRelMedSep::~TFmRelMedSep() = default;

void TFmRelMedSep::buildLayout() {
    Report& r = qrMedSep;
    r.page.topMm = 10;
    r.page.bottomMm = 15;
    r.page.leftMm = 10;
    r.page.rightMm = 10;
    r.page.columns = 5;
    r.page.columnGapMm = 1;
    r.page.footerOnLastPage = true;
    // With five columns on a page, this repeats the captions at the top of each column and not
    // just once per page.
    r.columnHeaderEveryColumn = true;

    const FontSpec letter{kArial, 8, true};
    const FontSpec legend{kArial, 8};

    Band title;
    title.name = QStringLiteral("QRBand1");
    title.kind = BandKind::Title;
    title.height = 243;
    title.background = kWhite;
    // Lets the title span all five columns instead of sitting in the first.
    title.fullWidth = true;
    // The title reads the first row; the engine prints it before it moves to any row.
    title.beforePrint = [this](Band& band) {
        // Without bound rows the kind stays empty and the title prints as for a drum. Moving the
        // cursor here does no harm, because the row callback rewinds again for row 0.
        if (m_bound) {
            m_bound->table.first();
            m_tipoPeca = QString::fromStdString(m_bound->TipoPeca.asText());
        }
        QRBand1BeforePrint(band);
    };
    title.add(picture(QStringLiteral("QRImage1"), 1, 1, 146, 62, r.addPicture(logoPicture())));
    title.add(label(QStringLiteral("QRLabel3"), 149, 0, QString(), FontSpec{kArial, 12, true, true}, 95, 566,
                    Qt::AlignHCenter));
    // The disc legend before the drum legend: on a drum report its white letters lie below.
    title.add(label(QStringLiteral("QRLabel30"), 393, 33, QString(), letter, 31));
    title.add(label(QStringLiteral("QRLabel40"), 259, 58, QStringLiteral("TH"), letter));
    title.add(label(QStringLiteral("QRLabel33"), 285, 58, QString(), legend, 51));
    title.add(label(QStringLiteral("QRLabel41"), 432, 58, QStringLiteral("MinTH"), letter));
    title.add(label(QStringLiteral("QRLabel34"), 469, 58, QString(), legend, 52));
    title.add(label(QStringLiteral("QRLabel31"), 296, 33, QString(), letter, 32));
    title.add(label(QStringLiteral("QRLabel39"), 218, 50, QStringLiteral("Ø"), letter));
    title.add(label(QStringLiteral("QRLabel32"), 237, 50, QString(), legend, 93));
    title.add(label(QStringLiteral("QRLabel52"), 397, 50, QStringLiteral("Ø Max"), letter));
    title.add(label(QStringLiteral("QRLabel53"), 445, 50, QString(), legend, 50));
    // The four drawings share two places: kDiscHub and kDrumNoHub both lie at x 12, kDiscNoHub and
    // kDrumHub both at x 380.
    const struct {
        const char* name;
        double x, y;
        assets::ReportDrawing drawing;
    } drawings[] = {{kDiscHub, 12, 93, assets::ReportDrawing::DiscHub},
                    {kDiscNoHub, 380, 93, assets::ReportDrawing::DiscNoHub},
                    {kDrumHub, 380, 93, assets::ReportDrawing::DrumHub},
                    {kDrumNoHub, 12, 93, assets::ReportDrawing::DrumNoHub}};
    for (const auto& d : drawings) {
        const QSize size = assets::reportDrawingSize(d.drawing);
        title.add(picture(QLatin1String(d.name), d.x, d.y, size.width(), size.height(),
                          r.addPicture(reportDrawingPicture(d.drawing))));
    }
    r.addBand(std::move(title));

    Band header;
    header.name = QStringLiteral("QRBand3");
    header.kind = BandKind::ColumnHeader;
    header.height = 17;
    header.background = 0xFFD8D8D8;
    header.beforePrint = [this](Band& band) { QRBand3BeforePrint(band); };
    const FontSpec caption{kArial, 10, true};
    header.add(label(QStringLiteral("QRLabel1"), 0, 1, QString(), caption, 82, 52, Qt::AlignHCenter));
    header.add(label(QStringLiteral("QRLabel5"), 63, 1, QStringLiteral("TH"), caption, 0, 40));
    header.add(label(QStringLiteral("QRLabel6"), 94, 1, QStringLiteral("TH Min"), caption, 0, 46));
    r.addBand(std::move(header));

    Band detail;
    detail.name = QStringLiteral("QRBand2");
    detail.kind = BandKind::Detail;
    detail.height = 15;
    detail.background = kWhite;
    detail.beforePrint = [this](Band& band) { QRBand2BeforePrint(band); };
    Element bar;
    bar.name = QStringLiteral("QRShape8");
    bar.kind = ElementKind::Shape;
    // From y 12 with a height of 3 the bar ends at 15, flush with the bottom of the band, and so
    // separates the rows.
    bar.y = 12;
    bar.width = 139;
    bar.height = 3;
    bar.color = kBarGrey;
    detail.add(std::move(bar));
    const FontSpec small{kArial, 8};
    // The measures centre under their captions ("TH" at 63, "TH Min" at 94).
    for (Element e : {label(QStringLiteral("CodKavrin"), 4, 0, QString(), small, 0, 52),
                      label(QStringLiteral("Med1"), 60, 0, QString(), small, 0, 24, Qt::AlignHCenter),
                      label(QStringLiteral("Med2"), 102, 0, QString(), small, 0, 30, Qt::AlignHCenter)}) {
        // The loop takes the elements by value because those in a braced list are const; the copy
        // can be changed and then moved into the band.
        e.kind = ElementKind::Field; // filled by QRBand2BeforePrint
        detail.add(std::move(e));
    }
    r.addBand(std::move(detail));

    r.addBand(layout::pageNumberFooter(320));
}

// Keeps a reference to the table and takes its row count now, so a later change of the view calls
// for binding again.
void TFmRelMedSep::bindRows(data::Table& measures) {
    m_bound = std::make_unique<Bound>(Bound{measures, measures.field("CodKavrin"), measures.field("TipoPeca"),
                                            measures.field("TH"), measures.field("THMin"),
                                            measures.field("Diam"), measures.field("DiamMax")});
    qrMedSep.setRows(measures.count(), [this](int row) {
        Bound& b = *m_bound;
        // Rows must be requested one after another from 0, since any row but the first just
        // advances the cursor by one.
        if (row == 0)
            b.table.first();
        else
            b.table.next();
        const auto text = [](const data::FieldRef& f) { return QString::fromStdString(f.asText()); };
        m_tipoPeca = text(b.TipoPeca);
        m_code = text(b.CodKavrin);
        // The measures are chosen and formatted as the row is read, so the detail handler has only
        // to copy them.
        m_measures = MeasuresOfRow(m_tipoPeca, text(b.TH), text(b.THMin), text(b.Diam), text(b.DiamMax));
    });
}

// Hides the legend that does not apply, in two ways: for a disc the drum labels are moved off the
// page, otherwise the disc labels turn white where they stand. The change is made to the layout
// itself and nothing here reverses it.
void TFmRelMedSep::QRBand1BeforePrint(Band& band) {
    if (isDisc(m_tipoPeca)) {
        for (const char* name : kDrumLegend) {
            if (Element* e = band.element(QLatin1String(name)))
                e->x = kLegendAway;
        }
    } else {
        for (const char* name : kDiscLegend) {
            if (Element* e = band.element(QLatin1String(name)))
                e->color = kWhite;
        }
    }
}

// Writes both captions on each call, using the kind that the title or the latest row has stored.
void TFmRelMedSep::QRBand3BeforePrint(Band& band) {
    const bool drum = m_tipoPeca == QLatin1String("2");
    if (Element* e = band.element(QStringLiteral("QRLabel5")))
        e->text = drum ? QStringLiteral("Ø") : QStringLiteral("TH");
    if (Element* e = band.element(QStringLiteral("QRLabel6")))
        e->text = drum ? QStringLiteral("Ø Max") : QStringLiteral("TH Min");
}

// The code is kept as stored in the table and gets its display form here, whereas the measures
// arrive already formatted.
void TFmRelMedSep::QRBand2BeforePrint(Band& band) {
    if (Element* e = band.element(QStringLiteral("CodKavrin")))
        e->text = search::DisplayCode(m_code);
    if (Element* e = band.element(QStringLiteral("Med1")))
        e->text = m_measures.first;
    if (Element* e = band.element(QStringLiteral("Med2")))
        e->text = m_measures.second;
}

} // namespace kavrin::reports
