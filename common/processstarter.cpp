#include "processstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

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
    QStringList arguments{QStringLiteral("/c"), QStringLiteral("start"), QString(), file};
    return QProcess::startDetached(QStringLiteral("cmd.exe"), arguments, folder);
#else
    // Documents and links (a mailto: address, say) go to the desktop's opener.
    const QString target = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()).toString() : file;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target}, folder);
#endif
}

} // namespace kavrin
