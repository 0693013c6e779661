#pragma once

#include "report.h"

class QObject;

namespace kavrin::reports {

// The building blocks the report forms share in their layouts.
namespace layout {

// A label 14 pixels high.
Element label(const QString& name, double x, double y, const QString& text, FontSpec font, int tag = 0,
              double width = 200, Qt::Alignment alignment = Qt::AlignLeft);

Element picture(const QString& name, double x, double y, double width, double height, int index);

// The page footer QRBand4 with the page expression QRExpr1 at x, which the report run completes
// with the total.
Band pageNumberFooter(double x);

// The page and title band of the list reports (product range, cross reference): 10 mm margins with
// 15 mm at the bottom, the logo, and the text of titleText centred beside it.
void listReportPage(Report& report, int titleText, int languageNumber);

} // namespace layout

// The part of FormCreate after the layout: every label of the report becomes a ReportLabel child
// of the form, and the tagged ones get the texts of the language.
void AttachReportLabels(QObject* form, Report& report, int languageNumber);

} // namespace kavrin::reports
