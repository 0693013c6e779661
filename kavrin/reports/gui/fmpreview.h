#pragma once

#include "kavrin/reports/displaylist.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QScrollBar;

namespace Ui {
class TFmPreview;
}

namespace kavrin::reports {

class PageView;

enum class ZoomMode { FitPage, FitWidth, Percent100 };

// What a report asks of its preview window.
struct PreviewOptions {
    bool maximized = true;
    ZoomMode zoom = ZoomMode::FitWidth;
};

// A report's printer settings: copies and the page range the print sends.
struct PrinterSettings {
    int copies = 1;
    bool allPages = true;
    int fromPage = 1;
    int toPage = 1;
};

// How a report run shows its pages: the window's options and its printer's settings.
struct PreviewSettings {
    PreviewOptions options;
    PrinterSettings printer;
};

// The report preview: pages one at a time with zoom, paging, go to page, printer setup, print,
// save (our saved-report format, or PDF) and load. Captions, hints and messages are the
// preview's own, in English.
class TFmPreview : public QDialog {
    Q_OBJECT
public:
    TFmPreview(DisplayList list, const PreviewOptions& options, const PrinterSettings& printer,
               QWidget* parent = nullptr);
    ~TFmPreview() override;

    // The toolbar's commands.
    void zoomToFit();
    void zoomToWidth();
    void zoom100();
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage();
    void printerSetup();
    void print();
    void saveReport();
    void loadReport();

    int currentPage() const; // 1-based
    int pageCount() const;
    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const;
    const DisplayList& list() const { return m_list; }
    QPrinter* printer() const { return m_printer.get(); }
    PageView* pageView() const;
    QScrollBar* verticalScrollBar() const;

    // Replaceable for tests: the text prompt of go to page, the printer dialog, the file
    // choice (save: the chosen filter comes back in selectedFilter) and error messages.
    std::function<std::optional<QString>(const QString& title, const QString& label, const QString& value)>
        askText;
    std::function<bool(QPrinter& printer)> printerDialog;
    std::function<QString(bool save, QString* selectedFilter)> chooseFile;
    std::function<void(const QString& message)> showError;

    static QString pagePrompt(int pageCount); // "Select a page from 1 to N"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPage(int index, bool atBottom = false);
    void applyZoom();
    void updateStatus();
    void updateCaption();
    bool handleKey(QKeyEvent* event);

    std::unique_ptr<Ui::TFmPreview> ui;
    DisplayList m_list;
    ZoomMode m_zoomMode;
    std::unique_ptr<QPrinter> m_printer;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
};

} // namespace kavrin::reports
