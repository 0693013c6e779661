#include "startupcheck.h"

#include "common/filewait.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "exemod.h"
#include "quitrequest.h"

#include <QDir>
#include <QFileInfo>

namespace kavrin {

bool PlatformProgramFileSystem::isReadOnly(const QString& path) const {
    return platform::isReadOnly(path);
}

void PlatformProgramFileSystem::clearReadOnly(const QString& path) {
    platform::clearReadOnly(path);
}

unsigned char PlatformProgramFileSystem::loadedRelocationFlag() const {
    return platform::loadedRelocationFlag();
}

QString PlatformProgramFileSystem::relocationRoot() const {
    return platform::relocationRoot();
}

bool PlatformProgramFileSystem::deleteWithRetry(const QString& path) {
    return deleteFileWithRetry(path);
}

StartupCheck::StartupCheck(ExeMod& exe, ProgramFileSystem& files, ProcessStarter& starter, QuitRequest& quit,
                           Report report)
    : m_exe(exe)
    , m_files(files)
    , m_starter(starter)
    , m_quit(quit)
    , m_report(std::move(report)) {}

bool StartupCheck::isBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

void StartupCheck::run(const QStringList& arguments) {
    const QString programFile = m_exe.programFilePath();
    QDir::setCurrent(m_exe.programFolder());

    if (m_files.isReadOnly(programFile)) {
        // A zero flag switches the relocation off, and with it the rest of this check.
        if (m_files.loadedRelocationFlag() == 0)
            return;
        m_files.clearReadOnly(programFile);
        if (m_files.isReadOnly(programFile))
            relocateFromReadOnlyMedium();
    }

    if (!arguments.isEmpty() && arguments.first() == ExeMod::kDeleteTempArgument) {
        const QString copy = QDir(m_exe.programFolder()).filePath(ExeMod::kRewriteCopyName);
        if (!m_files.deleteWithRetry(copy))
            m_report(QStringLiteral("The file \"%1\" stays in use and could not be deleted.").arg(copy));
    }

    if (QFileInfo(programFile).fileName().toUpper() == ExeMod::kRewriteCopyName.toUpper()) {
        replaceProgramFile(arguments);
        m_quit.request();
    }
}

void StartupCheck::relocateFromReadOnlyMedium() {
    const QString name = QFileInfo(m_exe.programFilePath()).fileName();
    const QString folder = m_files.relocationRoot() + name;
    const QString target = QDir(folder).filePath(name);
    if (!QFileInfo::exists(target)) {
        QDir().mkpath(folder);
        m_exe.SaveExeImage(target);
    }
    m_starter.shellOpen(target, {}, folder);
    m_quit.request();
}

void StartupCheck::replaceProgramFile(const QStringList& arguments) {
    // Only a program file of this folder, named without any folder, may be replaced: the copy
    // must never overwrite a file elsewhere on a command line's say.
    if (arguments.isEmpty()) {
        m_report(QStringLiteral("%1 was started without the name of the program file to replace.")
                     .arg(ExeMod::kRewriteCopyName));
        return;
    }
    const QString targetName = arguments.first();
    if (!isBareFileName(targetName)) {
        m_report(QStringLiteral("%1 replaces only a program file of its own folder; \"%2\" is refused.")
                     .arg(ExeMod::kRewriteCopyName, targetName));
        return;
    }
    m_exe.LoadExeImage();
    const QString target = QDir(m_exe.programFolder()).filePath(targetName);
    if (!m_files.deleteWithRetry(target)) {
        m_report(QStringLiteral("The file \"%1\" stays in use and could not be replaced.").arg(target));
        return;
    }
    m_exe.SaveExeImage(target);
    m_starter.shellOpen(target, ExeMod::kDeleteTempArgument, m_exe.programFolder());
}

} // namespace kavrin
