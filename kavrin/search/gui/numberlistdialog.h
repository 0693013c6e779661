#pragma once

#include "kavrin/search/numberlist.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class NumberListDialog;
} // namespace Ui

namespace kavrin::search {

class CrossReference;

// The list window of the number mode: a list of numbers pasted on the left, the cross-reference
// table of all of them on the right (refreshed as the list changes), with copy and save as CSV.
// The rows, the CSV and the clipboard text come from numberlist.h.
class NumberListDialog : public QDialog {
    Q_OBJECT

public:
    NumberListDialog(std::shared_ptr<const CrossReference> crossReference, int languageNumber,
                     QWidget* parent = nullptr);
    ~NumberListDialog() override;

    const std::vector<NumberListRow>& rows() const { return m_rows; }

    // Asks where to save the CSV; the empty text cancels. A file dialog unless replaced (tests).
    void setAskFileName(std::function<QString()> ask) { m_askFileName = std::move(ask); }

    void refresh();
    void copyToClipboard();
    // Writes the CSV to a file the user names, whole or not at all; says so when it cannot.
    void saveAsCsv();

private:
    std::unique_ptr<Ui::NumberListDialog> ui;
    std::shared_ptr<const CrossReference> m_crossReference;
    int m_languageNumber;
    std::vector<NumberListRow> m_rows;
    std::function<QString()> m_askFileName;
};

} // namespace kavrin::search
