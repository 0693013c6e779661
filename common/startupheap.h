#pragma once

#include <cstddef>

namespace kavrin::platform {

// Readies the heap for a program's start, before anything else runs. A fresh page costs a fault
// on first write (several microseconds each on a virtual machine); a start that writes a few
// megabytes of new heap spends a good part of its time on them. Here the first `bytes` of heap
// are mapped in one call instead, and window surfaces (a megabyte or two each) are taken from the
// heap instead of mappings of their own, so that they reuse those pages and the ones a closed
// window gives back. Does nothing where the C library offers no such control.
void prepareStartupHeap(std::size_t bytes);

} // namespace kavrin::platform
