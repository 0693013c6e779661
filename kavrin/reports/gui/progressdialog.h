#pragma once

#include "kavrin/reports/pageprogress.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kavrin::reports {

// Shows long report work in a window-modal progress dialog with Cancel: the bar follows the
// progress, Cancel cancels it, and every step lets the event loop run so the windows keep
// repainting. The dialog appears only when the work lasts longer than a moment.
class ProgressDialog {
public:
    // The label may hold %1 (done) and %2 (total).
    ProgressDialog(QWidget* parent, const QString& label);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    PageProgress& progress() { return m_progress; }
    QProgressDialog* dialog() const { return m_dialog.get(); }

    // How long work may run before the dialog shows, in milliseconds.
    static constexpr int kShowAfterMs = 300;

private:
    PageProgress m_progress;
    QString m_label;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace kavrin::reports
