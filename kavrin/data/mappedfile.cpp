/*
 * Maps a regular file read-only and gives the whole pages of a part back to the system on request.
 * The constructor opens the file, checks its kind and size, maps it and closes the file again,
 * since the mapping does not need it. Address and size are kept together: an empty file has size
 * 0, a null address and no mapping, and release() and the destructor test for that null. Windows
 * and POSIX have separate bodies that fail with the same exception type.
 */
#include "mappedfile.h"

#include "error.h"
#include "pathtext.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavrin::data {

namespace {

TableFileError tooLarge(const std::string& name, std::uintmax_t maxSize) {
    return TableFileError(name,
                          "larger than the " + std::to_string(maxSize >> 20) + " MB a table file may have");
}

} // namespace

#ifdef _WIN32

MappedFile::MappedFile(const std::filesystem::path& path, std::uintmax_t maxSize) {
    const std::string name = pathText(path);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw TableFileError(name, "cannot open: error " + std::to_string(::GetLastError()));
    LARGE_INTEGER size{};
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size);
    // A constructor that throws gets no destructor call, so the failure paths from here on close
    // by hand what has been opened.
    if (!regular || std::uintmax_t(size.QuadPart) > maxSize) {
        ::CloseHandle(file);
        if (!regular)
            throw TableFileError(name, "not a regular file");
        throw tooLarge(name, maxSize);
    }
    m_size = std::size_t(size.QuadPart);
    // An empty file cannot be mapped, so it keeps a null address and bytes() gives an empty span.
    if (m_size > 0) {
        m_mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (m_mapping)
            m_data = ::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0);
    }
    // Saved before CloseHandle() can replace the thread's last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (m_size > 0 && !m_data) {
        if (m_mapping)
            ::CloseHandle(m_mapping);
        throw TableFileError(name, "cannot read: error " + std::to_string(error));
    }
}

void MappedFile::release(std::span<const std::byte>) const noexcept {
    // Not used: a mapped file could not be replaced while it is mapped, so no mapping outlives a load.
}

MappedFile::~MappedFile() {
    if (m_data)
        ::UnmapViewOfFile(m_data);
    if (m_mapping)
        ::CloseHandle(m_mapping);
}

#else

MappedFile::MappedFile(const std::filesystem::path& path, std::uintmax_t maxSize) {
    const std::string name = pathText(path);
    // Opened without waiting (a FIFO would wait for a writer), then checked on the open file itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw TableFileError(name, std::string("cannot open: ") + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw TableFileError(name, "not a regular file");
    }
    if (std::uintmax_t(status.st_size) > maxSize) {
        ::close(fd);
        throw tooLarge(name, maxSize);
    }
    m_size = std::size_t(status.st_size);
    if (m_size > 0) {
        // Shared, so that pages dropped by release() come back from the file, never as zeros.
        void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
        // Saved before close() can overwrite errno.
        const int error = errno;
        if (data == MAP_FAILED) {
            ::close(fd);
            throw TableFileError(name, std::string("cannot read: ") + std::strerror(error));
        }
        m_data = data;
    }
    ::close(fd);
}

void MappedFile::release(std::span<const std::byte> part) const noexcept {
    if (!m_data || part.empty())
        return;
    static const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto mapped = reinterpret_cast<std::uintptr_t>(m_data);
    auto from = reinterpret_cast<std::uintptr_t>(part.data());
    auto to = from + part.size();
    if (from < mapped || to > mapped + m_size)
        return;
    // Rounds inwards so that no page shared with bytes outside the part is dropped: with 4096-byte
    // pages, offsets 100 to 9000 of a longer file become 4096 to 8192, one page. A part smaller
    // than a page may leave nothing to drop.
    from = (from + pageSize - 1) / pageSize * pageSize;
    // The last page also holds no more than the file's tail.
    to = to == mapped + m_size ? (to + pageSize - 1) / pageSize * pageSize : to / pageSize * pageSize;
    if (from < to)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

MappedFile::~MappedFile() {
    if (m_data)
        ::munmap(m_data, m_size);
}

#endif

} // namespace kavrin::data
