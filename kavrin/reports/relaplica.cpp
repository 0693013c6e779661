/*
 * Builds the banded layout of the application catalogue once and then fills it row by row from the
 * form's own dataset. The constructor creates all bands, has the tagged captions filled and keeps
 * pointers to the labels that change. bindRows resolves the fields and hands the report a
 * callback; for a requested row it moves the dataset cursor, copies the fields into members and
 * calculates the derived texts. Group keys, value functions and band handlers then read those
 * members and not the dataset, so a row must be read before its bands print, and bindRows must
 * come before readRow.
 */
#include "relaplica.h"

#include "kavrin/assets/assets.h"
#include "kavrin/i18n/texts.h"
#include "reportform.h"
#include "reportpictures.h"
#include "wheeltranslation.h"

#include <cstring>

namespace kavrin::reports {

// Dataset field names joined by semicolons. CodMercado leads because it is also the key of the
// outermost group header, which needs the rows of one market to lie together.
const char* const TFmRelAplica::kCatalogueOrder =
    "CodMercado;Montadora;TipoPeca;Veiculo;Modelo;MesFabrMin;AnoFabrMin;MesFabrMax;AnoFabrMax;Eixo";

namespace {

using layout::label;
using layout::picture;

// The colours are written as 0xAARRGGBB; the leading FF makes them opaque, and leaving it out
// would make them fully transparent.
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kDarkRed = 0xFFD20000;
constexpr QRgb kBarGrey = 0xFFCECECE;
constexpr QRgb kSilver = 0xFFC0C0C0;

const QString kArial = QStringLiteral("Arial");
const QString kTrebuchet = QStringLiteral("Trebuchet MS");

FontSpec arial(double size, bool bold = false, bool italic = false) {
    return {kArial, size, bold, italic};
}

// A label that spans the x range [from, to] with the alignment.
Element ranged(const QString& name, double from, double to, Qt::Alignment alignment, FontSpec font,
               int tag = 0) {
    // The width follows from the two edges: 173 to 236 gives a label at x 173 that is 63 wide. The
    // text stays empty because a handler or a value function supplies it for the row.
    return label(name, from, 0, QString(), std::move(font), tag, to - from, alignment);
}

} // namespace

// Field handles resolved once by bindRows, so that reading a row needs no lookup by name. bindRows
// fills the struct by position and all members have one type, so a changed order here compiles
// without complaint but swaps columns unless the list there changes as well.
struct TFmRelAplica::Bound {
    data::FieldRef CodMercado, MesFabrMin, AnoFabrMin, MesFabrMax, AnoFabrMax, Eixo, TipoPeca, TipoPista, TH,
        THMin, Diam, DiamMax, DiamA, AltB, DiamC1, DiamC2, LargD, QtdeE, CodKavrin, Montadora, Veiculo,
        Modelo, Observacoes, CodMontadora, CodVeiculo;
};

// The order of the steps matters: the layout must exist before the language texts can be attached
// to its labels, and the label pointers are taken last, when all bands have been moved into the
// report and no element is added any more.
TFmRelAplica::TFmRelAplica(int languageNumber, QObject* parent)
    : QObject(parent)
    , m_languageNumber(languageNumber) {
    setObjectName(QStringLiteral("FmRelAplica"));
    InstallWheelTranslation();
    assets::initialize();
    buildLayout();
    AttachReportLabels(this, qrRelAplica, m_languageNumber);
    // The position in this list is the index that QRBand2BeforePrint writes to: 0 to 3 are the
    // four QRLabels, 4 to 11 are Med1 to Med8. It is independent of the printed order, in which
    // Med3 stands before Med1. The twelve names must match the size of m_detailLabels.
    static const char* const kDetailLabels[] = {"QRLabel18", "QRLabel20", "QRLabel21", "QRLabel22",
                                                "Med1",      "Med2",      "Med3",      "Med4",
                                                "Med5",      "Med6",      "Med7",      "Med8"};
    // The result is used without a null check here and in the handler, so a band or label renamed
    // in buildLayout must be renamed in these lookups too.
    Band* detail = qrRelAplica.band(QStringLiteral("QRBand2"));
    for (std::size_t i = 0; i < m_detailLabels.size(); ++i)
        m_detailLabels[i] = detail->element(QLatin1String(kDetailLabels[i]));
    // These three are searched in the whole report, because the handler that writes them also runs
    // for a band that does not contain them.
    m_pieceName = qrRelAplica.element(QStringLiteral("QRLabel12"));
    m_firstCaption = qrRelAplica.element(QStringLiteral("TMed1"));
    m_secondCaption = qrRelAplica.element(QStringLiteral("TMed2"));
    m_codKavrin = detail->element(QStringLiteral("CodKavrin"));
}

// Formats a float field and remembers the text by value, since the same measures recur over many
// rows. The field is not part of the key: if 22.5 was formatted for TH, a later 22.5 in Diam
// returns the stored text. This holds as long as a field's text depends on nothing but its value.
QString TFmRelAplica::floatText(const data::FieldRef& field) {
    // Null leaves before the cache is touched, so it gives an empty text and cannot be mistaken
    // for a stored 0.
    if (field.isNull())
        return {};
    const double value = field.asFloat();
    quint64 bits;
    // Copying the bytes gives the exact bit pattern without breaking the aliasing rules. Comparing
    // bits also lets a NaN be found again, which comparing doubles would not; 0.0 and -0.0 get
    // separate entries.
    std::memcpy(&bits, &value, sizeof bits);
    const auto found = m_floatTexts.constFind(bits);
    if (found != m_floatTexts.constEnd())
        return found.value();
    const QString text = QString::fromStdString(field.asText());
    // Entries stay for the life of the form, so the table grows with the number of distinct values
    // and not with the number of rows.
    m_floatTexts.insert(bits, text);
    return text;
}

// Defined here and not in the header, because unique_ptr needs the complete type Bound to delete
// it.
TFmRelAplica::~TFmRelAplica() = default;

// Builds each band as a local object and moves it into the report when it is complete, so elements
// have to be added before addBand. A label with an empty text and a tag gets its caption from the
// language texts; one with an empty text and tag 0 is filled by a handler; fixed symbols such as
// TH are given directly.
void TFmRelAplica::buildLayout() {
    Report& r = qrRelAplica;
    r.title = QStringLiteral("Catálogo Kavrin");
    r.page.topMm = 5;
    r.page.bottomMm = 10;
    r.page.leftMm = 10;
    r.page.rightMm = 10;
    r.page.columns = 1;
    r.page.footerOnLastPage = true;

    // Title band.
    Band title;
    title.name = QStringLiteral("QRBand1");
    title.kind = BandKind::Title;
    title.height = 278;
    title.background = 0xFFFFFFFF;
    // addPicture stores the image in the report, and the element keeps just the reference it
    // returns.
    title.add(picture(QStringLiteral("QRImage1"), 1, 1, 146, 62, r.addPicture(logoPicture())));
    title.add(
        label(QStringLiteral("QRLabel3"), 172, 3, QString(), arial(12, true), 56, 533, Qt::AlignHCenter));
    const FontSpec legend = arial(8);
    const FontSpec letter = arial(8, true);
    // Disc legend.
    title.add(label(QStringLiteral("QRLabel30"), 57, 70, QString(), letter, 31));
    title.add(label(QStringLiteral("QRLabel40"), 64, 86, QStringLiteral("TH"), letter));
    title.add(label(QStringLiteral("QRLabel33"), 90, 86, QString(), legend, 51));
    title.add(label(QStringLiteral("QRLabel41"), 45, 102, QStringLiteral("MinTH"), letter));
    title.add(label(QStringLiteral("QRLabel34"), 90, 102, QString(), legend, 52));
    // Letters of both kinds.
    title.add(label(QStringLiteral("QRLabel42"), 259, 54, QStringLiteral("A"), letter));
    title.add(label(QStringLiteral("QRLabel43"), 277, 54, QString(), legend, 83));
    title.add(label(QStringLiteral("QRLabel44"), 259, 70, QStringLiteral("B"), letter));
    title.add(label(QStringLiteral("QRLabel45"), 278, 70, QString(), legend, 53));
    title.add(label(QStringLiteral("QRLabel46"), 259, 86, QStringLiteral("C"), letter));
    title.add(label(QStringLiteral("QRLabel47"), 277, 86, QString(), legend, 54));
    title.add(label(QStringLiteral("QRLabel48"), 259, 102, QStringLiteral("E"), letter));
    title.add(label(QStringLiteral("QRLabel49"), 278, 102, QString(), legend, 55));
    // Drum legend.
    title.add(label(QStringLiteral("QRLabel31"), 496, 33, QString(), letter, 32));
    title.add(label(QStringLiteral("QRLabel39"), 490, 54, QStringLiteral("Ø"), letter));
    title.add(label(QStringLiteral("QRLabel32"), 509, 54, QString(), legend, 93));
    title.add(label(QStringLiteral("QRLabel52"), 461, 70, QStringLiteral("Ø Max"), letter));
    title.add(label(QStringLiteral("QRLabel53"), 509, 70, QString(), legend, 50));
    title.add(label(QStringLiteral("QRLabel50"), 491, 86, QStringLiteral("D"), letter));
    title.add(label(QStringLiteral("QRLabel51"), 509, 86, QString(), legend, 17));
    // The elements take their size from the drawings, so nothing is stretched. The title is 278
    // high, which leaves 154 below y 124 for the left drawing and 156 below y 122 for the right
    // one.
    const QSize discSize = assets::reportDrawingSize(assets::ReportDrawing::DiscHub);
    const QSize drumSize = assets::reportDrawingSize(assets::ReportDrawing::DrumHub);
    title.add(picture(QStringLiteral("qrimgEsquerda"), 7, 124, discSize.width(), discSize.height(),
                      r.addPicture(reportDrawingPicture(assets::ReportDrawing::DiscHub))));
    title.add(picture(QStringLiteral("qrimgDireita"), 391, 122, drumSize.width(), drumSize.height(),
                      r.addPicture(reportDrawingPicture(assets::ReportDrawing::DrumHub))));
    r.addBand(std::move(title));

    // Column header.
    Band header;
    header.name = QStringLiteral("qrbCabColSemDimensoes");
    header.kind = BandKind::ColumnHeader;
    header.height = 61;
    header.background = 0xFFE9E9E9;
    header.add(picture(QStringLiteral("QRImage6"), -7, 1, 100, 58,
                       r.addPicture(resourcePicture(assets::kReportCar))));
    header.add(picture(QStringLiteral("QRImage7"), 167, 16, 34, 40,
                       r.addPicture(resourcePicture(assets::kReportCalendar))));
    header.add(picture(QStringLiteral("QRImage8"), 206, 13, 96, 44,
                       r.addPicture(resourcePicture(assets::kReportAxle))));
    header.add(picture(QStringLiteral("QRImage9"), 308, 16, 60, 40,
                       r.addPicture(resourcePicture(assets::kReportBarcode))));
    header.add(picture(QStringLiteral("QRImage10"), 397, 16, 72, 42,
                       r.addPicture(resourcePicture(assets::kReportDiscDrum))));
    const FontSpec caption = arial(8, true);
    header.add(label(QStringLiteral("QRLabel4"), 96, 27, QString(), caption, 48));
    header.add(label(QStringLiteral("QRLabel5"), 172, 1, QString(), caption, 25));
    header.add(label(QStringLiteral("QRLabel6"), 240, 1, QString(), caption, 24));
    // The width is written as right edge minus left edge: the caption is centred in the 65 between
    // 309 and 374.
    header.add(
        label(QStringLiteral("QRLabel7"), 309, 1, QString(), caption, 82, 374 - 309, Qt::AlignHCenter));
    header.add(
        label(QStringLiteral("QRLabel8"), 371, 1, QString(), caption, 58, 495 - 371, Qt::AlignHCenter));
    header.add(label(QStringLiteral("QRLabel9"), 589, 1, QString(), caption, 59));
    r.addBand(std::move(header));

    // Group headers: market, piece type, manufacturer, vehicle.
    Band market;
    market.name = QStringLiteral("QRGroup4");
    market.kind = BandKind::GroupHeader;
    market.height = 18;
    market.background = 0xFF91C2FF;
    // The key is read anew from the current row whenever it is asked for. The lambda captures
    // this, so it depends on the form outliving the report run.
    market.groupKey = [this] { return m_fields.CodMercado; };
    market.beforePrint = [this](Band& band) { QRGroup4BeforePrint(band); };
    market.add(label(QStringLiteral("QRLabel14"), 4, 1, QString(), arial(10, true, true), 0, 400));
    r.addBand(std::move(market));

    Band piece;
    piece.name = QStringLiteral("QRGroup5");
    piece.kind = BandKind::GroupHeader;
    // A thin strip without elements. It separates the piece types and, through its handler,
    // prepares the captions that the manufacturer header shows.
    piece.height = 1;
    piece.background = 0xFFADADAD;
    piece.groupKey = [this] { return m_fields.TipoPeca; };
    piece.beforePrint = [this](Band& band) { QRGroup2BeforePrint(band); };
    r.addBand(std::move(piece));

    Band maker;
    maker.name = QStringLiteral("QRGroup6");
    maker.kind = BandKind::GroupHeader;
    maker.height = 17;
    maker.background = 0xFFC5C5C5;
    // Groups by the code while the name is what gets printed, so two manufacturers with the same
    // name keep separate headers.
    maker.groupKey = [this] { return m_codMontadora; };
    maker.beforePrint = [this](Band& band) { QRGroup2BeforePrint(band); };
    Element makerName = label(QStringLiteral("QRDBText1"), 1, -1, QString(), arial(10, true, true), 0, 300);
    // Turns the label into a field, whose text comes from the value function for the current row
    // instead of a fixed caption.
    makerName.kind = ElementKind::Field;
    makerName.value = [this] { return m_montadora; };
    maker.add(std::move(makerName));
    maker.add(label(QStringLiteral("QRLabel12"), 240, 1, QString(), arial(8, true), 0, 200, Qt::AlignRight));
    const FontSpec measureCaption = arial(8, true);
    // TMed1 and TMed2 start empty because their captions depend on the piece type;
    // QRGroup2BeforePrint writes them. The x values follow the measure columns of the detail band,
    // where Med3 is also the leftmost.
    const struct {
        const char* name;
        double x;
        const char* text;
    } captions[] = {{"TMed3", 467, "A"},  {"TMed1", 500, ""},   {"TMed2", 530, ""},  {"TMed4", 571, "B"},
                    {"TMed5", 607, "C1"}, {"TMed6", 640, "C2"}, {"TMed7", 673, "D"}, {"TMed8", 706, "E"}};
    for (const auto& c : captions)
        maker.add(label(QLatin1String(c.name), c.x, 1, QString::fromUtf8(c.text), measureCaption, 0, 60));
    r.addBand(std::move(maker));

    Band vehicle;
    vehicle.name = QStringLiteral("QRGroup7");
    vehicle.kind = BandKind::GroupHeader;
    vehicle.height = 16;
    vehicle.background = 0xFFE9E9E9;
    // As with the manufacturer, the vehicle's code decides where a group begins and its name is
    // only shown.
    vehicle.groupKey = [this] { return m_codVeiculo; };
    Element vehicleName = label(QStringLiteral("QRDBText6"), 2, 1, QString(), arial(8, true), 0, 400);
    vehicleName.kind = ElementKind::Field;
    vehicleName.value = [this] { return m_veiculo; };
    vehicle.add(std::move(vehicleName));
    r.addBand(std::move(vehicle));

    // Detail.
    Band detail;
    detail.name = QStringLiteral("QRBand2");
    detail.kind = BandKind::Detail;
    detail.height = 13;
    detail.background = 0xFFFFFFFF;
    detail.topLine = kSilver;
    detail.beforePrint = [this](Band& band) { QRBand2BeforePrint(band); };
    const FontSpec small{kTrebuchet, 7};
    // The column bars first, so that lines of the texts lie over them.
    for (double x : {172, 238, 262, 304, 358, 462, 499, 533, 568, 602, 637, 671, 703}) {
        Element bar;
        // The x position makes the name unique, for example QRShape172.
        bar.name = QStringLiteral("QRShape%1").arg(int(x));
        bar.kind = ElementKind::Shape;
        bar.x = x;
        // The bar starts 2 above the band and reaches to 28, well past the band's height of 13, so
        // that the bars of successive rows meet without gaps.
        bar.y = -2;
        bar.width = 2;
        bar.height = 30;
        bar.color = kBarGrey;
        detail.add(std::move(bar));
    }
    Element model = ranged(QStringLiteral("qrdbModelo"), 2, 172, Qt::AlignLeft, small);
    model.kind = ElementKind::Field;
    model.wordWrap = true;
    model.height = 13;
    model.value = [this] { return m_modelo; };
    detail.add(std::move(model));
    detail.add(ranged(QStringLiteral("QRLabel18"), 173, 236, Qt::AlignRight, small));
    // The two narrow labels meet at x 251, so ED and the grey ET read as a pair between the bars
    // at 238 and 262.
    Element ed = ranged(QStringLiteral("QRLabel20"), 241, 251, Qt::AlignLeft, {kTrebuchet, 7, true});
    detail.add(std::move(ed));
    Element et = ranged(QStringLiteral("QRLabel21"), 251, 262, Qt::AlignLeft, {kTrebuchet, 7, true});
    et.color = kGrey;
    detail.add(std::move(et));
    detail.add(ranged(QStringLiteral("QRLabel22"), 264, 304, Qt::AlignHCenter, small));
    Element code = ranged(QStringLiteral("CodKavrin"), 306, 357, Qt::AlignHCenter, small);
    code.color = kDarkRed;
    detail.add(std::move(code));
    Element remarks = ranged(QStringLiteral("QRDBText4"), 360, 458, Qt::AlignHCenter, small);
    remarks.kind = ElementKind::Field;
    remarks.wordWrap = true;
    remarks.height = 13;
    remarks.value = [this] { return m_observacoes; };
    detail.add(std::move(remarks));
    // Listed from left to right as printed. The constructor finds the labels by name, so this
    // order does not affect which measure goes where.
    const struct {
        const char* name;
        double from, to;
    } measures[] = {{"Med3", 465, 498}, {"Med1", 500, 535}, {"Med2", 536, 568}, {"Med4", 570, 602},
                    {"Med5", 605, 637}, {"Med6", 639, 671}, {"Med7", 673, 703}, {"Med8", 705, 720}};
    for (const auto& m : measures)
        detail.add(ranged(QLatin1String(m.name), m.from, m.to, Qt::AlignHCenter, small));
    // Labels of the detail are filled by QRBand2BeforePrint; they carry no caption of their own.
    for (Element& e : detail.elements) {
        // This must follow the last add and precede the move into the report. The bars are shapes
        // and keep their kind.
        if (e.kind == ElementKind::Label)
            e.kind = ElementKind::Field;
    }
    r.addBand(std::move(detail));

    r.addBand(layout::pageNumberFooter(311));

    Band summary;
    summary.name = QStringLiteral("SummaryBand2");
    summary.kind = BandKind::Summary;
    summary.height = 18;
    summary.background = 0xFFFFFFFF;
    summary.forceNewPage = true;
    r.addBand(std::move(summary));
}

// Resolves the fields and registers the row callback. Calling it again replaces both, which is
// needed after the view changes because the row count is taken here.
void TFmRelAplica::bindRows() {
    data::Table& t = cdsRelAplica;
    m_bound = std::make_unique<Bound>(
        Bound{t.field("CodMercado"), t.field("MesFabrMin"), t.field("AnoFabrMin"),  t.field("MesFabrMax"),
              t.field("AnoFabrMax"), t.field("Eixo"),       t.field("TipoPeca"),    t.field("TipoPista"),
              t.field("TH"),         t.field("THMin"),      t.field("Diam"),        t.field("DiamMax"),
              t.field("DiamA"),      t.field("AltB"),       t.field("DiamC1"),      t.field("DiamC2"),
              t.field("LargD"),      t.field("QtdeE"),      t.field("CodKavrin"),   t.field("Montadora"),
              t.field("Veiculo"),    t.field("Modelo"),     t.field("Observacoes"), t.field("CodMontadora"),
              t.field("CodVeiculo")});
    qrRelAplica.setRows(t.count(), [this](int row) {
        // The row number only tells the start from the rest: row 0 rewinds and any other row moves
        // one step on. Rows must therefore be requested in sequence; asking for row 5 right after
        // row 0 would read row 1. A second run works because it begins at row 0 again.
        if (row == 0)
            cdsRelAplica.first();
        else
            cdsRelAplica.next();
        readRow();
    });
}

// Requires bindRows, since m_bound is empty until then. The measures and CodVeiculo go through the
// text cache, the other fields are converted directly.
void TFmRelAplica::readRow() {
    const Bound& b = *m_bound;
    const auto text = [](const data::FieldRef& f) { return QString::fromStdString(f.asText()); };
    m_fields.CodMercado = text(b.CodMercado);
    m_fields.MesFabrMin = text(b.MesFabrMin);
    m_fields.AnoFabrMin = text(b.AnoFabrMin);
    m_fields.MesFabrMax = text(b.MesFabrMax);
    m_fields.AnoFabrMax = text(b.AnoFabrMax);
    m_fields.Eixo = text(b.Eixo);
    m_fields.TipoPeca = text(b.TipoPeca);
    m_fields.TipoPista = text(b.TipoPista);
    m_fields.TH = floatText(b.TH);
    m_fields.THMin = floatText(b.THMin);
    m_fields.Diam = floatText(b.Diam);
    m_fields.DiamMax = floatText(b.DiamMax);
    m_fields.DiamA = floatText(b.DiamA);
    m_fields.AltB = floatText(b.AltB);
    m_fields.DiamC1 = floatText(b.DiamC1);
    m_fields.DiamC2 = floatText(b.DiamC2);
    m_fields.LargD = floatText(b.LargD);
    m_fields.QtdeE = text(b.QtdeE);
    m_fields.CodKavrin = text(b.CodKavrin);
    m_montadora = text(b.Montadora);
    m_veiculo = text(b.Veiculo);
    m_modelo = text(b.Modelo);
    m_observacoes = text(b.Observacoes);
    m_codMontadora = text(b.CodMontadora);
    m_codVeiculo = floatText(b.CodVeiculo);
    // Last, because the calculation reads the fields just stored; earlier it would mix in values
    // of the previous row.
    cdsRelAplicaCalcFields();
}

// m_measures is handed over on each call and lives as long as the form, so what is cached in it
// carries over from row to row.
void TFmRelAplica::cdsRelAplicaCalcFields() {
    m_calc = CalculateApplicationRow(m_fields, m_languageNumber, &m_measures);
}

// The group is keyed by the market's code, but the heading shows the calculated name of the
// current row.
void TFmRelAplica::QRGroup4BeforePrint(Band& band) {
    if (Element* e = band.element(QStringLiteral("QRLabel14")))
        e->text = m_calc.Mercado;
}

// Chooses the piece name and the captions of the first two measures. Kinds 1 and 3 show TH and
// MinTH, kinds 2 and 4 the two diameters; kind 3, for example, gives text 108 with TH and MinTH.
// For any other kind all three stay empty, which also clears what the previous group left. The
// band argument is unused, as the handler serves two bands.
void TFmRelAplica::QRGroup2BeforePrint(Band&) {
    QString name, first, second;
    const QString& kind = m_fields.TipoPeca;
    const QString th = QStringLiteral("TH"), minTh = QStringLiteral("MinTH");
    const QString diameter = QStringLiteral("Ø"), maxDiameter = QStringLiteral("Ø Max");
    if (kind == QLatin1String("1")) {
        name = i18n::GetTranslatedText(31, m_languageNumber);
        first = th;
        second = minTh;
    } else if (kind == QLatin1String("2")) {
        name = i18n::GetTranslatedText(32, m_languageNumber);
        first = diameter;
        second = maxDiameter;
    } else if (kind == QLatin1String("3")) {
        name = i18n::GetTranslatedText(108, m_languageNumber);
        first = th;
        second = minTh;
    } else if (kind == QLatin1String("4")) {
        name = i18n::GetTranslatedText(108, m_languageNumber);
        first = diameter;
        second = maxDiameter;
    }
    // The labels live in the manufacturer header; the piece-type header sets them too.
    m_pieceName->text = name;
    m_firstCaption->text = first;
    m_secondCaption->text = second;
}

// Writes the calculated texts through the stored pointers, which spares a search by name for each
// printed row.
void TFmRelAplica::QRBand2BeforePrint(Band&) {
    // In the order of m_detailLabels: QRLabel18, 20, 21, 22, Med1 to Med8.
    m_detailLabels[0]->text = m_calc.Lbl18;
    m_detailLabels[1]->text = m_calc.ED;
    m_detailLabels[2]->text = m_calc.ET;
    m_detailLabels[3]->text = m_calc.lbl22;
    // The eight measures follow the four labels: Med[0] goes to index 4 (Med1) and Med[7] to index
    // 11 (Med8).
    for (std::size_t i = 0; i < 8; ++i)
        m_detailLabels[4 + i]->text = m_calc.Med[i];
    m_codKavrin->text = m_calc.CodigoKavrin;
}

} // namespace kavrin::reports
