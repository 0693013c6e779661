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
#include <sys/stat.h>
#include <unistd.h>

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

// Something other than a program of the installing user under the name "kavrin.exe", planted
// before an installation, and the proof afterwards that it is exactly as planted: not run, not
// changed, not removed, and nothing created where a link points.
class PlantedEntry {
public:
    // kind: "link to a program elsewhere", "dangling link", "folder", "file of another user".
    PlantedEntry(const QString& kind, const QString& path, const QString& elsewhereFolder)
        : m_kind(kind)
        , m_path(path)
        , m_program(QDir(elsewhereFolder).filePath(QStringLiteral("someone-elses-program")))
        , m_marker(QDir(elsewhereFolder).filePath(QStringLiteral("someone-elses-program.ran")))
        , m_missing(QDir(elsewhereFolder).filePath(QStringLiteral("not-there.exe"))) {
        QDir().mkpath(elsewhereFolder);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        writeFile(m_program, script());
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner | QFile::ExeGroup |
                                             QFile::ExeOther);
        if (kind == QLatin1String("link to a program elsewhere"))
            QVERIFY(QFile::link(m_program, path));
        else if (kind == QLatin1String("dangling link"))
            QVERIFY(QFile::link(m_missing, path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("file of another user")) {
            writeFile(path, script());
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown kind ") + kind));
    }

    // Only root can give a file to another user.
    static bool canPlant(const QString& kind) {
        return kind != QLatin1String("file of another user") || ::geteuid() == 0;
    }

    QString path() const { return m_path; }

    void verifyUntouched() const {
        QVERIFY2(!QFile::exists(m_marker), "the program elsewhere was run");
        QCOMPARE(readAll(m_program), script());
        QVERIFY(!QFileInfo::exists(m_missing));
        const QFileInfo entry(m_path);
        if (m_kind == QLatin1String("link to a program elsewhere")) {
            QVERIFY(entry.isSymLink());
            QCOMPARE(entry.symLinkTarget(), m_program);
        } else if (m_kind == QLatin1String("dangling link")) {
            QVERIFY(entry.isSymLink());
            QCOMPARE(entry.symLinkTarget(), m_missing);
        } else if (m_kind == QLatin1String("folder")) {
            QVERIFY(entry.isDir() && !entry.isSymLink());
            QVERIFY(
                QDir(m_path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        } else {
            struct stat info {};
            QVERIFY(::lstat(QFile::encodeName(m_path).constData(), &info) == 0);
            QCOMPARE(int(info.st_uid), 65534);
            QCOMPARE(readAll(m_path), script());
        }
    }

private:
    QByteArray script() const { return "#!/bin/sh\necho ran > '" + QFile::encodeName(m_marker) + "'\n"; }

    QString m_kind;
    QString m_path;
    QString m_program;
    QString m_marker;
    QString m_missing;
};

// The rows of the kinds a planted "kavrin.exe" comes in.
inline void addPlantedEntryRows() {
    QTest::addColumn<QString>("planted");
    for (const char* kind :
         {"link to a program elsewhere", "dangling link", "folder", "file of another user"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace installtest
