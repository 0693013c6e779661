#include "installation.h"

#include "cataloguesettings.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/safefile.h"
#include "common/settingsstore.h"
#include "installfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace kavrin {

const QString Installation::kInstalledProgram = QStringLiteral("kavrin.exe");
const QString Installation::kProbeFile = QStringLiteral("kavrin.test");
const QString Installation::kUpdateInformationFile = QStringLiteral("atual2009.inf");
const QString Installation::kBareNameFile = QStringLiteral("kavrin");

namespace {

void report(const Installation::Progress& progress, int value) {
    if (progress)
        progress(value);
}

// Renames the staged program over the installed one in one step, so the folder always holds a
// whole program; false while the installed program runs, as its file cannot be replaced then.
bool replaceInstalledProgram(const QString& staged, const QString& target) {
    if (platform::isReadOnly(target))
        platform::clearReadOnly(target);
    return platform::replaceFile(staged, target);
}

// Writes the program's bytes beside `target` and lets `replace` put them in place: a failed copy
// never leaves a half-written program under the name.
FileResult copyProgram(const QString& source, const QString& target,
                       const std::function<bool(const QString& staged, const QString& target)>& replace) {
    QFile input(source);
    const bool opened = input.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? input.readAll() : QByteArray();
    if (!opened || input.error() != QFileDevice::NoError)
        return {false, QStringLiteral("Cannot read \"%1\": %2").arg(source, input.errorString())};
    return writeFileAtomically(target, bytes, {.executable = true, .replace = replace});
}

// Never over an existing name: a program that appeared meanwhile is kept, and a link (even a
// dangling one) is neither replaced nor written through.
bool renameWithoutReplacing(const QString& staged, const QString& target) {
    return platform::renameWithoutReplacing(staged, target);
}

// Why the file under the program's name may not be kept and started; empty when it may (or
// when nothing is there). Only a regular file of the installing user is a program to run: a
// link could lead to anyone's program, and another user's file could be anything.
QString unusableProgramReason(const QString& program) {
    QString what;
    switch (platform::entryKind(program)) {
    case platform::EntryKind::Missing:
    case platform::EntryKind::OwnRegularFile:
        return {};
    case platform::EntryKind::SymbolicLink:
        what = QStringLiteral("a symbolic link");
        break;
    case platform::EntryKind::Folder:
        what = QStringLiteral("a folder");
        break;
    case platform::EntryKind::ForeignRegularFile:
        what = QStringLiteral("a file of another user");
        break;
    case platform::EntryKind::Other:
        what = QStringLiteral("not a regular file");
        break;
    }
    return QStringLiteral("%1 is %2, not a catalogue program that can be kept: nothing was installed or "
                          "started. Delete or rename it, then install again, or choose another folder.")
        .arg(QDir::toNativeSeparators(program), what);
}

} // namespace

Installation::Installation(QString programFilePath, SettingsStore& settings, ProcessStarter& starter)
    : m_programFilePath(std::move(programFilePath))
    , m_settings(settings)
    , m_starter(starter) {}

QString Installation::programFolder() const {
    return QFileInfo(m_programFilePath).absolutePath();
}

bool Installation::programFolderWritable() const {
    // Created new, never opened through a link or over someone's file. A probe a kill left
    // behind (or anything else under its name) is removed, a link itself and not what it points
    // to, before a second try.
    QFile probe(QDir(programFolder()).filePath(kProbeFile));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (platform::entryKind(probe.fileName()) == platform::EntryKind::Missing ||
            !QFile::remove(probe.fileName()) || !probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
    }
    probe.close();
    return probe.remove();
}

Installation::Decision Installation::decide() {
    // A copy that cannot write where it stands (a read-only medium, a protected folder) always
    // asks for a folder, even when an installation exists.
    if (!programFolderWritable())
        return {Mode::Install, {}};
    const QString installed =
        m_settings.readString(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue)
            .value_or(QString());
    // A name that is not a program of this user (a link, a folder) counts as no program: the
    // dialog then tells why that folder cannot be used.
    if (installed.isEmpty() || !QFileInfo(installed).isDir() ||
        platform::entryKind(QDir(installed).filePath(kInstalledProgram)) !=
            platform::EntryKind::OwnRegularFile)
        return {Mode::Install, {}};
    if (installfolder::sameFolder(programFolder(), installed))
        return {Mode::Run, {}};
    return replaceInstalledCopy(installed);
}

Installation::Decision Installation::replaceInstalledCopy(const QString& installedFolder) {
    const QDir folder(installedFolder);
    const QString installedProgram = folder.filePath(kInstalledProgram);
    const QString workingFolder = installfolder::folderValue(installedFolder);

    // The new program goes in beside the old one first: a copy that fails changes nothing.
    bool running = false;
    bool oldProgramReplaced = false;
    const FileResult copied =
        copyProgram(m_programFilePath, installedProgram, [&](const QString& staged, const QString& target) {
            // A running catalogue's program cannot be replaced: replacing its files under it would
            // start the old program and drop the new one, so nothing is changed.
            if (!replaceInstalledProgram(staged, target)) {
                running = QFileInfo::exists(target);
                return false;
            }
            oldProgramReplaced = true;
            // Without its update information the installed copy unpacks the new catalogue on its
            // next start.
            QFile::remove(folder.filePath(kUpdateInformationFile));
            QFile::remove(folder.filePath(kBareNameFile));
            return true;
        });
    if (running)
        return {Mode::HandedOver,
                QStringLiteral("The Kavrin catalogue installed in %1 is running. Close it, then start this "
                               "program again to install the new catalogue.")
                    .arg(QDir::toNativeSeparators(workingFolder))};
    // Whatever the folder holds now is started only when it is a program of this user.
    const QString unusable = unusableProgramReason(installedProgram);
    if (!unusable.isEmpty())
        return {Mode::HandedOver, unusable};
    m_starter.startProgram(installedProgram, {}, workingFolder);
    if (!copied.ok && !oldProgramReplaced)
        return {Mode::HandedOver,
                QStringLiteral("The new catalogue could not be copied into %1 (%2). The installed catalogue "
                               "starts unchanged.")
                    .arg(QDir::toNativeSeparators(workingFolder), copied.error)};
    return {Mode::HandedOver, {}};
}

Installation::Outcome Installation::install(const QString& folder, const Options& options,
                                            const Progress& progress) {
    Outcome outcome;
    // An empty text would otherwise name the current folder, or the root once a separator is added.
    if (folder.trimmed().isEmpty()) {
        outcome.error = QStringLiteral("No folder was given to install the catalogue into.");
        return outcome;
    }
    const QString value = installfolder::folderValue(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString shownFolder = QDir::toNativeSeparators(value);
    const QString program = QDir(value).filePath(kInstalledProgram);
    // Refused before anything is written: the folder value, the launcher and the start all
    // wait for a program that may run.
    outcome.error = unusableProgramReason(program);
    if (!outcome.error.isEmpty())
        return outcome;
    std::optional<QString> previous;
    try {
        previous = m_settings.readString(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue);
    } catch (const SettingsTypeError&) {
    }
    try {
        m_settings.writeString(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue, value);
    } catch (const SettingsError& error) {
        outcome.error = QString::fromLocal8Bit(error.what());
        return outcome;
    }
    report(progress, 1);
    // Without a program in the new folder, the installation recorded before stays the one.
    const auto restorePrevious = [&] {
        try {
            if (previous)
                m_settings.writeString(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue,
                                       *previous);
            else
                m_settings.deleteValue(cataloguesettings::kFolderKey, cataloguesettings::kFolderValue);
        } catch (const SettingsError&) {
        }
    };

    if (!platform::createProgramFolder(value)) {
        restorePrevious();
        outcome.error = QStringLiteral("The folder %1 cannot be created.").arg(shownFolder);
        return outcome;
    }
    // An existing program is kept: no need to copy at all.
    outcome.kept = platform::entryKind(program) != platform::EntryKind::Missing;
    FileResult copied{true, {}};
    if (!outcome.kept) {
        copied = copyProgram(m_programFilePath, program, renameWithoutReplacing);
        outcome.kept = !copied.ok && platform::entryKind(program) != platform::EntryKind::Missing;
    }
    // Checked again once the program is in place: what appeared under the name meanwhile is kept
    // only when it may run.
    const QString unusable = unusableProgramReason(program);
    if (!unusable.isEmpty() || (!copied.ok && !outcome.kept)) {
        restorePrevious();
        outcome.kept = false;
        outcome.error = !unusable.isEmpty() ? unusable
                                            : QStringLiteral("The catalogue could not be copied into %1. %2")
                                                  .arg(shownFolder, copied.error);
        return outcome;
    }
    outcome.program = program;
    report(progress, 2);

    if (options.shortcut) {
        const QString link = QDir(platform::desktopFolder()).filePath(shortcutName());
        outcome.shortcut = platform::writeShortcut(link, outcome.program, value,
                                                   QDir(value).filePath(QStringLiteral("kavrin.ico")));
        outcome.shortcutFailed = outcome.shortcut.isEmpty();
    }

    if (options.start) {
        outcome.error = unusableProgramReason(outcome.program);
        if (!outcome.error.isEmpty())
            return outcome;
        outcome.started = m_starter.startProgram(outcome.program, {}, value);
        if (!outcome.started) {
            outcome.error = QStringLiteral("The installed catalogue %1 could not be started.")
                                .arg(QDir::toNativeSeparators(outcome.program));
            return outcome;
        }
    }
    report(progress, kProgressMaximum);
    outcome.ok = true;
    return outcome;
}

QString Installation::prepareDefaultFolder() {
    const QString folder = installfolder::defaultFolder();
    platform::createProgramFolder(folder);
    return folder;
}

QString Installation::shortcutName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Kavrin");
#else
    // Named as the installed copy names its own launcher, so that its first start replaces this
    // one instead of adding a second icon (Windows names ignore case and need no such care).
    return QStringLiteral("kavrin");
#endif
}

} // namespace kavrin
