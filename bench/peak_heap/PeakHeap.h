#pragma once

// The heap's peak over a stretch of a benchmark: the most bytes held at once by allocations
// made since start(), through malloc, calloc, realloc and everything built on them (operator
// new, the XML parser), and the large pixel blocks mapped apart from the heap. Blocks freed in
// the stretch but allocated before it lower the count.

#include <cstddef>

namespace PeakHeap {

void start();
// The peak since start(), in bytes; ends the stretch.
size_t peak();

} // namespace PeakHeap
