#pragma once

// The catalogue program as the maker hands it out: the built kavrin.exe with the small demo
// catalogue packed into it (packer mode and its relay).
#include "tests/support/democatalogue_fixture.h"
#include "tests/support/runningcatalogue.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace installtest {

inline const QString kBuiltProgram = QStringLiteral(KAVRIN_BIN_DIR "/kavrin.exe");
inline const QByteArray kPackedInformation = "2026121501\r\n15/12/2026\r\nInstalled demo\r\n";

// Packs the demo catalogue into a copy of the built program in `work`/pack and returns its path.
inline QString packProgram(const QString& work) {
    const QDir dir(work);
    const std::filesystem::path tables =
        QFile::encodeName(dir.filePath(QStringLiteral("tables"))).toStdString();
    kavrin::testsupport::writeDemoTableFiles(tables, kavrin::demo::Scale::Small);
    const QString archive = dir.filePath(QStringLiteral("kavrin2009.zip"));
    kavrin::testsupport::writeCatalogueArchive(tables, QFile::encodeName(archive).toStdString());
    const QString information =
        kavrin::testsupport::writeFile(dir.filePath(QStringLiteral("atual.inf")), kPackedInformation);
    const QString folder = dir.filePath(QStringLiteral("pack"));
    QDir().mkpath(folder);
    const QString program = QDir(folder).filePath(QStringLiteral("kavrin.exe"));
    if (!QFile::copy(kBuiltProgram, program))
        return {};
    if (QProcess::execute(program, {QStringLiteral("upadate_file"), archive, information}) != 0)
        return {};
    // The relay's last runs are detached: wait until the copy is gone and the program has grown.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (!QFile::exists(QDir(folder).filePath(QStringLiteral("temp0a0.exe"))) &&
            QFileInfo(program).size() > QFileInfo(kBuiltProgram).size())
            return program;
        QTest::qWait(20);
    }
    return {};
}

using kavrin::testsupport::catalogueReady;
using kavrin::testsupport::endProcessesOf;
using kavrin::testsupport::processesOf;

} // namespace installtest
