#pragma once

#include "kavrin/search/nearestlist.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class NearestPartsDialog;
} // namespace Ui

namespace kavrin::search {

// The nearest parts by measures: code, deviation and main measures, one part a row, best first.
// A double click or Enter on a row opens that part's technical sheet.
class NearestPartsDialog : public QDialog {
    Q_OBJECT

public:
    // openSheet receives the product code as decimal text.
    NearestPartsDialog(int languageNumber, std::function<void(const QString&)> openSheet,
                       QWidget* parent = nullptr);
    ~NearestPartsDialog() override;

    // Shows the rows; noteNothingFound: the dimension search itself found nothing, which the
    // note above the list says.
    void setRows(const QStringList& header, const std::vector<NearestRow>& rows, bool noteNothingFound);

    void openRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::NearestPartsDialog> ui;
    int m_languageNumber;
    std::function<void(const QString&)> m_openSheet;
    std::vector<int> m_codes;
};

} // namespace kavrin::search
