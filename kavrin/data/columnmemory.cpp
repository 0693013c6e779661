/*
 * Splits allocations by size: small blocks go to operator new, blocks of kLargeBlock bytes or more
 * to mmap where KAVRIN_POPULATED_BLOCKS is set, with a running total of the mapped bytes.
 */
#include "columnmemory.h"

#include "common/addresssanitizer.h"

#include <atomic>
#include <new>

#ifndef _WIN32
#include <sys/mman.h>
#endif

// Under the address sanitizer every block comes from the heap, where overruns are caught.
#if defined(MAP_POPULATE) && !defined(KAVRIN_ADDRESS_SANITIZED)
#define KAVRIN_POPULATED_BLOCKS 1
#endif

namespace kavrin::data::columnmemory {

namespace {
// Relaxed order is enough: the total is a mere count, and no other data is published through it.
std::atomic<std::size_t> g_largeBlockBytes{0};
} // namespace

std::size_t largeBlockBytes() {
    return g_largeBlockBytes.load(std::memory_order_relaxed);
}

void* allocate(std::size_t bytes) {
#ifdef KAVRIN_POPULATED_BLOCKS
    if (bytes >= kLargeBlock) {
        void* block =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        g_largeBlockBytes.fetch_add(bytes, std::memory_order_relaxed);
        return block;
    }
#endif
    return ::operator new(bytes);
}

void deallocate(void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef KAVRIN_POPULATED_BLOCKS
    // Must repeat the size test of allocate with the same byte count; a different count could hand
    // a mapped block to operator delete.
    if (bytes >= kLargeBlock) {
        ::munmap(block, bytes);
        g_largeBlockBytes.fetch_sub(bytes, std::memory_order_relaxed);
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace kavrin::data::columnmemory
