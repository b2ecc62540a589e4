#include "platform/zeroedblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::AllocateZeroedBlock;
using platform::kHugeBlockBytes;
using platform::kMappedBlockBytes;
using platform::ReleaseZeroedBlock;
using platform::ZeroedBlockBytesInUse;
using platform::ZeroedBlocksInUse;

namespace {

const size_t kPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));

// What a fault on a guard page prints: nothing of its own, or the address checker's report of a
// segmentation fault (a heap block would have been reported as an overflow instead).
#if defined(__SANITIZE_ADDRESS__)
constexpr char kFaultReport[] = "SEGV on unknown address";
#else
constexpr char kFaultReport[] = "";
#endif

} // namespace

TEST(ZeroedBlock, EverySizeReadsZeroIsWritableToItsEndAndIsCountedUntilGivenBack)
{
    struct Case {
        size_t bytes;
        bool mapped;
    };
    const Case cases[] = {
        {1, false},
        {4096 * 3 + 5, false},
        {kHugeBlockBytes + 1, false},
        {kMappedBlockBytes, false},
        {kMappedBlockBytes + 1, true},
        {kMappedBlockBytes + 4096 * 3 + 5, true},
        {kMappedBlockBytes * 2, true},
    };
    for (const bool hugePages : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bytes << " bytes, huge pages " << hugePages);
            const size_t before = ZeroedBlocksInUse();
            const size_t bytesBefore = ZeroedBlockBytesInUse();
            auto* block = static_cast<uint8_t*>(AllocateZeroedBlock(c.bytes, hugePages));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
            EXPECT_EQ(ZeroedBlocksInUse(), before + (c.mapped ? 1 : 0));
            EXPECT_EQ(ZeroedBlockBytesInUse(), bytesBefore + (c.mapped ? c.bytes : 0));
            EXPECT_TRUE(std::all_of(block, block + c.bytes, [](uint8_t b) { return b == 0; }));
            block[0] = 1;
            block[c.bytes - 1] |= 2;
            EXPECT_EQ(block[c.bytes - 1], c.bytes == 1 ? 3 : 2);
            ReleaseZeroedBlock(block);
            EXPECT_EQ(ZeroedBlocksInUse(), before);
            EXPECT_EQ(ZeroedBlockBytesInUse(), bytesBefore);
        }
    }
}

TEST(ZeroedBlock, ReleasingNothingDoesNothing)
{
    const size_t before = ZeroedBlocksInUse();
    ReleaseZeroedBlock(nullptr);
    EXPECT_EQ(ZeroedBlocksInUse(), before);
}

TEST(ZeroedBlock, BlocksTakenAndGivenBackOnManyThreadsAreAllCounted)
{
    const size_t before = ZeroedBlocksInUse();
    const size_t bytesBefore = ZeroedBlockBytesInUse();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                const size_t bytes
                    = (i % 2 == 0 ? kMappedBlockBytes : 1024) + static_cast<size_t>(t * 100 + i);
                auto* block = static_cast<uint8_t*>(AllocateZeroedBlock(bytes));
                ASSERT_NE(block, nullptr);
                block[bytes - 1] = 1;
                ReleaseZeroedBlock(block);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ZeroedBlocksInUse(), before);
    EXPECT_EQ(ZeroedBlockBytesInUse(), bytesBefore);
}

// A write one byte past the end, or one before the start, of a mapped block of whole pages lands
// on a guard page and ends the program there, instead of landing on a neighbour's memory.
TEST(ZeroedBlockDeathTest, RunningOffEitherEndOfAMappedBlockFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t bytes = kMappedBlockBytes + kPage;
    auto* block = static_cast<volatile uint8_t*>(AllocateZeroedBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_DEATH(block[bytes] = 1, kFaultReport);
    EXPECT_DEATH(block[-1] = 1, kFaultReport);
    block[bytes - 1] = 1;
    ReleaseZeroedBlock(const_cast<uint8_t*>(block));
}

#if defined(__SANITIZE_ADDRESS__)
// The few bytes between an unaligned end and the guard page are reported by the address checker,
// and the marks go with the block: memory mapped at the same place afterwards (over the
// addresses the released block still holds) is plain again.
TEST(ZeroedBlockDeathTest, TheCheckerWatchesTheBytesPastAnUnalignedEndUntilRelease)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t bytes = kMappedBlockBytes + 5;
    auto* block = static_cast<volatile uint8_t*>(AllocateZeroedBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_DEATH(block[bytes] = 1, "use-after-poison");

    const auto lastPage = reinterpret_cast<uintptr_t>(block + bytes) / kPage * kPage;
    ReleaseZeroedBlock(const_cast<uint8_t*>(block));
    void* again = ::mmap(reinterpret_cast<void*>(lastPage), kPage, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    ASSERT_EQ(again, reinterpret_cast<void*>(lastPage));
    auto* page = static_cast<volatile uint8_t*>(again);
    for (size_t i = 0; i < kPage; ++i)
        page[i] = 1;
    ::munmap(again, kPage);
}

// A released block's addresses are not handed to the next block at once: reading through a
// pointer kept past the release faults, as the checker reports a freed heap block's use.
TEST(ZeroedBlockDeathTest, ABlockUsedAfterItsReleaseFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t bytes = kMappedBlockBytes + kPage;
    EXPECT_DEATH(
        {
            auto* released = static_cast<volatile uint8_t*>(AllocateZeroedBlock(bytes));
            ReleaseZeroedBlock(const_cast<uint8_t*>(released));
            // Without the reservation the kernel gives the next block of this size the same place.
            void* next = AllocateZeroedBlock(bytes);
            static_cast<volatile uint8_t*>(next)[bytes / 2] = 7;
            if (released[bytes / 2] == 7)
                std::abort(); // not the report this test waits for
            released[bytes / 2] = 1;
        },
        kFaultReport);
}
#endif
