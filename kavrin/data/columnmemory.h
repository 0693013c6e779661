#pragma once

#include <cstddef>

namespace kavrin::data::columnmemory {

// A column of a large table takes hundreds of kilobytes that are written once, whole, right
// after they are allocated. Blocks of at least kLargeBlock bytes come straight from the system
// with every page present, in one call, instead of one page fault per page as the values are
// written (which the start-up paid for by the thousand).
inline constexpr std::size_t kLargeBlock = std::size_t(128) << 10;

void* allocate(std::size_t bytes);               // throws std::bad_alloc
void deallocate(void* block, std::size_t bytes); // `bytes` as given to allocate
// The bytes of the large blocks now allocated (which the heap's own counts leave out).
std::size_t largeBlockBytes();

} // namespace kavrin::data::columnmemory
