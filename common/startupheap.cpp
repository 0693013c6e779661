#include "startupheap.h"

#include "addresssanitizer.h"

// Under the address sanitizer the heap is the sanitizer's own: left alone.
#if defined(__GLIBC__) && !defined(KAVRIN_ADDRESS_SANITIZED)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KAVRIN_TUNED_HEAP 1
#endif

namespace kavrin::platform {

#ifdef KAVRIN_TUNED_HEAP
namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels refuse it, which is harmless
#endif

// Blocks up to this size come from the heap, and freed ones stay there for the next.
constexpr std::size_t kLargestHeapBlock = std::size_t(4) << 20;
// The heap keeps this much free at its top instead of handing it back at once.
constexpr std::size_t kKeptFreeTop = std::size_t(8) << 20;
// The size of a transparent huge page on x86-64 and ARM64 with 4 KB pages.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// At most this much is prepared: with the room to find a huge page's boundary the block stays
// under the kept free top, so freeing it hands nothing back.
constexpr std::size_t kMostPrepared = kLargestHeapBlock;
// Without huge pages, mapping more 4 KB pages ahead costs more than the start gains.
constexpr std::size_t kMostSmallPages = std::size_t(2) << 20;

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t step) {
    return (value + step - 1) & ~(step - 1);
}

std::uintptr_t roundDown(std::uintptr_t value, std::uintptr_t step) {
    return value & ~(step - 1);
}

bool populate(std::uintptr_t first, std::uintptr_t end) {
    return end > first && ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

// The kernel says "[never]" where huge pages are switched off; asking for them then still
// succeeds and yields small pages.
bool hugePagesOffered() {
    std::FILE* setting = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
    if (!setting)
        return false;
    char text[128] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, setting);
    std::fclose(setting);
    return length > 0 && std::strstr(text, "[never]") == nullptr;
}

bool useHugePages([[maybe_unused]] std::uintptr_t first, [[maybe_unused]] std::uintptr_t end) {
#ifdef MADV_HUGEPAGE
    return end > first && hugePagesOffered() &&
           ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0 && populate(first, end);
#else
    return false;
#endif
}

// Held for the whole run and never written past its first bytes: the heap below the huge pages,
// kept out of use so that the start's allocations begin where the huge pages do.
void* g_heapBelowHugePages = nullptr;

} // namespace
#endif

void prepareStartupHeap([[maybe_unused]] std::size_t bytes) {
#ifdef KAVRIN_TUNED_HEAP
    mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, int(kKeptFreeTop));
    if (bytes == 0 || bytes > kMostPrepared || g_heapBelowHugePages)
        return;
    // From the heap's top although larger than a heap block, for room to reach a huge page's
    // boundary.
    mallopt(M_MMAP_THRESHOLD, int(kMostPrepared + 2 * kHugePage));
    char* block = static_cast<char*>(std::malloc(bytes + kHugePage));
    mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock));
    if (!block)
        return;
    const auto start = std::uintptr_t(block);
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t hugeFirst = roundUp(start, kHugePage);
    const bool huge = useHugePages(hugeFirst, roundDown(start + bytes + kHugePage, kHugePage));
    if (!huge)
        populate(roundUp(start, page), roundDown(start + std::min(bytes, kMostSmallPages), page));
    // Back to the top of the heap, mapped, for what the start allocates next.
    std::free(block);
    if (huge && hugeFirst - start > 2 * page)
        g_heapBelowHugePages = std::malloc(hugeFirst - start - 2 * page);
#endif
}

} // namespace kavrin::platform
