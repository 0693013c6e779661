/*
 * The preview window: it shows one page of a display list at a time and prints, saves or replaces
 * the list. The window owns the list, and the page view works on a pointer to it, so a change of
 * list must be followed by setList, zoom and page display. Page moves go through showPage, which
 * clamps the index and refreshes the status bar, and zoom changes go through applyZoom. Pages
 * count from 1 for the user and from 0 in the view and the list. Dialogs are called through
 * function members set in the constructor.
 */
#include "fmpreview.h"

#include "kavrin/reports/displaypainter.h"
#include "kavrin/reports/pdfexport.h"
#include "kavrin/reports/qrpformat.h"
#include "pageview.h"
#include "progressdialog.h"
#include "ui_fmpreview.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace kavrin::reports {

namespace {
constexpr int kPageMargin = 10; // around the page in the fit modes
// In pixels: the scroll bar's single step, by which handleKey moves for the Up and Down keys.
constexpr int kScrollStep = 40;
const char kReportFilter[] = "Report files (*.qrp)";
const char kPdfFilter[] = "PDF files (*.pdf)";
} // namespace

TFmPreview::TFmPreview(DisplayList list, const PreviewOptions& options, const PrinterSettings& printer,
                       QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmPreview>())
    , m_list(std::move(list))
    , m_zoomMode(options.zoom)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmPreview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    if (options.maximized)
        setWindowState(Qt::WindowMaximized);

    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    ui->statusBar->addWidget(m_zoomLabel);
    ui->statusBar->addWidget(m_pageLabel);
    ui->statusBar->addWidget(m_titleLabel, 1);

    m_printer->setPageSize(QPageSize(QPageSize::A4));
    // Puts the painter's origin at the corner of the paper instead of the printable area, matching
    // item positions, which are measured from the page corner.
    m_printer->setFullPage(true);
    m_printer->setCopyCount(printer.copies);
    if (!printer.allPages) {
        m_printer->setPrintRange(QPrinter::PageRange);
        m_printer->setFromTo(printer.fromPage, printer.toPage);
    }

    // An empty result means the dialog was cancelled, which goToPage tells apart from an accepted
    // but empty text.
    askText = [this](const QString& title, const QString& label,
                     const QString& value) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, label, QLineEdit::Normal, value, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    printerDialog = [this](QPrinter& p) {
        QPrintDialog dialog(&p, this);
        // The upper limit is at least 1, so a report without pages still gives the dialog a valid
        // range.
        dialog.setMinMax(1, std::max(pageCount(), 1));
        return dialog.exec() == QDialog::Accepted;
    };
    // Saving offers both formats and reports the chosen filter, which saveReport needs when the
    // name has no extension. Loading offers report files only and leaves selectedFilter untouched.
    chooseFile = [this](bool save, QString* selectedFilter) {
        const QString filters =
            QLatin1String(kReportFilter) + QLatin1String(";;") + QLatin1String(kPdfFilter);
        return save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save report"), QString(), filters,
                                                   selectedFilter)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("Load report"), QString(),
                                                   QLatin1String(kReportFilter));
    };
    showError = [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Report Preview"), message);
    };

    connect(ui->tbFitPage, &QToolButton::clicked, this, &TFmPreview::zoomToFit);
    connect(ui->tbFitWidth, &QToolButton::clicked, this, &TFmPreview::zoomToWidth);
    connect(ui->tb100, &QToolButton::clicked, this, &TFmPreview::zoom100);
    connect(ui->tbFirst, &QToolButton::clicked, this, &TFmPreview::firstPage);
    connect(ui->tbPrior, &QToolButton::clicked, this, &TFmPreview::priorPage);
    connect(ui->tbNext, &QToolButton::clicked, this, &TFmPreview::nextPage);
    connect(ui->tbLast, &QToolButton::clicked, this, &TFmPreview::lastPage);
    connect(ui->tbGoTo, &QToolButton::clicked, this, &TFmPreview::goToPage);
    connect(ui->tbPrinterSetup, &QToolButton::clicked, this, &TFmPreview::printerSetup);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFmPreview::print);
    connect(ui->tbSave, &QToolButton::clicked, this, &TFmPreview::saveReport);
    connect(ui->tbLoad, &QToolButton::clicked, this, &TFmPreview::loadReport);
    connect(ui->tbClose, &QToolButton::clicked, this, &QDialog::reject);

    // Keys go to the widget with the focus, so the scroll area, its viewport and the page view are
    // all watched. The filter sees a key before the scroll area can use it for its own scrolling.
    ui->scrollArea->installEventFilter(this);
    ui->scrollArea->viewport()->installEventFilter(this);
    ui->pageView->installEventFilter(this);
    ui->scrollArea->verticalScrollBar()->setSingleStep(kScrollStep);

    // The view needs the list before it can be given a zoom and a page.
    ui->pageView->setList(&m_list);
    updateCaption();
    applyZoom();
    showPage(0);
}

TFmPreview::~TFmPreview() = default;

PageView* TFmPreview::pageView() const {
    return ui->pageView;
}

QScrollBar* TFmPreview::verticalScrollBar() const {
    return ui->scrollArea->verticalScrollBar();
}

int TFmPreview::currentPage() const {
    return ui->pageView->page() + 1;
}

int TFmPreview::pageCount() const {
    return m_list.pageCount();
}

int TFmPreview::zoomPercent() const {
    return qRound(ui->pageView->zoom() * 100);
}

QString TFmPreview::pagePrompt(int count) {
    return QStringLiteral("Select a page from 1 to %1").arg(count);
}

void TFmPreview::updateCaption() {
    setWindowTitle(m_list.title.isEmpty() ? QStringLiteral("Report Preview")
                                          : QStringLiteral("Report Preview : ") + m_list.title);
}

// The checked buttons are set from m_zoomMode, so they show the mode in force however it was
// chosen.
void TFmPreview::updateStatus() {
    m_zoomLabel->setText(QStringLiteral("%1%").arg(zoomPercent()));
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCount()));
    m_titleLabel->setText(m_list.title);
    ui->tbFitPage->setChecked(m_zoomMode == ZoomMode::FitPage);
    ui->tbFitWidth->setChecked(m_zoomMode == ZoomMode::FitWidth);
    ui->tb100->setChecked(m_zoomMode == ZoomMode::Percent100);
}

// Fits the page into the viewport less a margin on both sides. With a viewport of 1000 x 800 and a
// page of 794 x 1123, the room is 980 x 780: fit width gives 980 / 794, about 1.23, and fit page
// takes the smaller 780 / 1123, about 0.69. The floor of 50 pixels keeps the zoom positive while
// the window is tiny or not yet laid out.
void TFmPreview::applyZoom() {
    const QSize room = ui->scrollArea->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
    const QSizeF page = m_list.pageSize;
    double zoom = 1;
    if (m_zoomMode == ZoomMode::FitWidth)
        zoom = std::max(room.width(), 50) / page.width();
    else if (m_zoomMode == ZoomMode::FitPage)
        zoom =
            std::min(std::max(room.width(), 50) / page.width(), std::max(room.height(), 50) / page.height());
    ui->pageView->setZoom(zoom);
    updateStatus();
}

void TFmPreview::zoomToFit() {
    m_zoomMode = ZoomMode::FitPage;
    applyZoom();
}

void TFmPreview::zoomToWidth() {
    m_zoomMode = ZoomMode::FitWidth;
    applyZoom();
}

void TFmPreview::zoom100() {
    m_zoomMode = ZoomMode::Percent100;
    applyZoom();
}

// Takes a 0-based index and accepts values outside the report: -1 shows the first page, and an
// index past the end the last. An empty list is handled apart because std::clamp must not get an
// upper bound below its lower one. The new page starts at its top unless atBottom is set.
void TFmPreview::showPage(int index, bool atBottom) {
    if (pageCount() == 0)
        index = 0;
    else
        index = std::clamp(index, 0, pageCount() - 1);
    ui->pageView->setPage(index);
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    bar->setValue(atBottom ? bar->maximum() : bar->minimum());
    updateStatus();
}

void TFmPreview::firstPage() {
    showPage(0);
}

void TFmPreview::priorPage() {
    // currentPage() counts from 1, so the previous index is two less: on page 5 this asks for
    // index 3, which is page 4. On page 1 it asks for -1 and stays there.
    showPage(currentPage() - 2);
}

void TFmPreview::nextPage() {
    // The 1-based number of this page is the 0-based index of the next one.
    showPage(currentPage());
}

void TFmPreview::lastPage() {
    showPage(pageCount() - 1);
}

void TFmPreview::goToPage() {
    const std::optional<QString> answer =
        askText(pagePrompt(pageCount()), QStringLiteral("Enter page number"), QString::number(currentPage()));
    if (!answer)
        return;
    bool ok = false;
    // Spaces around the number are allowed: " 7 " shows index 6.
    const int page = answer->trimmed().toInt(&ok);
    // No number, or one outside the report, goes to page 1.
    showPage(ok && page >= 1 && page <= pageCount() ? page - 1 : 0);
}

void TFmPreview::printerSetup() {
    // The dialog works on m_printer itself, from which print() later reads the page range, so its
    // answer is not used here.
    printerDialog(*m_printer);
}

void TFmPreview::print() {
    if (pageCount() == 0)
        return;
    // All pages unless the printer holds a page range, which is then fitted to the report. In a
    // report of 10 pages, 8 to 20 becomes 8 to 10, and 5 to 3 becomes 5 to 5, since the end is
    // clamped to no less than the start. An end of 0 means the last page.
    int from = 1, to = pageCount();
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        from = std::clamp(m_printer->fromPage(), 1, pageCount());
        to = std::clamp(m_printer->toPage() > 0 ? m_printer->toPage() : pageCount(), from, pageCount());
    }
    // Set before the painter begins, since the setup dialog has had access to the same printer
    // since the constructor.
    m_printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        showError(QStringLiteral("The printer could not be started."));
        return;
    }
    PagePainter pages(m_list);
    ProgressDialog progress(this, QStringLiteral("Printing page %1 of %2"));
    // The scale maps page pixels at 96 per inch to printer dots: 1200 dpi gives 12.5. The range
    // changes here from 1-based to 0-based.
    if (!PaintPages(pages, painter, *m_printer, m_printer->resolution() / 96.0, from - 1, to - 1,
                    &progress.progress())) {
        // Nothing reaches the printer of a cancelled print.
        m_printer->abort();
        return;
    }
    painter.end();
}

void TFmPreview::saveReport() {
    QString filter;
    QString path = chooseFile(true, &filter);
    if (path.isEmpty())
        return;
    // An extension typed by the user wins over the filter: "a.qrp" under the PDF filter is saved
    // as a report, and "a.pdf" under the report filter as PDF. The filter decides only for other
    // names, so "a" under the PDF filter becomes "a.pdf".
    const bool pdf =
        path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
        (filter == QLatin1String(kPdfFilter) && !path.endsWith(QLatin1String(".qrp"), Qt::CaseInsensitive));
    const QString extension = pdf ? QStringLiteral(".pdf") : QStringLiteral(".qrp");
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    QString error;
    if (pdf) {
        ProgressDialog progress(this, QStringLiteral("Saving page %1 of %2"));
        error = writePdf(m_list, path, 1, 0, &progress.progress());
        // A cancelled export ends without a message, whatever writePdf returned.
        if (progress.progress().cancelled())
            return;
    } else {
        error = saveQrpFile(m_list, path);
    }
    if (!error.isEmpty())
        showError(error);
}

void TFmPreview::loadReport() {
    QString filter;
    const QString path = chooseFile(false, &filter);
    if (path.isEmpty())
        return;
    // The file is read into a separate list first, so a failed load leaves the report on screen as
    // it was.
    QString error;
    std::optional<DisplayList> loaded = loadQrpFile(path, &error);
    if (!loaded) {
        showError(error);
        return;
    }
    m_list = std::move(*loaded);
    ui->pageView->setList(&m_list);
    updateCaption();
    // The loaded report may have another page size, so a fit mode has to be worked out again
    // before the first page is shown.
    applyZoom();
    showPage(0);
}

// Returns true for a key it has used, which keeps it from the focused widget, even when there was
// nowhere left to move.
bool TFmPreview::handleKey(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        control ? firstPage() : priorPage();
        return true;
    case Qt::Key_PageDown:
        control ? lastPage() : nextPage();
        return true;
    case Qt::Key_Home:
        firstPage();
        return true;
    case Qt::Key_End:
        lastPage();
        return true;
    case Qt::Key_Up:
        // Scrolls within the page first and turns back only from its top. The previous page then
        // opens at its bottom, so that reading upwards continues without a jump.
        if (bar->value() > bar->minimum())
            bar->setValue(bar->value() - bar->singleStep());
        else if (currentPage() > 1)
            showPage(currentPage() - 2, true);
        return true;
    case Qt::Key_Down:
        // The mirror of Up: at the bottom the next page opens at its top. On the last page nothing
        // moves.
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + bar->singleStep());
        else if (currentPage() < pageCount())
            showPage(currentPage());
        return true;
    default:
        return false;
    }
}

bool TFmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFmPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At 100 percent the zoom does not depend on the window size, so only the fit modes are worked
    // out again.
    if (m_zoomMode != ZoomMode::Percent100)
        applyZoom();
}

void TFmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The constructor ran before the window had its final layout, so the fit is repeated with the
    // real viewport size. The focus then goes to the scroll area, where the event filter catches
    // the keys.
    applyZoom();
    ui->scrollArea->setFocus();
}

} // namespace kavrin::reports
