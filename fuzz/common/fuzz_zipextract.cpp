// Hostile archives through the safe extraction: any bytes either extract or fail with a message,
// never write outside the target folder, never leave a link, and never write more than the limits.
#include "common/zipextract.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const kavrin::ZipLimits kLimits{.maxEntries = 64, .maxEntrySize = 1 << 20, .maxTotalSize = 4 << 20};

// A folder of this process's own, emptied for every input; in memory where there is such a file
// system, since every extracted file is synced to disk.
const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path path = base / ("kavrin-fuzz-zip-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

void removeWorkFolder() {
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
}

QString toQString(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

[[noreturn]] void fault(const char* what, const fs::path& path) {
    std::fprintf(stderr, "zip extraction fault: %s: %s\n", what, path.string().c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    workFolder();
    std::atexit(removeWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const fs::path& work = workFolder();
    const fs::path archive = work / "archive.zip";
    const fs::path target = work / "out";
    fs::remove_all(target);
    fs::create_directories(target);
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }

    const kavrin::ZipResult result = kavrin::extractZip(toQString(archive), toQString(target), kLimits);
    if (!result.ok && result.error.isEmpty())
        fault("a failure without a message", archive);

    // Nothing beside the archive and the target folder; inside it, only folders and plain files
    // within the limits.
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        if (entry.path() != archive && entry.path() != target)
            fault("written outside the target folder", entry.path());
    }
    std::uintmax_t total = 0;
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status status = it->symlink_status();
        if (fs::is_directory(status))
            continue;
        if (!fs::is_regular_file(status))
            fault("a link or special file extracted", it->path());
        const std::uintmax_t fileSize = fs::file_size(it->path());
        if (std::intmax_t(fileSize) > kLimits.maxEntrySize)
            fault("an entry beyond the size limit", it->path());
        total += fileSize;
        ++files;
    }
    if (std::intmax_t(total) > kLimits.maxTotalSize)
        fault("more bytes than the total limit", target);
    if (result.ok && files > result.filesWritten)
        fault("more files than the extraction reports", target);
    return 0;
}
