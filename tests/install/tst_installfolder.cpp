// Folder values with exactly one trailing separator, and when two folders are the same folder:
// case-blind on Windows, by canonical path on Posix systems.
#include "kavrin/startup/installfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kavrin::installfolder::PathStyle;
namespace installfolder = kavrin::installfolder;

// Checks two functions: folderValue, which turns a folder text into the form that is stored, and
// sameFolder, which decides whether two texts mean one folder. Both take the path style as an
// argument, so the Windows rules are tested with plain strings on a Posix machine too. The Posix
// comparison needs real folders and a link, which it makes in a temporary directory. Declaring the
// metatype lets PathStyle be a column type in the data tables.
Q_DECLARE_METATYPE(kavrin::installfolder::PathStyle)

class TestInstallFolder : public QObject {
    Q_OBJECT
private slots:
    void folderValue_data() {
        QTest::addColumn<PathStyle>("style");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("value");
        QTest::newRow("posix folder") << PathStyle::Posix << "/opt/kavrin"
                                      << "/opt/kavrin/";
        QTest::newRow("posix folder with separator") << PathStyle::Posix << "/opt/kavrin/"
                                                     << "/opt/kavrin/";
        QTest::newRow("posix folder with two separators") << PathStyle::Posix << "/opt/kavrin//"
                                                          << "/opt/kavrin/";
        QTest::newRow("posix root") << PathStyle::Posix << "/"
                                    << "/";
        QTest::newRow("posix root doubled") << PathStyle::Posix << "//"
                                            << "/";
        // The backslash is an ordinary character of a Posix name, so it does not count as the
        // trailing separator and the slash is still added.
        QTest::newRow("posix backslash is a name") << PathStyle::Posix << "/opt/a\\"
                                                   << "/opt/a\\/";
        QTest::newRow("windows folder") << PathStyle::Windows << "c:\\kavrin"
                                        << "c:\\kavrin\\";
        QTest::newRow("windows folder with separator") << PathStyle::Windows << "c:\\kavrin\\"
                                                       << "c:\\kavrin\\";
        QTest::newRow("windows drive root") << PathStyle::Windows << "c:\\"
                                            << "c:\\";
        // Two backslashes shrink to one, not to none: on Windows a bare "c:" means the current
        // folder of that drive, not its root.
        QTest::newRow("windows drive root doubled") << PathStyle::Windows << "c:\\\\"
                                                    << "c:\\";
        QTest::newRow("windows drive without separator") << PathStyle::Windows << "D:"
                                                         << "D:\\";
        // Inner slashes are turned as well as the last one, and the turned last one already counts
        // as the separator, so no second one follows.
        QTest::newRow("windows forward slashes") << PathStyle::Windows << "c:/Program Files/kavrin/"
                                                 << "c:\\Program Files\\kavrin\\";
    }
    void folderValue() {
        QFETCH(PathStyle, style);
        QFETCH(QString, folder);
        QFETCH(QString, value);
        QCOMPARE(installfolder::folderValue(folder, style), value);
        // A value is its own value: stored and read back, it never grows.
        QCOMPARE(installfolder::folderValue(value, style), value);
    }

    void windowsFoldersIgnoreCase_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("other capitals") << "c:\\kavrin\\"
                                        << "C:\\KAVRIN\\" << true;
        QTest::newRow("without separator") << "C:\\Kavrin"
                                           << "c:\\kavrin\\" << true;
        QTest::newRow("drive root") << "C:\\"
                                    << "c:\\\\" << true;
        QTest::newRow("slashes") << "c:/kavrin"
                                 << "C:\\Kavrin\\" << true;
        QTest::newRow("longer name") << "c:\\kavrin\\"
                                     << "c:\\kavrin2\\" << false;
        QTest::newRow("other drive") << "c:\\kavrin\\"
                                     << "d:\\kavrin\\" << false;
        // Two empty texts are equal strings but name no folder, so they must not match.
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void windowsFoldersIgnoreCase() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(installfolder::sameFolder(first, second, PathStyle::Windows), same);
    }

    void posixFoldersByCanonicalPath() {
        QTemporaryDir work;
        const QDir dir(work.path());
        QVERIFY(dir.mkpath(QStringLiteral("catalogue")));
        // Needs a file system that tells capitals apart. Where it does not, both names would be
        // one folder and the check for two different folders below would fail.
        QVERIFY(dir.mkpath(QStringLiteral("Catalogue")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("catalogue")), dir.filePath(QStringLiteral("link"))));
        const QString folder = dir.filePath(QStringLiteral("catalogue"));
        const auto same = [](const QString& a, const QString& b) {
            return installfolder::sameFolder(a, b, PathStyle::Posix);
        };
        QVERIFY(same(folder, folder + QLatin1Char('/')));
        QVERIFY(same(folder, folder + QLatin1String("//")));
        QVERIFY(same(folder, dir.filePath(QStringLiteral("link/"))));
        // The detour through ".." only resolves because "Catalogue" exists: a canonical path is
        // found by walking the real folders.
        QVERIFY(same(folder, dir.filePath(QStringLiteral("Catalogue/../catalogue"))));
        QVERIFY(same(QStringLiteral("/"), QStringLiteral("/")));
        // Two folders whose names differ only in case are two folders here.
        QVERIFY(!same(folder, dir.filePath(QStringLiteral("Catalogue/"))));
        // A folder that does not exist has no canonical path, so it is not even the same as
        // itself. Comparing two empty canonical paths as equal would break this.
        QVERIFY(!same(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(TestInstallFolder)
#include "tst_installfolder.moc"
