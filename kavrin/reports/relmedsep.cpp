#include "relmedsep.h"

#include "kavrin/data/measureformat.h"
#include "kavrin/search/searchlogic.h"
#include "reportlabel.h"
#include "reportpictures.h"
#include "wheeltranslation.h"

namespace kavrin::reports {

namespace {

const QString kArial = QStringLiteral("Arial");

Element label(const QString& name, double x, double y, const QString& text, FontSpec font, int tag = 0,
              double width = 200, Qt::Alignment alignment = Qt::AlignLeft) {
    Element e;
    e.name = name;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = 14;
    e.text = text;
    e.tag = tag;
    e.font = std::move(font);
    e.alignment = alignment;
    return e;
}

Element picture(const QString& name, double x, double y, QSize size, int index) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Picture;
    e.x = x;
    e.y = y;
    e.width = size.width();
    e.height = size.height();
    e.picture = index;
    return e;
}

const char* const kDrumLegend[] = {"QRLabel31", "QRLabel32", "QRLabel39", "QRLabel52", "QRLabel53"};
const char* const kDiscLegend[] = {"QRLabel30", "QRLabel40", "QRLabel33", "QRLabel41", "QRLabel34"};

} // namespace

struct TFmRelMedSep::Bound {
    data::FieldRef CodKavrin, TipoPeca, TH, THMin, Diam, DiamMax;
};

TFmRelMedSep::TFmRelMedSep(int languageNumber, data::Table& measures, QObject* parent)
    : QObject(parent)
    , cdsRelMedida_RelMedSep(measures)
    , m_languageNumber(languageNumber) {
    setObjectName(QStringLiteral("FmRelMedSep"));
    InstallWheelTranslation();
    assets::initialize();
    buildLayout();
    for (Band& band : qrMedSep.bands()) {
        for (const Element& e : band.elements) {
            if (e.kind == ElementKind::Label)
                new ReportLabel(qrMedSep, e.name, e.tag, this);
        }
    }
    ApplyReportTexts(this, m_languageNumber);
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
    r.columnHeaderEveryColumn = true;

    Band title;
    title.name = QStringLiteral("QRBand1");
    title.kind = BandKind::Title;
    title.height = 243;
    title.background = 0xFFFFFFFF;
    title.fullWidth = true;
    title.beforePrint = [this](Band& band) { QRBand1BeforePrint(band); };
    title.add(picture(QStringLiteral("QRImage1"), 1, 1, QSize(146, 62), r.addPicture(logoPicture())));
    title.add(label(QStringLiteral("QRLabel3"), 149, 0, QString(), {kArial, 12, true, true}, 95, 566,
                    Qt::AlignHCenter));
    const FontSpec legend{kArial, 8};
    const FontSpec letter{kArial, 8, true};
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
    using assets::ReportDrawing;
    const struct {
        const char* name;
        double x;
        ReportDrawing drawing;
    } drawings[] = {{kDiscHubDrawing, 12, ReportDrawing::DiscHub},
                    {kDiscNoHubDrawing, 380, ReportDrawing::DiscNoHub},
                    {kDrumHubDrawing, 380, ReportDrawing::DrumHub},
                    {kDrumNoHubDrawing, 12, ReportDrawing::DrumNoHub}};
    for (const auto& d : drawings)
        title.add(picture(QLatin1String(d.name), d.x, 93, assets::reportDrawingSize(d.drawing),
                          r.addPicture(reportDrawingPicture(d.drawing))));
    r.addBand(std::move(title));

    Band header;
    header.name = QStringLiteral("QRBand3");
    header.kind = BandKind::ColumnHeader;
    header.height = 17;
    header.background = 0xFFD8D8D8;
    header.beforePrint = [this](Band& band) { QRBand3BeforePrint(band); };
    const FontSpec caption{kArial, 10, true};
    header.add(label(QStringLiteral("QRLabel1"), 0, 0, QString(), caption, 82, 52, Qt::AlignHCenter));
    header.add(label(QStringLiteral("QRLabel5"), 63, 0, QStringLiteral("TH"), caption, 0, 40));
    header.add(label(QStringLiteral("QRLabel6"), 94, 0, QStringLiteral("TH Min"), caption, 0, 46));
    r.addBand(std::move(header));

    Band detail;
    detail.name = QStringLiteral("QRBand2");
    detail.kind = BandKind::Detail;
    detail.height = 15;
    detail.background = 0xFFFFFFFF;
    detail.beforePrint = [this](Band& band) { QRBand2BeforePrint(band); };
    Element bar;
    bar.name = QStringLiteral("QRShape8");
    bar.kind = ElementKind::Shape;
    bar.y = 12;
    bar.width = 139;
    bar.height = 3;
    bar.color = 0xFFCECECE;
    detail.add(std::move(bar));
    const FontSpec small{kArial, 8};
    for (Element e : {label(QStringLiteral("CodKavrin"), 4, 0, QString(), small, 0, 52),
                      label(QStringLiteral("Med1"), 60, 0, QString(), small, 0, 30, Qt::AlignHCenter),
                      label(QStringLiteral("Med2"), 102, 0, QString(), small, 0, 30, Qt::AlignHCenter)}) {
        e.kind = ElementKind::Field; // set by QRBand2BeforePrint
        detail.add(std::move(e));
    }
    r.addBand(std::move(detail));

    Band footer;
    footer.name = QStringLiteral("QRBand4");
    footer.kind = BandKind::PageFooter;
    footer.height = 16;
    Element expression = label(QStringLiteral("QRExpr1"), 320, 0, QStringLiteral("PAGENUMBER"), {kArial, 10});
    expression.kind = ElementKind::Expression;
    footer.add(std::move(expression));
    r.addBand(std::move(footer));
}

void TFmRelMedSep::bindRows() {
    data::Table& t = cdsRelMedida_RelMedSep;
    m_bound = std::make_unique<Bound>(Bound{t.field("CodKavrin"), t.field("TipoPeca"), t.field("TH"),
                                            t.field("THMin"), t.field("Diam"), t.field("DiamMax")});
    qrMedSep.setRows(t.count(), [this](int row) {
        if (row == 0)
            cdsRelMedida_RelMedSep.first();
        else if (row != cdsRelMedida_RelMedSep.position())
            cdsRelMedida_RelMedSep.moveTo(row);
        readRow();
    });
}

void TFmRelMedSep::readRow() {
    const Bound& b = *m_bound;
    const auto text = [](const data::FieldRef& f) { return QString::fromStdString(f.asText()); };
    m_tipoPeca = text(b.TipoPeca);
    m_codKavrin = text(b.CodKavrin);
    m_th = text(b.TH);
    m_thMin = text(b.THMin);
    m_diam = text(b.Diam);
    m_diamMax = text(b.DiamMax);
}

QString TFmRelMedSep::MeasureText(const QString& fieldText) {
    if (fieldText.isEmpty() || fieldText == QLatin1String("0"))
        return QStringLiteral("-");
    return QString::fromStdString(data::FormatMeasure(fieldText.toStdString()));
}

void TFmRelMedSep::QRBand1BeforePrint(Band& band) {
    if (m_tipoPeca == QLatin1String("1") || m_tipoPeca == QLatin1String("3")) {
        for (const char* name : kDrumLegend)
            band.element(QLatin1String(name))->x = 1500;
    } else {
        for (const char* name : kDiscLegend)
            band.element(QLatin1String(name))->color = 0xFFFFFFFF;
    }
}

void TFmRelMedSep::QRBand3BeforePrint(Band& band) {
    const bool drum = m_tipoPeca == QLatin1String("2");
    band.element(QStringLiteral("QRLabel5"))->text = drum ? QStringLiteral("Ø") : QStringLiteral("TH");
    band.element(QStringLiteral("QRLabel6"))->text =
        drum ? QStringLiteral("Ø Max") : QStringLiteral("TH Min");
}

void TFmRelMedSep::QRBand2BeforePrint(Band& band) {
    band.element(QStringLiteral("CodKavrin"))->text = search::DisplayCode(m_codKavrin);
    const bool disc = m_tipoPeca == QLatin1String("1") || m_tipoPeca == QLatin1String("3");
    band.element(QStringLiteral("Med1"))->text = MeasureText(disc ? m_th : m_diam);
    band.element(QStringLiteral("Med2"))->text = MeasureText(disc ? m_thMin : m_diamMax);
}

} // namespace kavrin::reports
