#pragma once

#include <cstddef>

namespace kavrin::platform {

// Readies the heap for a program's start, before anything else runs. A fresh page costs a fault
// on first write, and on a virtual machine a further trap into the host on the first write from
// the program itself: ten microseconds or more for each 4 KB page, where a start writes a few
// megabytes of new heap. Here `bytes` of heap are mapped in one call, in 2 MB huge pages where
// the system offers them (a handful of mappings instead of a thousand), and the start's
// allocations are made to begin on them. Window surfaces (a megabyte or two each) are taken
// from the heap instead of mappings of their own, so that they reuse those pages and the ones a
// closed window gives back. Does nothing where the C library offers no such control.
void prepareStartupHeap(std::size_t bytes);

} // namespace kavrin::platform
