#pragma once

// Large pixel blocks (pictures, drawing surfaces) are mapped outside the heap, where the leak
// checker does not look. A target whose inputs can make them keeps one of these for the length of
// each input: when the input is done, every such block it took must have been given back, or the
// run ends as a finding.

#include "platform/zeroedblock.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

class MappedBlocksGivenBack {
public:
    MappedBlocksGivenBack() = default;
    MappedBlocksGivenBack(const MappedBlocksGivenBack&) = delete;
    MappedBlocksGivenBack& operator=(const MappedBlocksGivenBack&) = delete;

    ~MappedBlocksGivenBack()
    {
        const size_t after = platform::ZeroedBlocksInUse();
        if (after == m_before)
            return;
        std::fprintf(
            stderr, "mapped pixel blocks leaked: %zu in use before the input, %zu after\n", m_before, after);
        std::abort();
    }

private:
    size_t m_before = platform::ZeroedBlocksInUse();
};

} // namespace fuzzing
