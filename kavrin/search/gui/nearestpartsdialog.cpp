/*
 * Shows a list of nearest parts in a table and hands the code of a chosen row to the callback
 * given at construction. setRows() rebuilds the table and, beside it, m_codes, which holds the
 * product code for each table row. A double click and the Enter keys both end in openRow(), which
 * turns the row number back into a code through m_codes. The two must therefore keep the same
 * order.
 */
#include "nearestpartsdialog.h"

#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"
#include "ui_nearestpartsdialog.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kavrin::search {

namespace {
constexpr int kCloseText = 19; // "Return"
} // namespace

NearestPartsDialog::NearestPartsDialog(int languageNumber, std::function<void(const QString&)> openSheet,
                                       QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::NearestPartsDialog>())
    , m_languageNumber(languageNumber)
    , m_openSheet(std::move(openSheet)) {
    ui->setupUi(this);
    setWindowTitle(i18n::GetTranslatedText(i18n::kNearestPartsText, languageNumber));
    ui->closeButton->setText(i18n::GetTranslatedText(kCloseText, languageNumber));
    ui->partsTable->verticalHeader()->hide();
    ui->partsTable->verticalHeader()->setDefaultSectionSize(ui->partsTable->fontMetrics().height() + 6);
    ui->partsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    i18n::ApplyFormTexts(this, languageNumber);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->partsTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    // Key presses reach the table before the dialog, so Enter has to be caught on the table
    // itself; see eventFilter().
    ui->partsTable->installEventFilter(this);
}

NearestPartsDialog::~NearestPartsDialog() = default;

void NearestPartsDialog::setRows(const QStringList& header, const std::vector<NearestRow>& rows,
                                 bool noteNothingFound) {
    ui->noteLabel->setVisible(noteNothingFound);
    QTableWidget* table = ui->partsTable;
    // clear() drops the header labels as well as the cells. The column count has to come before
    // the new labels, since labels are only applied to columns that exist.
    table->clear();
    table->setColumnCount(int(header.size()));
    table->setHorizontalHeaderLabels(header);
    table->setRowCount(int(rows.size()));
    m_codes.clear();
    for (int r = 0; r < int(rows.size()); ++r) {
        const NearestRow& row = rows[std::size_t(r)];
        // Index r in m_codes is table row r. Sorting or hiding entries in only one of the two
        // would open the wrong part.
        m_codes.push_back(row.productCode);
        for (int c = 0; c < row.cells.size(); ++c) {
            auto* item = new QTableWidgetItem(row.cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    if (!rows.empty())
        table->selectRow(0);
}

void NearestPartsDialog::openRow(int row) {
    // An empty table has current row -1, and a row may also lie past the end; both are ignored, as
    // is a dialog made without a callback.
    if (row < 0 || row >= int(m_codes.size()) || !m_openSheet)
        return;
    m_openSheet(QString::number(m_codes[std::size_t(row)]));
}

bool NearestPartsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->partsTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the keypad one. Returning true ends the event
        // here, so it cannot also trigger a default button of the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openRow(ui->partsTable->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kavrin::search
