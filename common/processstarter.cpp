#include "processstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <shellapi.h>
#include <windows.h>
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
    const auto native = [](const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); };
    const QString target = info.exists() ? QDir::toNativeSeparators(info.absoluteFilePath()) : file;
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    const auto result = reinterpret_cast<qintptr>(
        ::ShellExecuteW(nullptr, L"open", native(target), parameters.isEmpty() ? nullptr : native(parameters),
                        native(nativeFolder), SW_SHOWNORMAL));
    return result > 32;
#else
    // Documents and links (a mailto: address, say) go to the desktop's opener.
    const QString target = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()).toString() : file;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target}, folder);
#endif
}

} // namespace kavrin
