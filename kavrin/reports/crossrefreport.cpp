/*
 * Builds the cross-reference report in two parts: the numbers known for each part code, then the
 * numbers of each competitor with the codes they lead to. DevelopedParts supplies part codes,
 * CrossReferenceLines turns such codes into one flat list of lines, and setLines gives that list
 * to the report as its rows. The bands hold no data of their own: the row callback stores the
 * current row in m_row, and the bands' callbacks take keys and texts from line(). The order of the
 * lines therefore decides where headings and groups begin.
 */
#include "crossrefreport.h"

#include "kavrin/assets/assets.h"
#include "kavrin/data/table.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/searchlogic.h"
#include "reportform.h"
#include "wheeltranslation.h"

#include <algorithm>
#include <map>

namespace kavrin::reports {

namespace {

using layout::label;

constexpr QRgb kLineGrey = 0xFFCECECE;
constexpr QRgb kHeadingGrey = 0xFFD8D8D8;
constexpr QRgb kGroupGrey = 0xFFEDEDED;
const QString kArial = QStringLiteral("Arial");

// Section headings: part one by Kavrin code, part two by competitor.
constexpr int kByCodeHeading = 60;
constexpr int kByCompetitorHeading = 11;
constexpr int kOriginalText = 8;
constexpr int kCompetitorText = 20;

// A competitor's number with the code of a part it belongs to. Ordering by the normalised form
// first keeps spellings that normalise alike together; the other two fields break ties, so exact
// repeats end up side by side for std::unique.
struct CompetitorNumber {
    QString normalised, number, displayCode;
    bool operator<(const CompetitorNumber& o) const {
        return std::tie(normalised, number, displayCode) < std::tie(o.normalised, o.number, o.displayCode);
    }
};

} // namespace

// The filter is set on a local Table, and the result is ascending with each code once, however
// many rows carry it.
std::vector<int> DevelopedParts(std::shared_ptr<const data::TableData> codeTable) {
    data::Table codes;
    codes.loadFromData(std::move(codeTable));
    codes.setFilter("(DESENVOLVIDA = 1 OR DESENVOLVIDA = 6)");
    codes.setFiltered(true);
    std::vector<int> parts;
    const data::FieldRef code = codes.field("CodKavrin");
    for (codes.first(); !codes.eof(); codes.next())
        parts.push_back(int(code.asInteger()));
    // std::unique removes only neighbouring repeats, so the sort has to come first: 5, 3, 5
    // becomes 3, 5.
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
}

// One pass over the parts writes their lines at once and gathers the competitor numbers aside.
// Those are written after the loop, so the second part of the report follows the whole first part.
// The map hands the competitors out in ascending order of name, by plain QString comparison.
std::vector<CrossReferenceLine> CrossReferenceLines(const search::CrossReference& crossReference,
                                                    const std::vector<int>& parts, int languageNumber) {
    const QString originalText = i18n::GetTranslatedText(kOriginalText, languageNumber);
    const QString competitorText = i18n::GetTranslatedText(kCompetitorText, languageNumber);
    std::vector<CrossReferenceLine> lines;
    std::map<QString, std::vector<CompetitorNumber>> byCompetitor;
    for (const int part : parts) {
        const QString displayCode = search::DisplayCode(QString::number(part));
        // Marks where this part's lines begin. Without it, a part whose first number has the same
        // kind and source as the previous part's last line would be merged into that line.
        const std::size_t first = lines.size();
        // The numbers come ordered by kind, source and number: one line per kind and source.
        for (const search::CrossMatch& match : crossReference.NumbersOfPart(part)) {
            if (match.kind == search::CrossKind::Kavrin)
                continue;
            const bool competitor = match.kind == search::CrossKind::Competitor;
            if (competitor)
                byCompetitor[match.source].push_back(
                    {search::NormaliseNumber(match.number), match.number, displayCode});
            const QString kindText = competitor ? competitorText : originalText;
            // Only the last line is compared, which is enough because the numbers of one kind and
            // source arrive together. A1 and A2 from the same source become one line with "A1,
            // A2".
            if (lines.size() > first && lines.back().sourceKind == kindText &&
                lines.back().source == match.source) {
                lines.back().numbers += QStringLiteral(", ") + match.number;
                continue;
            }
            CrossReferenceLine line;
            line.section = displayCode;
            line.sourceKind = kindText;
            line.source = match.source;
            line.numbers = match.number;
            lines.push_back(std::move(line));
        }
        // A part left without any number still gets a line holding just its code, so its group
        // heading appears. The empty source then keeps the detail band from printing.
        if (lines.size() == first) {
            CrossReferenceLine line;
            line.section = displayCode;
            lines.push_back(std::move(line));
        }
    }
    for (auto& [competitor, numbers] : byCompetitor) {
        std::sort(numbers.begin(), numbers.end());
        // A number that leads to two different codes stays as two pairs; only a repeat of both
        // number and code is dropped. The normalised form needs no test, since it is derived from
        // the number.
        numbers.erase(std::unique(numbers.begin(), numbers.end(),
                                  [](const CompetitorNumber& a, const CompetitorNumber& b) {
                                      return a.number == b.number && a.displayCode == b.displayCode;
                                  }),
                      numbers.end());
        // Cuts the pairs into lines of kPairsPerLine; if that were 3, seven pairs would give lines
        // of 3, 3 and 1. The std::min below keeps the short last line within the vector.
        for (std::size_t i = 0; i < numbers.size(); i += kPairsPerLine) {
            CrossReferenceLine line;
            line.kind = CrossReferenceLine::CompetitorNumbers;
            line.section = competitor;
            for (std::size_t j = i; j < std::min(numbers.size(), i + kPairsPerLine); ++j)
                line.pairs.emplace_back(numbers[j].number, numbers[j].displayCode);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Sets up only the layout. The lines come later through setLines, which has to be called before
// the report has rows to show.
CrossReferenceReport::CrossReferenceReport(int languageNumber, QObject* parent)
    : QObject(parent)
    , m_languageNumber(languageNumber) {
    setObjectName(QStringLiteral("FmRelEquivalencias"));
    InstallWheelTranslation();
    assets::initialize();
    buildLayout();
    AttachReportLabels(this, report, m_languageNumber);
}

CrossReferenceReport::~CrossReferenceReport() = default;

// Adds the bands from the outside in: section heading, group heading, detail, page footer. Their
// callbacks capture this and run only when the report is produced, so the object must still exist
// then.
void CrossReferenceReport::buildLayout() {
    Report& r = report;
    layout::listReportPage(r, 61, m_languageNumber);
    const double width = r.page.right() - r.page.left();

    // The heading of each part of the report, when the kind of line changes.
    Band heading;
    heading.name = QStringLiteral("SectionBand");
    heading.kind = BandKind::GroupHeader;
    heading.height = 22;
    heading.background = kHeadingGrey;
    // The kind alone is the key, so this heading appears once for the part lines and once more
    // where the competitor lines begin.
    heading.groupKey = [this] { return QString::number(int(line().kind)); };
    Element headingText =
        label(QStringLiteral("SectionTitle"), 4, 3, QString(), FontSpec{kArial, 11, true}, 0, width - 8);
    headingText.kind = ElementKind::Field;
    heading.add(std::move(headingText));
    heading.beforePrint = [this](Band& band) {
        const int text =
            line().kind == CrossReferenceLine::PartNumbers ? kByCodeHeading : kByCompetitorHeading;
        band.element(QStringLiteral("SectionTitle"))->text = i18n::GetTranslatedText(text, m_languageNumber);
    };
    r.addBand(std::move(heading));

    // The part's code, or the competitor's name, once above its lines.
    Band group;
    group.name = QStringLiteral("GroupBand");
    group.kind = BandKind::GroupHeader;
    group.height = 17;
    group.background = kGroupGrey;
    // The kind is part of the key so that a competitor named like the last part code would still
    // open a group of its own. The tab keeps the two pieces apart.
    group.groupKey = [this]() -> QString {
        return QString::number(int(line().kind)) + QLatin1Char('\t') + line().section;
    };
    Element groupText =
        label(QStringLiteral("GroupTitle"), 4, 1, QString(), FontSpec{kArial, 10, true}, 0, width - 8);
    groupText.kind = ElementKind::Field;
    group.add(std::move(groupText));
    group.beforePrint = [this](Band& band) {
        band.element(QStringLiteral("GroupTitle"))->text = line().section;
    };
    r.addBand(std::move(group));

    Band detail;
    detail.name = QStringLiteral("DetailBand");
    detail.kind = BandKind::Detail;
    detail.height = 15;
    detail.topLine = kLineGrey;
    // The texts are created empty and filled for each line in beforePrint, which finds the
    // elements by these names. Renaming one here means renaming it there too.
    const auto field = [](const QString& name, double x, double w, bool bold = false, bool wrap = false) {
        Element e = label(name, x, 1, QString(), FontSpec{kArial, 8, bold}, 0, w);
        e.kind = ElementKind::Field;
        e.wordWrap = wrap;
        return e;
    };
    // Both kinds of line share this band. These three fields serve the part lines and the pairs
    // below serve the competitor lines; they overlap on the page, which works because the set a
    // line does not use is given empty texts.
    detail.add(field(QStringLiteral("SourceKind"), 14, 110));
    detail.add(field(QStringLiteral("Source"), 128, 140, true, true));
    detail.add(field(QStringLiteral("Numbers"), 272, width - 276, false, true));
    // Each pair gets an equal column. In a column 180 wide the number runs from 14 to 124 and the
    // code from 128 to 176, leaving a gap of 4 after each.
    const double pairWidth = width / kPairsPerLine;
    for (int i = 0; i < kPairsPerLine; ++i) {
        detail.add(field(QStringLiteral("Number%1").arg(i + 1), 14 + i * pairWidth, pairWidth - 70));
        detail.add(field(QStringLiteral("Code%1").arg(i + 1), i * pairWidth + pairWidth - 52, 48, true));
    }
    detail.beforePrint = [this](Band& band) {
        const CrossReferenceLine& l = line();
        // A part without numbers shows its code only.
        band.print = l.kind == CrossReferenceLine::CompetitorNumbers || !l.source.isEmpty();
        band.element(QStringLiteral("SourceKind"))->text = l.sourceKind;
        band.element(QStringLiteral("Source"))->text = l.source;
        band.element(QStringLiteral("Numbers"))->text = l.numbers;
        for (int i = 0; i < kPairsPerLine; ++i) {
            // Positions past the line's last pair are set to empty and not skipped, because the
            // same elements are reused for every line and would keep the texts of an earlier one.
            const bool has = std::size_t(i) < l.pairs.size();
            band.element(QStringLiteral("Number%1").arg(i + 1))->text =
                has ? l.pairs[std::size_t(i)].first : QString();
            band.element(QStringLiteral("Code%1").arg(i + 1))->text =
                has ? l.pairs[std::size_t(i)].second : QString();
        }
    };
    r.addBand(std::move(detail));

    r.addBand(layout::pageNumberFooter(340));
}

// Replaces any earlier lines. The vector is stored before the rows are announced, because the row
// callback passes on nothing but an index into it. An empty vector gives a report with zero rows.
void CrossReferenceReport::setLines(std::vector<CrossReferenceLine> lines) {
    m_lines = std::move(lines);
    report.setRows(int(m_lines.size()), [this](int row) { m_row = row; });
}

} // namespace kavrin::reports
