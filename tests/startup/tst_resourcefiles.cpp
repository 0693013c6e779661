// The files a start writes from the program's resources are read and compared only when they or
// the program changed since a start last found them right.
#include "kavrin/startup/resourcefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using kavrin::ResourceFiles;

namespace {

const QByteArray kResource = QByteArrayLiteral("the updater as the program carries it");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file system's times have a resolution: a change made right after a write must show.
void waitForTheClock(const QString& path) {
    const QDateTime written = QFileInfo(path).metadataChangeTime();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > written.addMSecs(10), 5000);
}

} // namespace

class TestResourceFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_folder;
    QString m_program;
    QString m_target;
    int m_starts = 0; // one catalogue folder per test row

    // One start's writing of the file; returns how often the resource's bytes were read.
    int start() {
        int reads = 0;
        ResourceFiles files(m_folder, m_program);
        const bool written = files.write(
            m_target,
            [&reads] {
                ++reads;
                return kResource;
            },
            true);
        files.save();
        if (!written)
            return -1;
        return reads;
    }

private slots:
    void init() {
        m_folder = m_work.filePath(QStringLiteral("catalogue%1").arg(++m_starts));
        QVERIFY(QDir().mkpath(m_folder));
        m_program = QDir(m_folder).filePath(QStringLiteral("kavrin.exe"));
        m_target = QDir(m_folder).filePath(QStringLiteral("atualiza.exe"));
        writeFile(m_program, "program, first build");
    }

    void unchangedFilesAreNotReadAgain() {
        QCOMPARE(start(), 1); // written, recorded
        QCOMPARE(readAll(m_target), kResource);
        QVERIFY(QFileInfo(m_target).isExecutable());
        QCOMPARE(start(), 0);
        QCOMPARE(start(), 0);
    }

    // The fonts are written in every mode, packing included: only a record that exists is kept.
    void aRecordIsMadeOnlyWhereAsked() {
        const QString record = QDir(m_folder).filePath(ResourceFiles::kRecordFile);
        const auto writeOnce = [this] {
            ResourceFiles files(m_folder, m_program);
            QVERIFY(files.write(
                m_target, [] { return kResource; }, true));
            files.save(false);
        };
        writeOnce();
        QCOMPARE(readAll(m_target), kResource);
        QVERIFY(!QFile::exists(record));
        QCOMPARE(start(), 1); // the catalogue's own start makes it
        QVERIFY(QFile::exists(record));
        QVERIFY(QFile::remove(m_target));
        writeOnce(); // and from then on it is kept up to date
        QCOMPARE(start(), 0);
    }

    // The font check writes its files on a second thread while the start writes the others: two
    // writers of one folder saving in either order, or at once, both keep their files recorded.
    void writersOfOneFolderKeepEachOthersFiles_data() {
        QTest::addColumn<int>("order");
        QTest::newRow("fonts saved first") << 0;
        QTest::newRow("fonts saved last") << 1;
        QTest::newRow("both at once") << 2;
    }

    void writersOfOneFolderKeepEachOthersFiles() {
        QFETCH(int, order);
        QCOMPARE(start(), 1); // the record exists, as after any earlier start
        const QString font = QDir(m_folder).filePath(QStringLiteral("trebuc.ttf"));
        const QString icon = QDir(m_folder).filePath(QStringLiteral("kavrin.ico"));
        int reads = 0;
        const auto resource = [&reads] {
            ++reads;
            return kResource;
        };
        {
            ResourceFiles fonts(m_folder, m_program);
            ResourceFiles others(m_folder, m_program);
            QVERIFY(fonts.write(font, resource, false));
            QVERIFY(others.write(icon, resource, false));
            if (order == 0) {
                fonts.save(false);
                others.save();
            } else if (order == 1) {
                others.save();
                fonts.save(false);
            } else {
                QThread* thread = QThread::create([&fonts] { fonts.save(false); });
                thread->start();
                others.save();
                QVERIFY(thread->wait(30000));
                delete thread;
            }
        }
        QCOMPARE(reads, 2);
        ResourceFiles next(m_folder, m_program);
        QVERIFY(next.write(font, resource, false));
        QVERIFY(next.write(icon, resource, false));
        QVERIFY(next.write(m_target, resource, true));
        QCOMPARE(reads, 2); // all three unchanged, none read again
    }

    void changesMakeTheFileBeComparedAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("rewritten"); // the file ends with the resource's bytes either way
        QTest::newRow("file edited, same size") << QStringLiteral("edit") << true;
        QTest::newRow("file edited, its time of writing put back")
            << QStringLiteral("edit, old time") << true;
        QTest::newRow("file removed") << QStringLiteral("remove") << true;
        QTest::newRow("file replaced by a link") << QStringLiteral("link") << true;
        QTest::newRow("a new program") << QStringLiteral("program") << false;
        QTest::newRow("record damaged") << QStringLiteral("record") << false;
        QTest::newRow("record removed") << QStringLiteral("no record") << false;
    }

    void changesMakeTheFileBeComparedAgain() {
        QFETCH(QString, change);
        QFETCH(bool, rewritten);
        QCOMPARE(start(), 1);
        waitForTheClock(m_target);
        const QString record = QDir(m_folder).filePath(ResourceFiles::kRecordFile);
        const QString elsewhere = m_work.filePath(QStringLiteral("elsewhere"));
        if (change.startsWith(QLatin1String("edit"))) {
            const QDateTime written = QFileInfo(m_target).lastModified();
            QByteArray edited = kResource;
            edited[0] = 'T';
            writeFile(m_target, edited);
            if (change.endsWith(QLatin1String("old time"))) {
                QFile file(m_target);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
            }
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(m_target));
        } else if (change == QLatin1String("link")) {
            writeFile(elsewhere, "someone else's file");
            QVERIFY(QFile::remove(m_target));
            QVERIFY(QFile::link(elsewhere, m_target));
        } else if (change == QLatin1String("program")) {
            writeFile(m_program, "program, second build");
        } else if (change == QLatin1String("record")) {
            writeFile(record, QByteArray(100, '\t') + "\n\n\xff\xfe garbage");
        } else {
            QVERIFY(QFile::remove(record));
        }
        const QDateTime before =
            QFileInfo(m_target).exists() ? QFileInfo(m_target).metadataChangeTime() : QDateTime();
        QCOMPARE(start(), 1);
        QCOMPARE(readAll(m_target), kResource);
        QVERIFY(!QFileInfo(m_target).isSymLink());
        if (change == QLatin1String("link"))
            QCOMPARE(readAll(elsewhere), QByteArray("someone else's file"));
        if (!rewritten) // the same bytes are kept, not written again
            QCOMPARE(QFileInfo(m_target).metadataChangeTime(), before);
        QCOMPARE(start(), 0); // and recorded again
    }
};

QTEST_GUILESS_MAIN(TestResourceFiles)
#include "tst_resourcefiles.moc"
