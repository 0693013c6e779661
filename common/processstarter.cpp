#include "processstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <string>

// windows.h first: shellapi.h builds on its types (kept out of include sorting).
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace kavrin {

namespace {
ProcessStarter* g_override = nullptr;
} // namespace

ProcessStarter& ProcessStarter::instance() {
    static SystemProcessStarter real;
    return g_override ? *g_override : real;
}

void ProcessStarter::setInstance(ProcessStarter* starter) {
    g_override = starter;
}

bool SystemProcessStarter::startProgram(const QString& program, const QStringList& arguments,
                                        const QString& workingFolder) {
    return QProcess::startDetached(program, arguments,
                                   workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
}

bool SystemProcessStarter::shellOpen(const QString& file, const QString& parameters,
                                     const QString& workingFolder) {
    const QFileInfo info(file);
    const QString folder = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters), folder);
#ifdef Q_OS_WIN
    // The shell's own open action: no command interpreter parses the target.
    // Strings that own their characters for the whole call.
    const std::wstring target =
        (info.exists() ? QDir::toNativeSeparators(info.absoluteFilePath()) : file).toStdWString();
    const std::wstring arguments = parameters.toStdWString();
    const std::wstring nativeFolder = QDir::toNativeSeparators(folder).toStdWString();
    const auto result = reinterpret_cast<qintptr>(
        ::ShellExecuteW(nullptr, L"open", target.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                        nativeFolder.c_str(), SW_SHOWNORMAL));
    return result > 32;
#else
    // Documents and links (a mailto: address, say) go to the desktop's opener.
    const QString target = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()).toString() : file;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target}, folder);
#endif
}

} // namespace kavrin
