/*
 * Builds the installed catalogue that the start-up benchmarks launch, inside temporary folders.
 * The environment is redirected first, because every process started later inherits it. The
 * constructor then writes tables, archive and information file, has a copy of the program pack
 * them into itself, installs the result and stores two settings. A failed copy, packing or install
 * ends the whole process, so callers have no error to handle.
 */
#include "installedcatalogue.h"

#include "tests/support/democatalogue_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace kavrin::benchsupport {

void usePrivateEnvironment(QTemporaryDir& environment) {
    for (const char* folder : {"config", "Desktop", "runtime", "tmp"})
        QDir().mkpath(environment.filePath(QLatin1String(folder)));
    // Qt takes a runtime folder only when the user alone may enter it.
    QFile::setPermissions(environment.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(environment.filePath(QStringLiteral("config"))));
    qputenv("XDG_DESKTOP_DIR", QFile::encodeName(environment.filePath(QStringLiteral("Desktop"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(environment.filePath(QStringLiteral("runtime"))));
    // QTemporaryDir follows TMPDIR, so a catalogue work folder created after this call lies inside
    // `environment`.
    qputenv("TMPDIR", QFile::encodeName(environment.filePath(QStringLiteral("tmp"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {

// The program to install: the one built beside the benchmark, or another (an earlier build, to
// compare against) named by KAVRIN_BENCH_PROGRAM.
QString builtProgram() {
    const QString other = qEnvironmentVariable("KAVRIN_BENCH_PROGRAM");
    // The override changes just the program that gets packed; the installing tool still comes from
    // KAVRIN_BIN_DIR.
    return other.isEmpty() ? QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe") : other;
}

void fail(const QString& what) {
    // qFatal aborts, so nothing after a call to fail() runs; "%s" keeps a percent sign in a path
    // from being read as a format.
    qFatal("%s", qPrintable(what));
}

} // namespace

InstalledCatalogue::InstalledCatalogue() {
    m_tables = m_work.filePath(QStringLiteral("tables"));
    m_archive = m_work.filePath(QStringLiteral("kavrin2009.zip"));
    m_folder = m_work.filePath(QStringLiteral("installed"));
    kavrin::testsupport::writeDemoTableFiles(QFile::encodeName(m_tables).toStdString(),
                                             kavrin::demo::Scale::Full);
    kavrin::testsupport::writeCatalogueArchive(QFile::encodeName(m_tables).toStdString(),
                                               QFile::encodeName(m_archive).toStdString());
    const QString information = m_work.filePath(QStringLiteral("atual2009.inf"));
    QFile info(information);
    info.open(QIODevice::WriteOnly);
    info.write("2026121501\r\n15/12/2026\r\nbenchmark\r\n");
    info.close();

    // Packed as the maker packs it (packer mode and its rewrite relay), then installed: the
    // program carries the whole catalogue, as a user's does.
    const QString pack = m_work.filePath(QStringLiteral("pack"));
    QDir().mkpath(pack);
    const QString packed = QDir(pack).filePath(QStringLiteral("kavrin.exe"));
    if (!QFile::copy(builtProgram(), packed))
        fail(QStringLiteral("cannot copy the program ") + builtProgram());
    // Taken before the packer starts, since growth beyond this size is what the loop below looks
    // for.
    const qint64 bareSize = QFileInfo(packed).size();
    QProcess packer;
    packer.setWorkingDirectory(pack);
    packer.start(packed, {QStringLiteral("upadate_file"), m_archive, information, QStringLiteral("1")});
    // The result is not tested here: the loop below decides, with a timer of its own, so both
    // waits together can last about 240 s.
    packer.waitForFinished(120000);
    // The relay's last runs are detached: the program is packed once it has grown and the copy is gone.
    QElapsedTimer waited;
    waited.start();
    // Both signs must hold, as the file may have grown while temp0a0.exe still exists. A new
    // QFileInfo each turn reads the size afresh.
    while (!(QFileInfo(packed).size() > bareSize &&
             !QFileInfo::exists(QDir(pack).filePath(QStringLiteral("temp0a0.exe"))))) {
        if (waited.elapsed() > 120000)
            fail(QStringLiteral("the program was not packed"));
        QThread::msleep(50);
    }
    const QString tool = QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog");
    // execute() blocks and returns the exit code, or a negative number when the tool cannot start
    // or crashes, so one test against 0 covers these cases.
    if (QProcess::execute(tool, {QStringLiteral("install"), packed, m_folder, QStringLiteral("--no-shortcut"),
                                 QStringLiteral("--no-start")}) != 0)
        fail(QStringLiteral("the program was not installed"));
    const auto set = [&tool](const QString& key, const QString& value, const QString& data, bool integer) {
        QStringList arguments{QStringLiteral("settings"), QStringLiteral("set"), key, value, data};
        if (integer)
            arguments << QStringLiteral("--int");
        QProcess::execute(tool, arguments);
    };
    set(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"), QStringLiteral("2"), true);
    set(QStringLiteral("Software\\kavrin\\mercado"), QStringLiteral("mercado"), QStringLiteral("2"), true);
}

QString InstalledCatalogue::program() const {
    return QDir(m_folder).filePath(QStringLiteral("kavrin.exe"));
}

// Built on the first call, which bears the whole packing time, so call it before a timed loop.
// Later calls share the same folder, including whatever an earlier start unpacked there.
InstalledCatalogue& installedCatalogue() {
    static InstalledCatalogue instance;
    return instance;
}

} // namespace kavrin::benchsupport
