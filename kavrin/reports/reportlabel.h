#pragma once

#include <QObject>
#include <QString>

namespace kavrin::reports {

class Report;

// A report label as a child object of its report form, so that the form walk of the text
// tables (ApplyFormTexts) puts the text of the label's tag into its caption. The caption is the
// text of the report element of the same name.
class ReportLabel : public QObject {
    Q_OBJECT
    Q_CLASSINFO("KavrinReportLabel", "caption")
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    ReportLabel(Report& report, const QString& elementName, int tag, QObject* parent);

    QString caption() const;
    void setCaption(const QString& text);

private:
    Report& m_report;
};

// What ApplyFormTexts does for report labels, without the widget library: every ReportLabel
// child of the form with a non-zero tag gets the text of that index (empty when the table has
// none).
void ApplyReportTexts(QObject* form, int languageNumber);

} // namespace kavrin::reports
