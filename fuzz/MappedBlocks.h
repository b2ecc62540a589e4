#pragma once

// Large pixel blocks (pictures, drawing surfaces) are mapped outside the heap, where the leak
// checker does not look. A target whose inputs can make them keeps one of these for the length of
// each input: when the input is done, every such block it took must have been given back, or the
// run ends as a finding.

#include "platform/gdi.h"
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
    // The drawing layer keeps the screen's surface, made on first use, for the whole process:
    // made before the first count, it is not taken for the leak of whichever input first drew.
    static size_t countAfterLastingBlocks()
    {
        static const bool screenMade = [] {
            ::ReleaseDC(nullptr, ::GetDC(nullptr));
            return true;
        }();
        (void)screenMade;
        return platform::ZeroedBlocksInUse();
    }

    size_t m_before = countAfterLastingBlocks();
};

} // namespace fuzzing
