#include "progressdialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace kavrin::reports {

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label)
    : m_label(label)
    , m_dialog(std::make_unique<QProgressDialog>(parent)) {
    m_dialog->setWindowTitle(QStringLiteral("Kavrin"));
    m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, 0);
    m_dialog->setValue(0);
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(),
                     [this] { m_progress.cancel(); });
    m_progress.onStep = [this](int done, int total) {
        if (m_dialog->maximum() != total)
            m_dialog->setMaximum(total);
        m_dialog->setLabelText(m_label.contains(QLatin1String("%1")) ? m_label.arg(done).arg(total)
                                                                     : m_label);
        m_dialog->setValue(done);
        // A modal dialog processes events in setValue only once it shows; the window behind
        // must repaint from the start.
        QCoreApplication::processEvents();
        // Escape and closing the dialog cancel it without the button's signal.
        if (m_dialog->wasCanceled())
            m_progress.cancel();
    };
}

ProgressDialog::~ProgressDialog() {
    m_dialog->hide();
}

} // namespace kavrin::reports
