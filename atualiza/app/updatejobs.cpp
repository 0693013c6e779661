/*
 * Turns an updater mode into a job and runs it over the updater's window. UpdateJobs::create picks
 * one of three job classes and hands it the pause limit. The job's run() wraps the window in the
 * adapter that the kavrin::update functions expect, lets them work with the accepted public keys,
 * and translates their outcome into a status text, a message box, a closed window or an exception.
 * Failures leave run() through fail(), so nothing after that call is executed.
 */
#include "updatejobs.h"

#include "atualiza/core/updatertexts.h"
#include "atualiza/jobs/checkjob.h"
#include "atualiza/jobs/componentsjob.h"
#include "atualiza/jobs/jobtexts.h"
#include "atualiza/jobs/osclass.h"
#include "atualiza/jobs/quitrequest.h"
#include "atualiza/jobs/replacement.h"
#include "atualiza/net/cataloguereload.h"
#include "common/gui/usermessages.h"
#include "common/processstarter.h"
#include "common/signature.h"
#include "windowjobhost.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <stdexcept>

namespace atualiza {

namespace {

namespace update = kavrin::update;

// A failure that ends the job in the window's standard error box.
[[noreturn]] void fail(const QString& message) {
    // std::runtime_error holds plain bytes, so the text is stored in the local 8-bit encoding;
    // characters which that encoding lacks are lost.
    throw std::runtime_error(message.toLocal8Bit().toStdString());
}

// The status line's words for a refused update, in the user's language.
std::optional<int> refusalTextIndex(update::CheckOutcome::Refusal refusal) {
    // There is no default case, so a compiler can warn when a new refusal is added. A value
    // outside the enumerators reaches the last return and leaves the status line alone.
    switch (refusal) {
    case update::CheckOutcome::Refusal::None:
        return std::nullopt;
    case update::CheckOutcome::Refusal::ReleaseNotValid:
        return texts::kReleaseNotValid;
    case update::CheckOutcome::Refusal::ReleaseExpired:
        return texts::kReleaseExpired;
    case update::CheckOutcome::Refusal::ReleaseOlder:
        return texts::kReleaseOlder;
    case update::CheckOutcome::Refusal::FileMismatch:
        return texts::kFileMismatch;
    }
    return std::nullopt;
}

class CheckJob : public UpdateJob {
public:
    explicit CheckJob(int pauseLimitMs) : m_pauseLimitMs(pauseLimitMs) {}

    void run(JobHost& window) override {
        // The host lives for this one run, so the time its clock reports counts from here.
        WindowJobHost host(window, m_pauseLimitMs);
        const update::CheckOutcome outcome =
            update::runCheckJob(window.catalogueFolder(), host, window.settings(),
                                kavrin::signature::acceptedPublicKeys(window.settings()),
                                {window.days(), QDate::currentDate(), QDateTime::currentDateTimeUtc()});
        // The refusal is looked at apart from the outcome's kind and before the throw below, which
        // would skip it: an outcome with both still gets its status text.
        if (const std::optional<int> index = refusalTextIndex(outcome.refusal))
            host.setStatus(GetUpdaterText(*index, window.settings()));
        if (outcome.kind == update::CheckOutcome::Kind::Failed)
            fail(outcome.error);
        // A catalogue running from the folder shows the new tables at once.
        if (outcome.kind == update::CheckOutcome::Kind::DataInstalled)
            requestCatalogueReload(window.catalogueFolder());
    }

private:
    int m_pauseLimitMs;
};

class ReplacementJob : public UpdateJob {
public:
    explicit ReplacementJob(int pauseLimitMs) : m_pauseLimitMs(pauseLimitMs) {}

    void run(JobHost& window) override {
        kavrin::UserMessages::instance().plain(QString(),
                                               GetUpdaterText(texts::kReplacementNotice, window.settings()));
        // A cancel made by the time the notice returns ends the job before the catalogue is asked
        // to quit or the replacement begins.
        if (window.cancelled())
            return;
        const QString folder = window.catalogueFolder();
        // Stays an empty function when the command line gave no usable window id. The lambda
        // copies the id and the folder, so it does not depend on the locals of this method.
        std::function<void()> requestQuit;
        if (const std::optional<qint64> id = window.command().windowId)
            requestQuit = [id = *id, folder] { update::requestCatalogueQuit(id, folder); };
        WindowClock clock(window, m_pauseLimitMs);
        const update::Replacement result =
            update::replaceProgram(folder, kavrin::signature::acceptedPublicKeys(window.settings()),
                                   requestQuit, clock, kavrin::ProcessStarter::instance());
        switch (result.outcome) {
        case update::Replacement::Outcome::Replaced:
        // A refused download closes the window just as a success does, with no error box from this
        // job; the other two outcomes throw and so never reach closeWindow().
        case update::Replacement::Outcome::DownloadRefused:
            window.closeWindow();
            return;
        case update::Replacement::Outcome::OldProgramInUse:
        case update::Replacement::Outcome::CannotPutInPlace:
            fail(result.error);
        }
    }

private:
    int m_pauseLimitMs;
};

class ComponentsJob : public UpdateJob {
public:
    explicit ComponentsJob(int pauseLimitMs) : m_pauseLimitMs(pauseLimitMs) {}

    void run(JobHost& window) override {
        WindowJobHost host(window, m_pauseLimitMs);
        const update::ComponentsOutcome outcome = update::runComponentsJob(
            window.catalogueFolder(), host, kavrin::signature::acceptedPublicKeys(window.settings()),
            update::GetOsClass());
        // After a cancel the job neither reports the outcome nor closes the window itself.
        if (window.cancelled())
            return;
        // An empty message means there is nothing to report. With or without one, the window is
        // closed afterwards.
        if (!outcome.message.isEmpty())
            kavrin::UserMessages::instance().information(update::texts::kComponentsFailedTitle,
                                                         outcome.message);
        window.closeWindow();
    }

private:
    int m_pauseLimitMs;
};

} // namespace

int UpdateJobs::pauseLimitFromEnvironment() {
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("ATUALIZA_MAX_PAUSE_MS", &ok);
    // Zero is a valid limit and removes the pauses: "0" gives 0 and "250" gives 250, while "-5",
    // "abc" and an unset variable all give -1.
    return ok && limit >= 0 ? limit : -1;
}

std::unique_ptr<UpdateJob> UpdateJobs::create(UpdaterMode mode) {
    switch (mode) {
    case UpdaterMode::Check:
        return std::make_unique<CheckJob>(m_pauseLimitMs);
    case UpdaterMode::Replacement:
        return std::make_unique<ReplacementJob>(m_pauseLimitMs);
    case UpdaterMode::Components:
        return std::make_unique<ComponentsJob>(m_pauseLimitMs);
    case UpdaterMode::None:
        break;
    }
    // Mode None has no job here, so a caller must not run the result without knowing the mode.
    return nullptr;
}

} // namespace atualiza
