#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

namespace kavrin::data {

// A regular file's bytes mapped read-only into memory, for as long as the object lives: the
// table files are read where the system keeps them, without a copy, and only the pages read are
// brought in. The file's content must not shrink while it is mapped; the catalogue's files are
// replaced by renaming a new file over them, which leaves the mapped one intact.
class MappedFile {
public:
    // Throws TableFileError naming the file when it cannot be opened or mapped, is not a regular
    // file (a FIFO, a device, a folder) or is larger than `maxSize`.
    MappedFile(const std::filesystem::path& path, std::uintmax_t maxSize);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(m_data), m_size}; }
    // The whole pages within `part` (of bytes()) are not needed for now: the system may drop them
    // from the process, and brings them back from the file on the next read.
    void release(std::span<const std::byte> part) const noexcept;

private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
#ifdef _WIN32
    void* m_mapping = nullptr;
#endif
};

} // namespace kavrin::data
