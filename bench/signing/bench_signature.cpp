// Verifying the signature of a 50 MB program file, as the updater does before putting it in place.
#include "common/signature.h"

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

} // namespace

BENCHMARK_MAIN();
