#pragma once

#include "kavrin/search/crossreferencedisplay.h"
#include "kavrin/search/productsheet.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class TFmConsCdFr;
} // namespace Ui

namespace kavrin::search {

class TSvgPicture;

// The technical sheet of one part: display code, piece type, track and hub lines, the seven
// measure rows, the part's drawing and its cross references with the note that makers' names and
// numbers are for reference only. Not modal; shown over the search screen, whose top-left
// corner it takes when it is shown. Escape, a click on the background and a click on the return
// label close (hide) it; clicks on its texts and drawing do nothing. The opening rule (one sheet
// at a time) is TechnicalSheets'.
class TFmConsCdFr : public QDialog {
    Q_OBJECT

public:
    // searchScreen: the window the sheet is placed on (may be null: the sheet stays where it is).
    explicit TFmConsCdFr(int languageNumber, QWidget* searchScreen = nullptr, QWidget* parent = nullptr);
    ~TFmConsCdFr() override;

    // Steps 5 to 9 of an opening: the display code, type, track and hub lines, the measure rows
    // with their tags, and the drawing. Call before the sheet is shown.
    void Fill(const ProductSheet& sheet);
    // The part's cross references: original numbers by maker on the left, the visible
    // competitors' numbers by competitor on the right, each maker or competitor a bold heading.
    void FillCrossReferences(const SheetCrossReferences& lines);

    // The resource the drawing shows: a part drawing or the sheet's own drawing.
    QString drawingResource() const;
    TSvgPicture* drawing() const;

    // Event handlers.
    void FormShow();
    void FormKeyDown(int key);
    void FormClick();
    void SeSkinSpeedButton1Click(); // the return label

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyLook();
    QLabel* label(const char* name) const;

    std::unique_ptr<Ui::TFmConsCdFr> ui;
    int m_languageNumber;
    QPointer<QWidget> m_searchScreen;
    bool m_backgroundPressed = false;
    bool m_returnPressed = false;
};

} // namespace kavrin::search
