/*
 * Gives each report label a QObject whose caption reads and writes the text of the report element
 * with the same name. The element is looked up on each call, so the report itself holds the text.
 */
#include "reportlabel.h"

#include "kavrin/i18n/texts.h"
#include "report.h"

#include <QVariant>

namespace kavrin::reports {

// Stores a reference, so the report must outlive the label.
ReportLabel::ReportLabel(Report& report, const QString& elementName, int tag, QObject* parent)
    : QObject(parent)
    , m_report(report) {
    setObjectName(elementName);
    setProperty("tag", tag);
}

QString ReportLabel::caption() const {
    const Element* element = m_report.element(objectName());
    return element ? element->text : QString();
}

void ReportLabel::setCaption(const QString& text) {
    if (Element* element = m_report.element(objectName()))
        element->text = text;
}

void ApplyReportTexts(QObject* form, int languageNumber) {
    if (!form)
        return;
    for (ReportLabel* label : form->findChildren<ReportLabel*>()) {
        const int tag = label->property("tag").toInt();
        // Tag 0 means untranslated: the designed text stays.
        if (tag != 0)
            label->setCaption(i18n::GetTranslatedText(tag, languageNumber));
    }
}

} // namespace kavrin::reports
