#pragma once

#include "kavrin/data/table.h"
#include "reportscontext.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFmSelAplica;
}

namespace kavrin::reports {

class CatalogueSelection;
class MeasuresSelection;

// The report selection (unit Sel_Aplica): what the application catalogue (mode 1) or the measures
// report (mode 3) shall contain, and its preview. The dialog stays open after a preview, so that
// another selection can be previewed; "Cancelar" and Esc close it.
class TFmSelAplica : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCatalogueMode = 1;
    static constexpr int kMeasuresMode = 3;

    // FormCreate: loads the dialog's own copy of the applications table (cdsModelo). Throws the
    // loader's errors.
    TFmSelAplica(ReportsContext& context, QWidget* searchScreen);
    ~TFmSelAplica() override;

    // The mode, kept in the dialog's tag.
    void setMode(int mode);
    int mode() const;

    // The drawing code imgPrincipal shows (0 before the first choice).
    int pictureCode() const { return m_pictureCode; }

    data::Table cdsModelo;

    // Handlers.
    void FormShow();
    void CbMontadoraChange();
    void CbVeiculoChange();
    void cbTipoPecaChange();
    void cbCuboChange();
    void sedtMinChange();
    void sedtMinTamborChange();
    void lblVisualizarClick();
    void SeSkinSpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runGuarded(const std::function<void()>& handler);
    void previewCatalogue();
    void previewMeasures();

    std::unique_ptr<Ui::TFmSelAplica> ui;
    ReportsContext& m_context;
    QWidget* m_searchScreen;
    std::unique_ptr<CatalogueSelection> m_catalogue;
    std::unique_ptr<MeasuresSelection> m_measures;
    int m_pictureCode = 0;
};

// Opens the report selection in a mode from the search screen: creates the dialog, shows it
// modally and releases it when it closes.
void OpenReportSelection(ReportsContext& context, QWidget* searchScreen, int mode);

} // namespace kavrin::reports
