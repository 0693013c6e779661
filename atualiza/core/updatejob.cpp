/*
 * Answers any mode with one placeholder job that shows the window, fills the gauge and leaves a
 * closing status.
 */
#include "updatejob.h"

namespace atualiza {

const QString PendingJobs::kNote =
    QStringLiteral("Updating is not available in this version of the updater.");

namespace {
class PendingJob : public UpdateJob {
public:
    void run(JobHost& host) override {
        // Needed because replacement mode starts with the window hidden.
        host.showWindow();
        host.finishProgress();
        host.setStatus(QStringLiteral("Done. ") + PendingJobs::kNote);
    }
};
} // namespace

std::unique_ptr<UpdateJob> PendingJobs::create(UpdaterMode) {
    return std::make_unique<PendingJob>();
}

} // namespace atualiza
