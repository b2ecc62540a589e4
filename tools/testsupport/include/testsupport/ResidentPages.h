#pragma once

// Counts the pages of a memory range that are in memory, so that a test can show a piece of
// code never wrote to the parts of a large, zeroed block it had no data for: fresh pages the
// kernel hands over stay out of memory until they are first written.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace residentpages {

// The share, 0 to 1, of the whole pages inside [start, start + bytes) that are in memory;
// nothing when the range holds no whole page or the kernel cannot say.
inline std::optional<double> residentShare(const void* start, size_t bytes)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (address + page - 1) / page * page;
    const uintptr_t end = (address + bytes) / page * page;
    if (end <= first)
        return std::nullopt;
    std::vector<unsigned char> pages((end - first) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0)
        return std::nullopt;
    const auto resident
        = std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
    return static_cast<double>(resident) / static_cast<double>(pages.size());
}

} // namespace residentpages
