#pragma once

#include "updatermode.h"
#include "updatersettings.h"

#include <QString>
#include <chrono>
#include <memory>

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace atualiza {

class HttpClient; // atualiza/net/httpclient.h

// What a job may use of the updater window. The window implements it; tests implement their
// own. Message boxes and program starts go through the shared seams of common/
// (kavrin::UserMessages, kavrin::ProcessStarter) with the title "Kavrin Update".
class JobHost {
public:
    virtual ~JobHost() = default;

    // The folder of the running updater, with a trailing separator; every file of a job lives
    // there.
    virtual QString catalogueFolder() const = 0;
    virtual const UpdaterCommand& command() const = 0;
    virtual const ServerSettings& servers() const = 0;
    virtual kavrin::SettingsStore& settings() = 0;
    // The one HTTP client of the run, with the proxy the connection check chose.
    virtual HttpClient& http() = 0;

    // The second panel of the status bar.
    virtual void setStatus(const QString& text) = 0;
    virtual void showWindow() = 0;
    // Closes the window, which ends the updater once the job has returned.
    virtual void closeWindow() = 0;
    // Gauge to full, the button reads text 5 ("Fechar") and loses its picture; nothing when the
    // gauge is full already.
    virtual void finishProgress() = 0;
    // The days field of check mode (1 to 999).
    virtual int days() const = 0;

    // Waits while the window stays alive; returns early when the user cancelled. Tests replace
    // it so that they never wait for the job's pauses.
    virtual void pause(std::chrono::milliseconds duration) = 0;
    // True once the user pressed Cancel or closed the window: every request fails at once from
    // then on and pause() returns at once; a job should return.
    virtual bool cancelled() const = 0;
};

// The job of one mode. It runs on the user-interface thread after the start sequence and the
// connection check; requests keep the window alive while they wait. An exception that escapes
// run() ends the job and is shown in the standard error box, the window staying open.
//
// Before run() the window has done its own part of each job's first step: check mode shows the
// days field, its labels and the window and makes text 6 the hint; components mode shows the
// window; replacement mode leaves it hidden.
class UpdateJob {
public:
    virtual ~UpdateJob() = default;
    virtual void run(JobHost& host) = 0;
};

// Makes the job of a mode (check, replacement or components; never called for the other mode,
// whose only job is the status "Done.").
class JobFactory {
public:
    virtual ~JobFactory() = default;
    virtual std::unique_ptr<UpdateJob> create(UpdaterMode mode) = 0;
};

} // namespace atualiza
