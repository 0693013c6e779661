#include "atualiza/app/updatejobs.h"
#include "atualiza/core/singleinstance.h"
#include "atualiza/core/updatejob.h"
#include "atualiza/core/updatermode.h"
#include "atualiza/gui/fmdownload.h"
#include "atualiza/net/httpclient.h"
#include "common/platform.h"

#include <QApplication>

int main(int argc, char** argv) {
    kavrin::platform::keepRunningWithoutOutputReader();
    // One updater per user: a second one ends at once, before it opens anything of the desktop.
    atualiza::SingleInstance instance;
    if (!instance.tryAcquire())
        return 0;
    QApplication app(argc, argv);
    app.setApplicationName(atualiza::TFmDownload::kTitle);
    app.setApplicationDisplayName(atualiza::TFmDownload::kTitle);
    // The window ends the program when it closes, even while a message box of a hidden window is
    // the last one open.
    app.setQuitOnLastWindowClosed(false);

    const atualiza::UpdaterCommand command = atualiza::parseCommandLine(app.arguments().mid(1));
    atualiza::UpdateJobs jobs(atualiza::UpdateJobs::pauseLimitFromEnvironment());
    atualiza::TFmDownload window(
        {command, kavrin::platform::programFolder(), jobs, nullptr, qgetenv("http_proxy")});
    window.http().setTimeLimits(atualiza::HttpClient::timeLimitsFromEnvironment());
    QObject::connect(&window, &atualiza::TFmDownload::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (command.mode != atualiza::UpdaterMode::Replacement)
        window.show();
    return app.exec();
}
