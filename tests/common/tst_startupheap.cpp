// The heap made ready for a start: a window surface allocated and drawn afterwards finds its pages
// mapped already, in huge pages where the system offers them, and allocations keep working around
// the block it mapped. The surface is drawn in a child process of this test, whose heap nothing
// has used yet, as a program's at its start.
#include "common/addresssanitizer.h"
#include "common/startupheap.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/resource.h>
#include <sys/utsname.h>
#endif

namespace {

#ifdef KAVRIN_ADDRESS_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const char* const kDrawSurface = "--draw-surface";

// The kilobytes of huge pages in the mapping that holds `address`, from the kernel's account.
long hugeKilobytesAt(const void* address) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const auto at = quintptr(address);
    bool inside = false;
    // Read whole: the kernel gives the file no size, so it has no end to test for ahead.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // A mapping's first line starts with its range, "start-end"; the lines of its account
        // start with a name and a colon.
        const QByteArray first = line.left(line.indexOf(' '));
        const qsizetype dash = first.indexOf('-');
        if (dash > 0 && !first.endsWith(':')) {
            bool startRead = false;
            bool endRead = false;
            const quintptr start = first.left(dash).toULongLong(&startRead, 16);
            const quintptr end = first.mid(dash + 1).toULongLong(&endRead, 16);
            inside = startRead && endRead && start <= at && at < end;
        } else if (inside && first == "AnonHugePages:") {
            return line.mid(first.size()).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// The child: prepares the heap or not, then allocates and draws the splash's surface (640 x 500
// pixels of four bytes) and prints the page faults that took and the huge pages under it.
int drawSurface(bool prepared) {
#if defined(__linux__) && defined(__GLIBC__)
    if (prepared)
        kavrin::platform::prepareStartupHeap(4 << 20);
    constexpr std::size_t kSurface = 640 * 500 * 4;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto* surface = static_cast<char*>(std::malloc(kSurface));
    if (!surface)
        return 1;
    std::memset(surface, 0xff, kSurface);
    // Read back through a volatile pointer: the compiler may not leave the drawing out.
    const volatile char* drawn = surface;
    long sum = 0;
    for (std::size_t at = 0; at < kSurface; at += 4096)
        sum += drawn[at];
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%ld %ld\n", after.ru_minflt - before.ru_minflt + (sum == 0 ? 1 : 0),
                hugeKilobytesAt(surface + kSurface / 2));
    std::free(surface);
    return 0;
#else
    (void)prepared;
    return 1;
#endif
}

// Mapping pages ahead in one call came with Linux 5.14.
bool kernelMapsAhead() {
#if defined(__linux__) && defined(__GLIBC__)
    utsname name{};
    int major = 0;
    int minor = 0;
    return uname(&name) == 0 && std::sscanf(name.release, "%d.%d", &major, &minor) == 2 &&
           (major > 5 || (major == 5 && minor >= 14));
#else
    return false;
#endif
}

// Huge pages are offered unless switched off, or unless the kernel has none at all.
bool hugePagesOffered() {
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

} // namespace

class TestStartupHeap : public QObject {
    Q_OBJECT
private slots:
    void surfaceDrawnAfterwards_data() {
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<bool>("fewFaults");
        QTest::newRow("heap prepared") << true << true;
        // Shows that the count sees the faults a fresh surface takes.
        QTest::newRow("heap as it comes") << false << false;
    }
    void surfaceDrawnAfterwards() {
        QFETCH(bool, prepared);
        QFETCH(bool, fewFaults);
        if (kSanitized)
            QSKIP("the sanitizer's heap is left alone");
        if (!kernelMapsAhead())
            QSKIP("the C library or the kernel offers no control of the heap here");
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kDrawSurface), prepared ? QStringLiteral("1") : QStringLiteral("0")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray output = child.readAllStandardOutput().trimmed();
        const QList<QByteArray> figures = output.split(' ');
        QCOMPARE(figures.size(), 2);
        bool read = false;
        const long faults = figures[0].toLong(&read);
        QVERIFY(read);
        const long hugeKilobytes = figures[1].toLong(&read);
        QVERIFY(read);
        // Each of the surface's 313 pages faults on its first write when nothing mapped it ahead.
        QVERIFY2((faults < 40) == fewFaults, output.constData());
        if (prepared && hugePagesOffered())
            QVERIFY2(hugeKilobytes >= 2048, output.constData());
    }

    void allocationsAroundTheMappedBlockStillWork() {
        kavrin::platform::prepareStartupHeap(2 << 20);
        kavrin::platform::prepareStartupHeap(0);
        kavrin::platform::prepareStartupHeap(std::size_t(64) << 20); // more than it maps: ignored
        for (const std::size_t size :
             {std::size_t(16), std::size_t(300) << 10, std::size_t(3) << 20, std::size_t(8) << 20}) {
            auto* block = static_cast<unsigned char*>(std::malloc(size));
            QVERIFY(block);
            std::memset(block, 0x5a, size);
            QCOMPARE(block[size - 1], 0x5a);
            std::free(block);
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kDrawSurface) == 0)
        return drawSurface(std::strcmp(argv[2], "1") == 0);
    QCoreApplication app(argc, argv);
    TestStartupHeap test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupheap.moc"
