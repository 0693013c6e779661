#pragma once

#include "crossref.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A pasted list of numbers turned into the cross-reference table: the logic of the list window,
// without widgets.
namespace kavrin::search {

// The numbers of a pasted text: one per line, or separated by commas or semicolons (as orders
// arrive by e-mail); each trimmed of blanks, empty ones skipped, order and repeats kept.
QStringList ParseNumberList(QStringView text);

// One row of the table: an input with one of its matches, or with none.
struct NumberListRow {
    QString input;
    std::optional<CrossKind> kind; // none: the input matched nothing
    QString source;
    QString code; // display code
};

// Every input in order, each with its matches in the cross reference's order, or one row without
// a match.
std::vector<NumberListRow> ConvertNumberList(const CrossReference& crossReference, const QStringList& inputs);

// The table's columns as the window shows them: number entered, kind, brand, Kavrin code.
inline constexpr int kNumberListColumns = 4;
QStringList NumberListHeader(int languageNumber);
// A row's cells: the kind in words of the language, "Not found" for an input without a match.
QStringList NumberListCells(const NumberListRow& row, int languageNumber);

// The table as CSV (header first, commas, CRLF line ends, fields quoted where needed). A cell
// that a spreadsheet would take for a formula (=, +, -, @ first) gets a leading apostrophe: a
// pasted list comes from outside and must not turn into a formula when the file is opened.
QString NumberListCsv(const std::vector<NumberListRow>& rows, int languageNumber);
// The table for the clipboard: tab-separated lines, header first.
QString NumberListTabText(const std::vector<NumberListRow>& rows, int languageNumber);

} // namespace kavrin::search
