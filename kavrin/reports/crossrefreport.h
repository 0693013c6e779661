#pragma once

#include "report.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace kavrin::data {
struct TableData;
}
namespace kavrin::search {
class CrossReference;
}

// The cross-reference report: first by Kavrin code (each part with its original numbers by
// vehicle maker and its competitors' numbers by competitor), then by competitor (each competitor
// the cross reference may name, with its numbers in normalised order, each beside its Kavrin
// code). Which numbers appear is the cross reference's decision alone.
namespace kavrin::reports {

struct CrossReferenceLine {
    enum Kind {
        PartNumbers,      // part one: one source's numbers of a part (or none: a part without numbers)
        CompetitorNumbers // part two: up to kPairsPerLine numbers of one competitor with their codes
    };
    Kind kind = PartNumbers;
    QString section;    // the group of the line: the display code, or the competitor's name
    QString sourceKind; // part one: "Número Original" or "Outros Fabricantes"
    QString source;     // part one: the maker or the competitor
    QString numbers;    // part one: the numbers joined by ", "
    std::vector<std::pair<QString, QString>> pairs; // part two: number and display code
};

inline constexpr int kPairsPerLine = 4;

// The developed parts of the code table (Desenvolvida 1 or 6), by stored code ascending, once each.
std::vector<int> DevelopedParts(std::shared_ptr<const data::TableData> codeTable);

// The lines of both parts for the given parts, texts in the language of the language number.
std::vector<CrossReferenceLine> CrossReferenceLines(const search::CrossReference& crossReference,
                                                    const std::vector<int>& parts, int languageNumber);

class CrossReferenceReport : public QObject {
    Q_OBJECT
public:
    // Builds the layout and puts the texts of the language on its labels and the logo.
    explicit CrossReferenceReport(int languageNumber, QObject* parent = nullptr);
    ~CrossReferenceReport() override;

    Report report;

    void setLines(std::vector<CrossReferenceLine> lines);
    const std::vector<CrossReferenceLine>& lines() const { return m_lines; }

private:
    void buildLayout();
    const CrossReferenceLine& line() const { return m_lines[std::size_t(m_row)]; }

    int m_languageNumber;
    std::vector<CrossReferenceLine> m_lines;
    int m_row = 0;
};

} // namespace kavrin::reports
