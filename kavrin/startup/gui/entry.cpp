#include "kavrin/startup/entry.h"

#include "catalogueforms.h"
#include "common/appconfig.h"
#include "common/gui/fontregistry.h"
#include "common/gui/screeninfo.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "common/startupheap.h"
#include "fontcheck.h"
#include "kavrin/assets/assets.h"
#include "kavrin/data/numberformat.h"
#include "kavrin/search/firstfill.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "kavrin/startup/startupcheck.h"
#include "kavrinapplication.h"
#include "programentry.h"
#include "searchscreen.h"
#include "startupmessages.h"

#include <QLocale>

namespace kavrin {

namespace {
// About what a start writes into new heap before its first screen shows, the splash's surface
// (1.3 MB) among it: two huge pages.
constexpr std::size_t kStartupHeapBytes = 4 << 20;
} // namespace

int RunEntry(int argc, char** argv) {
    platform::prepareStartupHeap(kStartupHeapBytes);
    fonts::startReadingSystemFonts();
    // Marks this program file as in use for as long as the process runs.
    platform::holdProgramFileLock();
    platform::keepRunningWithoutOutputReader();
    KavrinApplication app(argc, argv);
    // The fonts come from the folder once the program knows it.
    assets::initializeResources();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QuitRequest& quit = QuitRequest::instance();
    UserMessages& messages = UserMessages::instance();
    ProcessStarter& starter = ProcessStarter::instance();

    ExeMod exe(platform::programFilePath(), starter, quit);
    PlatformProgramFileSystem files;
    StartupCheck check(exe, files, starter, quit, [&messages](const QString& text) {
        messages.warning(startupmessages::kCaption, text);
    });
    const bool checkSucceeded = check.run(arguments);

    QApplication::setApplicationDisplayName(QStringLiteral("Kavrin"));
    const QString website = appconfig::website(SettingsStore());

    data::setDecimalSeparator(QLocale().decimalPoint() == QLatin1String(",") ? ',' : '.');

    CatalogueForms forms({.exe = exe,
                          .quit = quit,
                          .messages = messages,
                          .website = website,
                          .searchScreenFactory = CreateSearchScreen,
                          .prepareSearchScreen = search::PrepareFirstFill});
    ProgramEntry entry(
        {.arguments = arguments,
         .exe = exe,
         .quit = quit,
         .messages = messages,
         .starter = starter,
         .screen = ScreenInfo::instance(),
         .forms = forms,
         .website = website,
         .fontCheck = [](const QString& folder) { FontCheck::start(folder, platform::programFilePath()); },
         .windowId = [] { return platform::applicationWindowId(); }});
    const ProgramEntry::Outcome outcome = entry.run();
    // The font check may still run where a mode ends early: it uses the application.
    FontCheck::finish();
    return outcome == ProgramEntry::Outcome::PackerFailed || !checkSucceeded ? 1 : 0;
}

} // namespace kavrin
