#include "startupheap.h"

#include "addresssanitizer.h"

// Under the address sanitizer the heap is the sanitizer's own: left alone.
#if defined(__GLIBC__) && !defined(KAVRIN_ADDRESS_SANITIZED)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KAVRIN_TUNED_HEAP 1
#endif

namespace kavrin::platform {

void prepareStartupHeap([[maybe_unused]] std::size_t bytes) {
#ifdef KAVRIN_TUNED_HEAP
    // Blocks up to this size come from the heap, and freed ones stay there for the next.
    constexpr int kLargestHeapBlock = 4 << 20;
    // The heap keeps this much free at its top instead of handing it back at once.
    constexpr int kKeptFreeTop = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
    if (bytes == 0 || bytes > std::size_t(kLargestHeapBlock))
        return;
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return;
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + bytes) & ~(page - 1);
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels refuse it, which is harmless
#endif
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    // Back to the top of the heap, mapped, for what the start allocates next.
    std::free(block);
#endif
}

} // namespace kavrin::platform
