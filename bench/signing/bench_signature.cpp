// Verifying the signature of a 50 MB program file, as the updater does before putting it in place,
// and checking it against its entry in the signed release information.
#include "common/releaseinformation.h"
#include "common/signature.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

using namespace kavrin;

struct SignedProgram {
    QTemporaryDir dir;
    QString file;
    signature::PublicKeys ownKey;
    signature::PublicKeys secondOfTwo; // the signing key last in a list of two
    QByteArray releaseText;            // lists the program among the usual files
    QByteArray releaseSignature;
};

const SignedProgram& program() {
    static const SignedProgram* const fixture = [] {
        auto* result = new SignedProgram;
        QByteArray data(50 * 1024 * 1024, Qt::Uninitialized);
        std::mt19937_64 random(15);
        for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
            const auto value = random();
            std::memcpy(data.data() + i, &value, 8);
        }
        result->file = result->dir.filePath(QStringLiteral("kavrin.exet"));
        QFile file(result->file);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return result;
        file.close();
        signature::KeyPair pair = signature::generateKeyPair();
        QFile sig(result->file + signature::kSignatureSuffix);
        if (sig.open(QIODevice::WriteOnly))
            sig.write(signature::signBytes(data, pair.secretKey));
        release::ReleaseInformation information;
        information.release = 42;
        information.published = QDateTime::currentDateTimeUtc().addDays(-1);
        information.expires = information.published.addDays(30);
        information.entries = {
            {QStringLiteral("kavrin2009/inf2009.inf"), release::Role::Information, 33, QByteArray(32, '\1')},
            {QStringLiteral("kavrin2009/kavrin.exe"), release::Role::Program, data.size(),
             release::sha256OfBytes(data)},
            {QStringLiteral("kavrin2009/kavrin2009.zip"), release::Role::DataArchive, 4096,
             QByteArray(32, '\2')}};
        result->releaseText = release::format(information);
        result->releaseSignature = signature::signBytes(result->releaseText, pair.secretKey);
        signature::wipe(pair.secretKey);
        const QString own = signature::toBase64(pair.publicKey);
        result->ownKey = signature::parsePublicKeys(own);
        result->secondOfTwo = signature::parsePublicKeys(
            signature::toBase64(signature::generateKeyPair().publicKey) + QLatin1Char(';') + own);
        return result;
    }();
    return *fixture;
}

void verify(benchmark::State& state, const signature::PublicKeys& keys) {
    const SignedProgram& fixture = program();
    for (auto _ : state) {
        const signature::Verification result = signature::verifyFile(fixture.file, keys);
        if (!result.valid) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * 50 * 1024 * 1024);
}

void BM_Verify50MbProgram(benchmark::State& state) {
    verify(state, program().ownKey);
}
BENCHMARK(BM_Verify50MbProgram)->Unit(benchmark::kMillisecond);

// Each key of the list hashes the whole file again.
void BM_Verify50MbProgramSecondKeyOfTwo(benchmark::State& state) {
    verify(state, program().secondOfTwo);
}
BENCHMARK(BM_Verify50MbProgramSecondKeyOfTwo)->Unit(benchmark::kMillisecond);

// The updater's whole test of a downloaded program: the release information's signature, format
// and dates, then the program's size and SHA-256 against its entry. Target: under 250 ms.
void BM_Check50MbProgramAgainstRelease(benchmark::State& state) {
    const SignedProgram& fixture = program();
    for (auto _ : state) {
        const release::Check check = release::check(fixture.releaseText, fixture.releaseSignature,
                                                    fixture.ownKey, QDateTime::currentDateTimeUtc(), 41);
        QString error;
        if (!check.ok() || !release::matchesEntry(*check.information, QStringLiteral("kavrin2009/kavrin.exe"),
                                                  release::Role::Program, fixture.file, &error)) {
            state.SkipWithError(qPrintable(check.ok() ? error : check.error));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * 50 * 1024 * 1024);
}
BENCHMARK(BM_Check50MbProgramAgainstRelease)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
