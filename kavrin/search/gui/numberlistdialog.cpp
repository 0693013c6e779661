/*
 * Turns free text holding a list of numbers into a cross-reference table that can be copied or
 * saved as CSV. Each edit of the text runs refresh(), which parses the list, converts it into
 * m_rows and redraws the table, the count and the button states from that. The copy and save
 * actions work from m_rows and not from the table, so they give what the last refresh() stored.
 * The dialog shares ownership of the cross reference, which must not be null.
 */
#include "numberlistdialog.h"

#include "common/gui/clipboardhold.h"
#include "common/gui/usermessages.h"
#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/crossref.h"
#include "ui_numberlistdialog.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSaveFile>
#include <algorithm>

namespace kavrin::search {

using i18n::GetTranslatedText;

namespace {
constexpr int kTitleText = 61; // "Cross Reference Report"
constexpr int kCloseText = 19; // "Return"
const QString kMessageCaption = QStringLiteral("Kavrin");
} // namespace

NumberListDialog::NumberListDialog(std::shared_ptr<const CrossReference> crossReference, int languageNumber,
                                   QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::NumberListDialog>())
    , m_crossReference(std::move(crossReference))
    , m_languageNumber(languageNumber) {
    ui->setupUi(this);
    setWindowTitle(GetTranslatedText(kTitleText, languageNumber));
    ui->copyButton->setText(GetTranslatedText(i18n::kCopyText, languageNumber));
    ui->saveButton->setText(GetTranslatedText(i18n::kSaveCsvText, languageNumber));
    ui->closeButton->setText(GetTranslatedText(kCloseText, languageNumber));
    ui->resultsTable->setColumnCount(kNumberListColumns);
    ui->resultsTable->setHorizontalHeaderLabels(NumberListHeader(languageNumber));
    ui->resultsTable->horizontalHeader()->setStretchLastSection(true);
    ui->resultsTable->verticalHeader()->hide();
    ui->resultsTable->verticalHeader()->setDefaultSectionSize(ui->resultsTable->fontMetrics().height() + 6);
    i18n::ApplyFormTexts(this, languageNumber);

    // The catalogue empties the clipboard while it runs; this window needs it for paste and copy.
    auto* hold = new ClipboardHold(this);
    Q_UNUSED(hold);

    // The default way to ask for a file name; setAskFileName() can replace it later. A cancelled
    // file dialog gives an empty path, which saveAsCsv() takes as a cancel.
    m_askFileName = [this] {
        return QFileDialog::getSaveFileName(this, GetTranslatedText(i18n::kSaveCsvText, m_languageNumber),
                                            QString(), QStringLiteral("CSV (*.csv)"));
    };
    connect(ui->numbersEdit, &QPlainTextEdit::textChanged, this, &NumberListDialog::refresh);
    connect(ui->copyButton, &QPushButton::clicked, this, &NumberListDialog::copyToClipboard);
    connect(ui->saveButton, &QPushButton::clicked, this, &NumberListDialog::saveAsCsv);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The signal only fires on later edits, so the first count and button states are set here,
    // after the table has its columns.
    refresh();
}

NumberListDialog::~NumberListDialog() = default;

void NumberListDialog::refresh() {
    const QStringList inputs = ParseNumberList(ui->numbersEdit->toPlainText());
    // The whole list is converted again on every edit and the old rows are replaced, so references
    // into rows() do not outlive a refresh.
    m_rows = ConvertNumberList(*m_crossReference, inputs);
    QTableWidget* table = ui->resultsTable;
    // Painting is off while the cells are replaced, so a long list is drawn once at the end and
    // not cell by cell.
    table->setUpdatesEnabled(false);
    // Unlike clear(), this keeps the header labels, which are set only once in the constructor.
    table->clearContents();
    table->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const QStringList cells = NumberListCells(m_rows[std::size_t(r)], m_languageNumber);
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
    // An input without a match has exactly one row, without a kind.
    const auto missing =
        std::count_if(m_rows.begin(), m_rows.end(), [](const NumberListRow& row) { return !row.kind; });
    // Matched inputs over all inputs. Inputs are counted rather than rows, because one input can
    // give several rows: with 5 inputs, 2 of them without a match, this shows "3 / 5" however many
    // rows the other 3 take.
    ui->countLabel->setText(QStringLiteral("%1 / %2").arg(inputs.size() - missing).arg(inputs.size()));
    ui->copyButton->setEnabled(!m_rows.empty());
    ui->saveButton->setEnabled(!m_rows.empty());
}

void NumberListDialog::copyToClipboard() {
    // Uses the rows of the last refresh() and puts them on the clipboard as tab-separated text in
    // the dialog's language.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(NumberListTabText(m_rows, m_languageNumber));
}

void NumberListDialog::saveAsCsv() {
    // An empty callback counts as a cancel, just like an empty path.
    const QString path = m_askFileName ? m_askFileName() : QString();
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it: a failure or a kill leaves the old file.
    QSaveFile file(path);
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding and read accented letters correctly.
    const QByteArray bytes =
        QByteArrayLiteral("\xEF\xBB\xBF") + NumberListCsv(m_rows, m_languageNumber).toUtf8();
    // The order matters: commit() is reached only when the file opened and every byte was
    // accepted. If an earlier step fails, the uncommitted file is discarded when it goes out of
    // scope and the target stays untouched. The message adds the file's own error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        UserMessages::instance().warning(kMessageCaption,
                                         GetTranslatedText(i18n::kSaveFailedText, m_languageNumber) +
                                             QLatin1Char('\n') + file.errorString());
    }
}

} // namespace kavrin::search
