// The preview window on a prepared application catalogue of a few pages: toolbar commands, keys,
// the wheel translation, go to page, zoom modes and the status bar, printing to a PDF printer,
// saving and loading; and the report run that shows it modally.
#include "kavrin/data/csvtable.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/reports/displaydump.h"
#include "kavrin/reports/gui/fmpreview.h"
#include "kavrin/reports/gui/pageview.h"
#include "kavrin/reports/gui/reportrunner.h"
#include "kavrin/reports/relaplica.h"
#include "kavrin/reports/reportrun.h"
#include "kavrin/reports/wheeltranslation.h"
#include "tests/reports/reporttest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using namespace kavrin::reports;
using namespace kavrin::reporttest;
using namespace Qt::Literals::StringLiterals;

namespace {

// An application catalogue of 250 lines of one vehicle: four pages and the summary page.
std::unique_ptr<TFmRelAplica> makeForm() {
    // The first line gives each column as name:type, with a length for texts. The rows below
    // follow this order, so a column added here needs a value at the same place there.
    QString csv =
        u"CodKavrin:int32,TipoPeca:int16,TipoPista:int16,TH:float,THMin:float,Diam:float,DiamMax:float,"
        "DiamA:float,AltB:float,DiamC1:float,DiamC2:float,LargD:float,QtdeE:int16,MesFabrMin:int32,"
        "AnoFabrMin:int32,MesFabrMax:int32,AnoFabrMax:int32,Eixo:int16,Observacoes:text(50),"
        "CodModelo:float,CodMontadora:int32,Montadora:text(50),CodVeiculo:float,Veiculo:text(50),"
        "CodMercado:int32,Desenvolvida:int32,Modelo:text(50)\n"_s;
    // Row 7 gets the code 900007, the model code 7 and the name Model 007. The zeros keep name
    // order equal to number order. Two commas in a row leave a field empty, as for Diam and
    // DiamMax after 18,16.
    for (int i = 0; i < 250; ++i)
        csv += u"%1,1,1,18,16,,,240,40,60,55,,4,5,1999,,,1,,%2,25,Fiat,2337,Palio,2,1,Model %3\n"_s
                   .arg(900000 + i)
                   .arg(i)
                   .arg(i, 3, 10, QLatin1Char('0'));
    auto form = std::make_unique<TFmRelAplica>(2);
    form->cdsRelAplica.loadFromData(std::make_shared<const kavrin::data::TableData>(
        kavrin::data::readCsvTable(csv.toStdString(), "fixture")));
    // Data first, then the order, then bindRows, so that the report is bound to rows already
    // loaded and sorted.
    form->cdsRelAplica.setSortFields(TFmRelAplica::kCatalogueOrder);
    form->bindRows();
    return form;
}

// Prepared once, on the first call, and shared by the tests because laying out 250 lines takes
// time. The form is gone when the lambda returns, and the list is used without it from then on.
const DisplayList& catalogue() {
    static const DisplayList list = [] {
        auto form = makeForm();
        return PrepareReport(form->qrRelAplica);
    }();
    return list;
}

// Each preview gets its own copy of the list, since loading a file replaces what a preview shows.
// The window is not maximized and has a fixed size, so that scrolling and zoom do not depend on
// the screen. The default printer settings print page 1 only.
std::unique_ptr<TFmPreview> makePreview(PrinterSettings printer = cataloguePrinterSettings()) {
    PreviewOptions options = cataloguePreviewOptions();
    options.maximized = false;
    auto preview = std::make_unique<TFmPreview>(DisplayList(catalogue()), options, printer);
    preview->resize(900, 700);
    preview->show();
    return preview;
}

QString statusText(TFmPreview& preview, const char* name) {
    return preview.findChild<QLabel*>(QLatin1String(name))->text();
}

// The check stops this helper before a null button is used and prints the button's name; the
// calling test goes on after it.
void click(TFmPreview& preview, const char* button) {
    QToolButton* b = preview.findChild<QToolButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A progress dialog has one push button unless more are added, so the first one found is Cancel.
QPushButton* cancelButton(QProgressDialog& dialog) {
    return dialog.findChild<QPushButton*>();
}

} // namespace

class TestFmPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Fixes the separator so that the printed figures do not follow the machine's locale.
        kavrin::data::setDecimalSeparator('.');
        // Four pages of lines and the summary page. The page numbers expected further down, such
        // as 5 for End, rest on this count.
        QCOMPARE(catalogue().pageCount(), 5);
    }

    void captionAndStatusBar() {
        auto preview = makePreview();
        QCOMPARE(preview->windowTitle(), u"Report Preview : Catálogo Kavrin"_s);
        QCOMPARE(statusText(*preview, "lblPage"), u"Page 1 of 5"_s);
        QCOMPARE(statusText(*preview, "lblTitle"), u"Catálogo Kavrin"_s);
        QCOMPARE(statusText(*preview, "lblZoom"), u"%1%"_s.arg(preview->zoomPercent()));
        QVERIFY(preview->findChild<QToolButton*>(u"tbFitWidth"_s)->isChecked());
        // Worked on as a copy, because the shared list must keep its title for the other tests.
        // Without a title the caption loses the colon as well.
        DisplayList untitled = catalogue();
        untitled.title.clear();
        TFmPreview plain(std::move(untitled), PreviewOptions{}, PrinterSettings{});
        QCOMPARE(plain.windowTitle(), u"Report Preview"_s);
    }

    void toolbarPaging() {
        auto preview = makePreview();
        // The steps form one path from page 1: 2, 3, 5, then Next stays on 5, then 4, 1, and
        // Previous stays on 1. Both ends are covered without leaving the range.
        const struct {
            const char* button;
            int page;
        } steps[] = {{"tbNext", 2},  {"tbNext", 3},  {"tbLast", 5}, {"tbNext", 5},
                     {"tbPrior", 4}, {"tbFirst", 1}, {"tbPrior", 1}};
        for (const auto& step : steps) {
            click(*preview, step.button);
            QCOMPARE(preview->currentPage(), step.page);
            // The page view counts from 0 and the window from 1, so page 5 in the window is page 4
            // in the view.
            QCOMPARE(preview->pageView()->page(), step.page - 1);
            QCOMPARE(statusText(*preview, "lblPage"), u"Page %1 of 5"_s.arg(step.page));
        }
    }

    // Keys and modifiers are stored as int and turned back into Qt types in the test. Ctrl makes
    // the page keys jump to the ends: from page 4 to 1, or from page 2 to 5.
    void keys_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("page");
        QTest::newRow("Page Down") << 2 << int(Qt::Key_PageDown) << 0 << 3;
        QTest::newRow("Page Up") << 2 << int(Qt::Key_PageUp) << 0 << 1;
        QTest::newRow("Page Up on page 1") << 1 << int(Qt::Key_PageUp) << 0 << 1;
        QTest::newRow("Home") << 4 << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("End") << 2 << int(Qt::Key_End) << 0 << 5;
        QTest::newRow("Ctrl Page Up") << 4 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl Page Down") << 2 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 5;
    }
    void keys() {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, page);
        auto preview = makePreview();
        // A new preview opens on page 1, so start - 1 steps are needed: a start of 4 takes three.
        for (int p = 1; p < start; ++p)
            preview->nextPage();
        // Sent to the page view and not to the window, since that is where the reader's focus is;
        // the window must still act on it.
        QTest::keyClick(preview->pageView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(preview->currentPage(), page);
    }

    void escapeCloses() {
        auto preview = makePreview();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        QTest::keyClick(preview->pageView(), Qt::Key_Escape);
        QVERIFY(!preview->isVisible());
    }

    void arrowsContinueOntoNeighbouringPages() {
        auto preview = makePreview();
        // At 100% the page is 1123 pixels high in a window of 700, so there is something to
        // scroll. The scroll range is set during layout, hence the wait for it.
        preview->zoom100();
        QScrollBar* bar = preview->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Down scrolls by steps to the foot of page 1, then goes on to the top of page 2.
        int presses = 0;
        // The limit of 200 ends the loop if the page never turns, so the comparison below fails
        // instead of the test hanging.
        while (preview->currentPage() == 1 && presses < 200) {
            QTest::keyClick(preview->pageView(), Qt::Key_Down);
            ++presses;
        }
        QCOMPARE(preview->currentPage(), 2);
        // More than two presses show that the page was scrolled first and did not turn at the
        // first key.
        QVERIFY(presses > 2);
        QCOMPARE(bar->value(), bar->minimum());
        // Up at the top of page 2 goes back to the foot of page 1.
        QTest::keyClick(preview->pageView(), Qt::Key_Up);
        QCOMPARE(preview->currentPage(), 1);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(preview->pageView(), Qt::Key_Up);
        // Away from the page's edge, Up is an ordinary scroll again and moves by one step.
        QCOMPARE(bar->value(), bar->maximum() - bar->singleStep());
    }

    void wheelTurnsIntoArrowKeys() {
        InstallWheelTranslation();
        InstallWheelTranslation(); // again: still one filter
        QVERIFY(isWheelTranslationInstalled());
        auto preview = makePreview();
        preview->zoom100();
        QScrollBar* bar = preview->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // Builds a wheel event whose angle delta of 120 is one notch. The event is sent, not
        // posted, so it has been handled when sendEvent returns and the bar can be read at once.
        const auto wheel = [&](int delta) {
            const QPointF at(50, 50);
            QWheelEvent event(at, preview->pageView()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(preview->pageView(), &event);
        };
        // From 0, one notch down gives exactly one step, which also shows that the double
        // installation did not double the movement; one notch up gives 0 again.
        wheel(-120); // towards the user: Down
        QCOMPARE(bar->value(), bar->singleStep());
        wheel(120); // away: Up
        QCOMPARE(bar->value(), 0);
        wheel(120); // at the top of page 1: nothing before it
        QCOMPARE(preview->currentPage(), 1);
        preview->lastPage();
        // Puts the bar at the top of page 5, so that the next notch up has no room to scroll and
        // must turn back to page 4.
        bar->setValue(0);
        wheel(120);
        QCOMPARE(preview->currentPage(), 4);
    }

    // An answer that is no number or lies outside 1 to 5 leads to page 1. It does not leave the
    // page where it was.
    void goToPage_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("page");
        QTest::newRow("a page") << u"4"_s << 4;
        QTest::newRow("the last page") << u"5"_s << 5;
        QTest::newRow("zero") << u"0"_s << 1;
        QTest::newRow("above the count") << u"6"_s << 1;
        QTest::newRow("not a number") << u"abc"_s << 1;
        QTest::newRow("nothing") << u""_s << 1;
        QTest::newRow("negative") << u"-2"_s << 1;
    }
    void goToPage() {
        QFETCH(QString, answer);
        QFETCH(int, page);
        auto preview = makePreview();
        // Two steps bring the preview to page 3. Starting there makes a jump to page 1
        // distinguishable from an ignored answer, and gives 3 as the value offered in the
        // question.
        preview->nextPage();
        preview->nextPage();
        QString title, label, value;
        // Stands in for the modal input dialog: it records the title, label and offered value and
        // gives the row's answer. An empty optional means Cancel, an empty text is an answer.
        preview->askText = [&](const QString& t, const QString& l,
                               const QString& v) -> std::optional<QString> {
            title = t;
            label = l;
            value = v;
            return answer;
        };
        click(*preview, "tbGoTo");
        QCOMPARE(title, u"Select a page from 1 to 5"_s);
        QCOMPARE(label, u"Enter page number"_s);
        QCOMPARE(value, u"3"_s);
        QCOMPARE(preview->currentPage(), page);
        // Cancel keeps the page.
        preview->askText = [](const QString&, const QString&, const QString&) -> std::optional<QString> {
            return std::nullopt;
        };
        click(*preview, "tbGoTo");
        QCOMPARE(preview->currentPage(), page);
    }

    void zoomModes() {
        auto preview = makePreview();
        QTRY_VERIFY(preview->isVisible());
        // The room for the page is the scroll area's viewport, found under the object name Qt
        // gives it. It is smaller than the scroll area when scroll bars or a frame take space.
        const QSize room = preview->findChild<QWidget*>(u"scrollArea"_s)
                               ->findChild<QWidget*>(u"qt_scrollarea_viewport"_s)
                               ->size();
        click(*preview, "tb100");
        QCOMPARE(preview->zoomMode(), ZoomMode::Percent100);
        QCOMPARE(statusText(*preview, "lblZoom"), u"100%"_s);
        QCOMPARE(preview->pageView()->size(), QSize(794, 1123));
        click(*preview, "tbFitPage");
        QVERIFY(preview->findChild<QToolButton*>(u"tbFitPage"_s)->isChecked());
        QVERIFY(!preview->findChild<QToolButton*>(u"tb100"_s)->isChecked());
        QVERIFY(preview->pageView()->height() <= room.height());
        // A page 1123 pixels high at 100% has to fit below 700, so the zoom comes out at roughly
        // 62 percent or less.
        QVERIFY(preview->zoomPercent() < 100);
        QCOMPARE(statusText(*preview, "lblZoom"), u"%1%"_s.arg(preview->zoomPercent()));
        click(*preview, "tbFitWidth");
        QVERIFY(preview->pageView()->width() <= room.width());
        // The page must fill the width, with up to 30 pixels of slack against the viewport
        // measured before the zoom changes.
        QVERIFY(preview->pageView()->width() >= room.width() - 30);
    }

    void pagesArePaintedWhenShown() {
        auto preview = makePreview();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        // Painting happens later, in the event loop. Waiting for the first paint keeps it out of
        // the count that starts on the next line.
        QTRY_VERIFY(preview->pageView()->paintCount() > 0);
        const int before = preview->pageView()->paintCount();
        preview->lastPage();
        QTRY_VERIFY(preview->pageView()->paintCount() > before);
        // Paging to the end painted the pages shown, not every page of the report.
        QVERIFY(preview->pageView()->paintCount() - before <= 3);
    }

    void printsFirstPageUnlessSetUp() {
        QTemporaryDir dir;
        auto preview = makePreview();
        const QString first = dir.filePath(u"first.pdf"_s);
        // Printing to a PDF file needs no installed printer, and the number of printed pages can
        // be counted in the result.
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(first);
        click(*preview, "tbPrint");
        QCOMPARE(pdfPageCount(first), 1);

        // The printer setup's choice stays for the following prints.
        int asked = 0;
        // Stands in for the printer dialog: it changes the printer as a user would, and true means
        // that the user accepted.
        preview->printerDialog = [&asked](QPrinter& printer) {
            ++asked;
            printer.setPrintRange(QPrinter::AllPages);
            return true;
        };
        click(*preview, "tbPrinterSetup");
        QCOMPARE(asked, 1);
        const QString all = dir.filePath(u"all.pdf"_s);
        // Each print gets its own file name, so a page count cannot come from an earlier print.
        preview->printer()->setOutputFileName(all);
        click(*preview, "tbPrint");
        QCOMPARE(pdfPageCount(all), 5);
        const QString again = dir.filePath(u"again.pdf"_s);
        preview->printer()->setOutputFileName(again);
        // Printed without opening the setup again, so the five pages prove that the choice was
        // kept.
        click(*preview, "tbPrint");
        QCOMPARE(pdfPageCount(again), 5);
    }

    void printsAllPagesWhenTheReportSaysSo() {
        QTemporaryDir dir;
        // Default settings, in contrast to the catalogue's: no setup is needed here for the whole
        // report to be printed.
        auto preview = makePreview(PrinterSettings{});
        const QString all = dir.filePath(u"all.pdf"_s);
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(all);
        click(*preview, "tbPrint");
        QCOMPARE(pdfPageCount(all), 5);
    }

    void saveAndLoadGiveTheSamePages() {
        QTemporaryDir dir;
        auto preview = makePreview();
        // Answers both dialogs. The name for saving has no ending, and the existence check below
        // expects .qrp to be added from the chosen filter; the name for loading is complete.
        preview->chooseFile = [&dir](bool save, QString* filter) {
            *filter = u"Report files (*.qrp)"_s;
            return save ? dir.filePath(u"saved"_s) : dir.filePath(u"saved.qrp"_s);
        };
        QStringList errors;
        preview->showError = [&errors](const QString& e) { errors << e; };
        click(*preview, "tbSave");
        QVERIFY(QFile::exists(dir.filePath(u"saved.qrp"_s)));

        // Load it into a preview of another report.
        DisplayList other;
        // Differs from the catalogue in title and page count, so that the checks after loading can
        // tell a replaced report from one left as it was.
        other.title = u"Other"_s;
        other.addPage();
        TFmPreview second(std::move(other), PreviewOptions{}, PrinterSettings{});
        second.chooseFile = preview->chooseFile;
        second.showError = preview->showError;
        QTest::mouseClick(second.findChild<QToolButton*>(u"tbLoad"_s), Qt::LeftButton);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(second.pageCount(), 5);
        QCOMPARE(second.currentPage(), 1);
        QCOMPARE(second.windowTitle(), u"Report Preview : Catálogo Kavrin"_s);
        // Comparing the text dumps covers the content of the pages, which the page count and title
        // alone would not.
        QCOMPARE(dumpDisplayList(second.list()), dumpDisplayList(catalogue()));

        // PDF beside it; a damaged file is refused with a message and changes nothing.
        preview->chooseFile = [&dir](bool, QString* filter) {
            *filter = u"PDF files (*.pdf)"_s;
            return dir.filePath(u"catalogue"_s);
        };
        // The same command writes another format because of the filter: the name without an ending
        // becomes catalogue.pdf.
        click(*preview, "tbSave");
        QCOMPARE(pdfPageCount(dir.filePath(u"catalogue.pdf"_s)), 5);
        QFile damaged(dir.filePath(u"damaged.qrp"_s));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Too short to hold a report, so the load has to fail while reading.
        damaged.write("KQRP and nothing more");
        damaged.close();
        second.chooseFile = [&dir](bool, QString*) { return dir.filePath(u"damaged.qrp"_s); };
        QTest::mouseClick(second.findChild<QToolButton*>(u"tbLoad"_s), Qt::LeftButton);
        // The one error comes from the damaged file, since the list was empty before it. The five
        // pages loaded earlier must still be there.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(u"damaged.qrp"_s));
        QCOMPARE(second.pageCount(), 5);
    }

    // Cancel in the progress dialog of a PDF save: the earlier file stays as it was, no temporary
    // file is left, no error is shown; the event loop ran between pages.
    void cancellingAPdfSaveKeepsTheEarlierFile() {
        QTemporaryDir dir;
        auto preview = makePreview();
        const QString path = dir.filePath(u"catalogue.pdf"_s);
        kavrin::testsupport::writeFile(path, "the earlier catalogue");
        preview->chooseFile = [&path](bool, QString* filter) {
            *filter = u"PDF files (*.pdf)"_s;
            return path;
        };
        QStringList errors;
        preview->showError = [&errors](const QString& e) { errors << e; };
        // Starts at -1, so the comparison with 2 also fails when no progress dialog was caught.
        int pagesDoneAtCancel = -1;
        QTimer poll;
        // The click on Save does not return until the save ends, so Cancel has to be pressed from
        // inside. The timer gets its turn when the save lets events run between pages.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* dialog = preview->findChild<QProgressDialog*>();
            // Waits until two pages are done, so the save is cancelled in the middle, with output
            // already produced. The exact 2 checked afterwards shows that events ran right after
            // the second page.
            if (dialog && dialog->value() >= 2) {
                pagesDoneAtCancel = dialog->value();
                QCOMPARE(dialog->maximum(), 5);
                cancelButton(*dialog)->click();
                poll.stop();
            }
        });
        poll.start(0);
        click(*preview, "tbSave");
        QCOMPARE(pagesDoneAtCancel, 2);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(kavrin::testsupport::readAll(path), QByteArray("the earlier catalogue"));
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"catalogue.pdf"_s});
        QVERIFY(!preview->findChild<QProgressDialog*>());
    }

    // Cancel while the report run prepares: no preview.
    void cancellingThePrepareShowsNoPreview() {
        auto form = makeForm();
        bool cancelled = false;
        QTimer poll;
        // No preview owns the progress dialog in this run, so it is looked for among the top-level
        // windows.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QProgressDialog*>(w)) {
                    cancelButton(*dialog)->click();
                    cancelled = true;
                    poll.stop();
                }
            }
        });
        poll.start(0);
        bool shown = false;
        // The third argument replaces the modal preview window, so the test can tell whether the
        // run got as far as showing something.
        RunReport(form->qrRelAplica, {cataloguePreviewOptions(), cataloguePrinterSettings()},
                  [&shown](const DisplayList&, const PreviewSettings&) { shown = true; });
        // Checked first: without it, a run that showed no progress dialog would be hard to tell
        // from a cancelled one.
        QVERIFY(cancelled);
        QVERIFY(!shown);
    }

    void formWalkPutsTextsOnReportLabels() {
        // The report form's labels take their texts by tag from the form walk of the screens.
        TFmRelAplica form(2);
        QCOMPARE(form.qrRelAplica.element(u"QRLabel3"_s)->text, kavrin::i18n::GetTranslatedText(56, 2));
        // The form was built in language 2 and is given language 3 here, so a changed text must
        // come from this call and not from the constructor.
        kavrin::i18n::ApplyFormTexts(&form, 3);
        QCOMPARE(form.qrRelAplica.element(u"QRLabel3"_s)->text, kavrin::i18n::GetTranslatedText(56, 3));
        QCOMPARE(form.qrRelAplica.element(u"QRLabel31"_s)->text, u"Brake Drum"_s);
        QCOMPARE(form.qrRelAplica.element(u"QRLabel40"_s)->text, u"TH"_s); // fixed captions stay
        QVERIFY(isWheelTranslationInstalled());
    }

    void reportRunShowsModally() {
        auto form = makeForm();
        bool seen = false;
        bool maximized = false;
        int pages = 0;
        // The run returns only when the window closes: close it once it is the modal one.
        QTimer poll;
        // While the run prepares, the modal window may be missing or be another dialog; the cast
        // then gives null and the timer tries again.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* preview = qobject_cast<TFmPreview*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            // Stopped before the checks so that a later tick cannot act on the closing window.
            poll.stop();
            seen = preview->isModal();
            maximized = preview->windowState() & Qt::WindowMaximized;
            pages = preview->pageCount();
            // Ends the modal loop, which lets RunReport return to the test.
            preview->reject();
        });
        poll.start(10);
        RunReport(form->qrRelAplica, {cataloguePreviewOptions(), cataloguePrinterSettings()});
        QVERIFY(seen);
        // The catalogue's options are passed unchanged here, while makePreview turns maximizing
        // off.
        QVERIFY(maximized);
        QCOMPARE(pages, 5);
        // The total is known only after the pages are laid out, so the run puts it into the
        // expression: with five pages the text ends in '/5' and the page number is still worked
        // out for each page.
        QCOMPARE(form->qrRelAplica.element(u"QRExpr1"_s)->text, u"PAGENUMBER + '/5'"_s);
    }
};

QTEST_MAIN(TestFmPreview)
#include "tst_fmpreview.moc"
