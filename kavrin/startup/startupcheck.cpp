#include "startupcheck.h"

#include "common/filewait.h"
#include "common/pathjoin.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/safefile.h"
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

bool PlatformProgramFileSystem::replaceWithRetry(const QString& staged, const QString& target) {
    return replaceFileWithRetry(staged, target);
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

bool StartupCheck::run(const QStringList& arguments) {
    const QString programFile = m_exe.programFilePath();
    QDir::setCurrent(m_exe.programFolder());

    if (m_files.isReadOnly(programFile)) {
        // A zero flag switches the relocation off, and with it the rest of this check.
        if (m_files.loadedRelocationFlag() == 0)
            return true;
        m_files.clearReadOnly(programFile);
        if (m_files.isReadOnly(programFile))
            relocateFromReadOnlyMedium();
    }

    bool succeeded = true;
    if (!arguments.isEmpty() && arguments.first() == ExeMod::kDeleteTempArgument)
        succeeded = deleteRewriteCopy();

    if (QFileInfo(programFile).fileName().toUpper() == ExeMod::kRewriteCopyName.toUpper()) {
        succeeded = replaceProgramFile(arguments) && succeeded;
        m_quit.request();
    }
    return succeeded;
}

bool StartupCheck::deleteRewriteCopy() {
    const QString copy = joinPath(m_exe.programFolder(), ExeMod::kRewriteCopyName);
    // A FIFO or a device under the copy's name would block whoever opens it: it is left alone.
    const QFileInfo info(copy);
    if ((info.exists() || info.isSymLink()) && !platform::isRegularFile(copy)) {
        m_report(QStringLiteral("\"%1\" is not a regular file and was left alone.").arg(copy));
        return false;
    }
    if (!m_files.deleteWithRetry(copy)) {
        m_report(QStringLiteral("The file \"%1\" stays in use and could not be deleted.").arg(copy));
        return false;
    }
    return true;
}

// A copy that an interrupted write left shorter than the image is no copy to start; any other
// file there (a complete copy, or another version of the program) is started as it is.
bool StartupCheck::isCompleteCopy(const QString& path) {
    if (!platform::isRegularFile(path))
        return false;
    const QByteArray& image = m_exe.image();
    const FileReadResult copy = readRegularFile(path, qMax<qint64>(image.size(), 1));
    if (!copy.ok)
        return true; // larger than the image: not a truncated one
    return !(copy.bytes.size() < image.size() && image.startsWith(copy.bytes));
}

void StartupCheck::relocateFromReadOnlyMedium() {
    const QString name = QFileInfo(m_exe.programFilePath()).fileName();
    const QString folder = joinPath(m_files.relocationRoot(), name);
    const QString target = joinPath(folder, name);
    m_exe.LoadExeImage();
    if (!isCompleteCopy(target)) {
        // It holds a program: other users may read and run it, never change it.
        platform::createProgramFolder(folder);
        try {
            m_exe.SaveExeImage(target);
        } catch (const ExeModError& error) {
            m_report(QString::fromStdString(error.what()));
            m_quit.request();
            return;
        }
    }
    m_starter.shellOpen(target, {}, folder);
    m_quit.request();
}

bool StartupCheck::replaceProgramFile(const QStringList& arguments) {
    // Only a program file of this folder, named without any folder, may be replaced: the copy
    // must never overwrite a file elsewhere on a command line's say.
    if (arguments.isEmpty()) {
        m_report(QStringLiteral("%1 was started without the name of the program file to replace.")
                     .arg(ExeMod::kRewriteCopyName));
        return false;
    }
    const QString targetName = arguments.first();
    if (!isBareFileName(targetName)) {
        m_report(QStringLiteral("%1 replaces only a program file of its own folder; \"%2\" is refused.")
                     .arg(ExeMod::kRewriteCopyName, targetName));
        return false;
    }
    m_exe.LoadExeImage();
    const QString folder = m_exe.programFolder();
    const QString target = joinPath(folder, targetName);
    // The new image is written beside the old program and renamed over it once complete and once
    // the old program has ended: a full disk or a kill leaves the old program as it was.
    try {
        m_exe.SaveExeImage(target, [this](const QString& staged, const QString& replaced) {
            return m_files.replaceWithRetry(staged, replaced);
        });
    } catch (const ExeModError& error) {
        m_report(QStringLiteral("The program file \"%1\" was not replaced and stays as it was. %2")
                     .arg(target, QString::fromStdString(error.what())));
        return false;
    }
    if (!m_starter.startProgram(target, {ExeMod::kDeleteTempArgument}, folder)) {
        m_report(QStringLiteral("The new program file \"%1\" is in place but could not be started; \"%2\" "
                                "stays behind and can be deleted.")
                     .arg(target, joinPath(folder, ExeMod::kRewriteCopyName)));
        return false;
    }
    return true;
}

} // namespace kavrin
