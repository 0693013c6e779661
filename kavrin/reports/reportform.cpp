/*
 * Builds the elements and bands that list reports share and connects their labels to the
 * translated texts. The functions in layout fill in plain Element and Band values, with a
 * caption's text index in its tag. AttachReportLabels then creates a ReportLabel for each label
 * element and has the texts applied, so the bands must be in the report before it is called.
 */
#include "reportform.h"

#include "kavrin/i18n/texts.h"
#include "reportlabel.h"
#include "reportpictures.h"

namespace kavrin::reports {

namespace layout {

namespace {
Element placed(const QString& name, ElementKind kind, double x, double y, double width, double height) {
    Element e;
    e.name = name;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    return e;
}
} // namespace

// The height is fixed at 14 px whatever the font, which counts for a wrapping label when the
// band's growth is computed.
Element label(const QString& name, double x, double y, const QString& text, FontSpec font, int tag,
              double width, Qt::Alignment alignment) {
    Element e = placed(name, ElementKind::Label, x, y, width, 14);
    e.text = text;
    e.tag = tag;
    e.font = std::move(font);
    e.alignment = alignment;
    return e;
}

Element picture(const QString& name, double x, double y, double width, double height, int index) {
    Element e = placed(name, ElementKind::Picture, x, y, width, height);
    e.picture = index;
    return e;
}

Band pageNumberFooter(double x) {
    Band footer;
    footer.name = QStringLiteral("QRBand4");
    footer.kind = BandKind::PageFooter;
    footer.height = 16;
    footer.background = 0xFFFFFFFF;
    Element expression = label(QStringLiteral("QRExpr1"), x, 0, QStringLiteral("PAGENUMBER"),
                               FontSpec{QStringLiteral("Arial"), 10});
    // Changing the kind makes the text an expression evaluated per page, and AttachReportLabels
    // then passes over it.
    expression.kind = ElementKind::Expression;
    footer.add(std::move(expression));
    return footer;
}

void listReportPage(Report& report, int titleText, int languageNumber) {
    // This title is translated at once, whereas the visible one in the band starts empty and
    // carries titleText as its tag for AttachReportLabels.
    report.title = i18n::GetTranslatedText(titleText, languageNumber);
    report.page.topMm = 10;
    report.page.bottomMm = 15;
    report.page.leftMm = 10;
    report.page.rightMm = 10;

    Band title;
    title.name = QStringLiteral("TitleBand");
    title.kind = BandKind::Title;
    title.height = 72;
    title.background = 0xFFFFFFFF;
    title.add(picture(QStringLiteral("Logo"), 1, 1, 146, 62, report.addPicture(logoPicture())));
    title.add(label(QStringLiteral("Title"), 149, 24, QString(),
                    FontSpec{QStringLiteral("Arial"), 12, true, true}, titleText, 566, Qt::AlignHCenter));
    report.addBand(std::move(title));
}

} // namespace layout

void AttachReportLabels(QObject* form, Report& report, int languageNumber) {
    for (Band& band : report.bands()) {
        for (const Element& e : band.elements) {
            // The ReportLabel gets the element's name, not its address, which could change when
            // elements are added.
            if (e.kind == ElementKind::Label)
                new ReportLabel(report, e.name, e.tag, form);
        }
    }
    ApplyReportTexts(form, languageNumber);
}

} // namespace kavrin::reports
