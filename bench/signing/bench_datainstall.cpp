// Installing the full demo catalogue's data archive as check mode does once it is downloaded:
// the signature checked, the archive unpacked into the staging folder, each file renamed into
// place and the information written last. The download and the pauses are not part of it.
#include "atualiza/jobs/datainstall.h"
#include "atualiza/jobs/updatefiles.h"
#include "tests/support/democatalogue_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace kavrin;

// Keeps an archive, its signature beside it under the same name plus the suffix, and the public
// key that verifies it. The temporary folder lives as long as this object, so the paths stay
// usable until then.
struct SignedArchive {
    QTemporaryDir work;
    QString archive;
    signature::PublicKeys keys;
    SignedArchive() {
        const QString tables = work.filePath(QStringLiteral("tables"));
        archive = work.filePath(QStringLiteral("demo.zip"));
        testsupport::writeDemoTableFiles(QFile::encodeName(tables).toStdString(), demo::Scale::Full);
        testsupport::writeCatalogueArchive(QFile::encodeName(tables).toStdString(),
                                           QFile::encodeName(archive).toStdString());
        // The key pair is new for each run: the secret half signs, and the public half goes
        // through its Base64 text because parsePublicKeys reads text.
        signature::KeyPair pair = signature::generateKeyPair();
        QFile archiveFile(archive);
        QFile sig(archive + signature::kSignatureSuffix);
        if (archiveFile.open(QIODevice::ReadOnly) && sig.open(QIODevice::WriteOnly))
            sig.write(signature::signBytes(archiveFile.readAll(), pair.secretKey));
        signature::wipe(pair.secretKey);
        keys = signature::parsePublicKeys(signature::toBase64(pair.publicKey));
    }
};

void BM_InstallFullDemoArchive(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the archive is built and signed once.
    static SignedArchive fixture;
    QTemporaryDir catalogue;
    const QDir folder(catalogue.path());
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy refuses to overwrite, so the earlier copies must go before the fresh ones
        // are made.
        QFile::remove(folder.filePath(update::kDataArchiveFile));
        QFile::remove(folder.filePath(update::kDataArchiveFile + signature::kSignatureSuffix));
        QFile::copy(fixture.archive, folder.filePath(update::kDataArchiveFile));
        QFile::copy(fixture.archive + signature::kSignatureSuffix,
                    folder.filePath(update::kDataArchiveFile + signature::kSignatureSuffix));
        QFile info(folder.filePath(update::kServerInfoFile));
        if (info.open(QIODevice::WriteOnly))
            info.write("30/09/2009\r\n01/01/2015\r\n2.12\r\n");
        // Closing flushes the text to disk before the timed install begins.
        info.close();
        state.ResumeTiming();
        const update::DataInstall result = update::installDataArchive(folder.path(), fixture.keys);
        // SkipWithError only marks the run as failed, so the break is needed to leave the loop.
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
    }
}
BENCHMARK(BM_InstallFullDemoArchive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
