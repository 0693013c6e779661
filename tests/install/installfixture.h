#pragma once

// A download folder with a new catalogue program, an installed catalogue folder, and a starter
// that records what would have been started, for the installation tests that run in-process.
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/settingsstore.h"
#include "kavrin/startup/cataloguesettings.h"
#include "tests/support/fakes.h"
#include "tests/support/runningprogramlock.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace installtest {

namespace settings = kavrin::cataloguesettings;
using kavrin::testsupport::readAll;
using kavrin::testsupport::RunningProgramLock;
using kavrin::testsupport::writeFile;

inline const QByteArray kNewProgram = "new catalogue program";
inline const QByteArray kOldProgram = "installed catalogue program";
inline const QByteArray kOldInformation = "1\r\n2\r\nold\r\n";

// work/downloads/kavrin2009.exe (the new program) and work/catalogue/ with an installed
// catalogue: kavrin.exe, atual2009.inf, a leftover "kavrin" and a table file.
struct Folders {
    QTemporaryDir work;
    QString downloads = work.filePath(QStringLiteral("downloads"));
    QString download = QDir(downloads).filePath(QStringLiteral("kavrin2009.exe"));
    QString catalogue = work.filePath(QStringLiteral("catalogue"));
    QString installedProgram = QDir(catalogue).filePath(QStringLiteral("kavrin.exe"));

    Folders() {
        QDir().mkpath(downloads);
        QDir().mkpath(catalogue);
        writeFile(download, kNewProgram);
        writeFile(installedProgram, kOldProgram);
        writeFile(file(QStringLiteral("atual2009.inf")), kOldInformation);
        writeFile(file(QStringLiteral("kavrin")), "leftover");
        writeFile(file(QStringLiteral("72e480558308e4b1c3db175b79c5cc80")), "table");
        resetStore();
    }
    QString file(const QString& name) const { return QDir(catalogue).filePath(name); }
    QStringList catalogueFiles() const {
        return QDir(catalogue).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static void resetStore() {
        kavrin::SettingsStore store;
        store.deleteValue(settings::kFolderKey, settings::kFolderValue);
        QDir desktop(kavrin::platform::desktopFolder());
        for (const QString& name : desktop.entryList(QDir::Files | QDir::Hidden))
            desktop.remove(name);
        QDir(QDir::home().filePath(QStringLiteral("kavrin"))).removeRecursively();
    }
    static void recordFolder(const QString& value) {
        kavrin::SettingsStore().writeString(settings::kFolderKey, settings::kFolderValue, value);
    }
    static std::optional<QString> recordedFolder() {
        return kavrin::SettingsStore().readString(settings::kFolderKey, settings::kFolderValue);
    }
};

// Takes write access to a folder away. Root ignores permission bits, so for root a folder named
// like the writability probe stands in its way as well.
inline void makeUnwritable(const QString& folder) {
    if (::geteuid() == 0)
        QDir(folder).mkdir(QStringLiteral("kavrin.test"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}
inline void makeWritable(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(folder).rmdir(QStringLiteral("kavrin.test"));
}

} // namespace installtest
