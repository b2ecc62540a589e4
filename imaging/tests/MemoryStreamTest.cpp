/*
 * Exercises CMemoryStream, a byte stream over a heap block it grows itself or a block lent by the
 * caller. Reads, writes and seeks share one position, which may lie past the end; the next write
 * then fills the gap with zeros. Sizes and positions are signed 32-bit values, with -1 when there
 * is no block. A stream built without a block must be opened before use. GetBuffer decides who
 * frees the block: true detaches it for the caller, false leaves it with the stream or gives it to
 * the stream.
 */
#include "imaging/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A stream whose growth can be made to fail, as when the heap is exhausted.
class FailingGrowthStream : public CMemoryStream {
public:
    bool failGrowth = false;
    uint32_t Capacity() const { return m_capacity; }

protected:
    // Refuses requests beyond the current capacity while the flag is set; writes that still fit
    // pass through, as they would with the heap exhausted.
    bool Alloc(uint64_t need) override
    {
        return failGrowth && need > m_capacity ? false : CMemoryStream::Alloc(need);
    }
};

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

} // namespace

// With 10 bytes left and 12 asked for, all 10 are copied and consumed, but the count is 10 / 4 = 2
// whole elements. The two odd bytes are gone for the next read.
TEST(MemoryStream, ReadsWholeElementsAndConsumesAPartialOne)
{
    std::vector<uint8_t> block = Counting(14);
    CMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()));
    ASSERT_TRUE(stream.Seek(4, 0));

    uint8_t buffer[12] = {};
    EXPECT_EQ(stream.Read(buffer, 4, 3), 2u); // 10 bytes left: two whole elements
    EXPECT_EQ(stream.Tell(), 14);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[9], 13);
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.Read(buffer, 1, 1), 0u);
    EXPECT_EQ(stream.GetC(), -1);
    EXPECT_EQ(stream.Read(nullptr, 1, 1), 0u);
}

TEST(MemoryStream, SeeksClampBelowZeroAndAcceptPositionsPastTheEnd)
{
    std::vector<uint8_t> block = Counting(100);
    CMemoryStream stream(block.data(), 100);
    struct Case {
        int32_t offset;
        int origin;
        bool result;
        int32_t position;
    };
    // The cases share one stream, so each starts where the last one ended and their order matters.
    // From 110, INT32_MAX more would overflow and is refused without moving; 110 - 500 = -390 is
    // clamped to 0.
    const Case cases[] = {
        {-5, 0, true, 0},
        {30, 0, true, 30},
        {-10, 1, true, 20},
        {7, 7, false, 20},
        {-1, 2, true, 99},
        {10, 2, true, 110},
        {INT32_MAX, 1, false, 110},
        {-500, 1, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.Tell(), c.position) << c.offset << " from " << c.origin;
    }
}

TEST(MemoryStream, AWriteAfterASeekPastTheEndZeroFillsTheGap)
{
    CMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    const std::vector<uint8_t> first(100, 0xAB);
    ASSERT_EQ(stream.Write(first.data(), 1, first.size()), first.size());
    ASSERT_TRUE(stream.Seek(10, 2));

    EXPECT_EQ(stream.Tell(), 110);
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.Error(), 1);
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1, 1), 0u);
    EXPECT_EQ(stream.GetC(), -1);

    const uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(stream.Write(five, 1, 5), 5u);
    EXPECT_EQ(stream.Size(), 115);
    EXPECT_EQ(stream.Error(), 0);
    const uint8_t* data = stream.GetBuffer(false);
    for (int i = 100; i < 110; ++i)
        EXPECT_EQ(data[i], 0) << "gap byte " << i;
    EXPECT_EQ(data[110], 1);

    // PutC past the end fills its gap too.
    ASSERT_TRUE(stream.Seek(3, 2));
    EXPECT_TRUE(stream.PutC(9));
    EXPECT_EQ(stream.Size(), 119);
    // Fetched again because a write may move the block.
    data = stream.GetBuffer(false);
    EXPECT_EQ(data[115] | data[116] | data[117], 0);
    EXPECT_EQ(data[118], 9);
}

TEST(MemoryStream, GrowsInStepsOf4096)
{
    struct Case {
        std::vector<size_t> writes;
        uint32_t capacity;
    };
    // Growth happens when the need exceeds the capacity, and then goes to the multiple of 4096
    // strictly above the need: 4096 bytes at once give 8192, yet 1 + 4095 fit exactly into the
    // 4096 already there.
    const Case cases[] = {
        {{}, 0},
        {{1}, 4096},
        {{4095}, 4096},
        {{4096}, 8192},
        {{1, 4095}, 4096},
        {{4097}, 8192},
        {{8192}, 12288},
    };
    for (const Case& c : cases) {
        FailingGrowthStream stream;
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(stream.Size(), 0);
        size_t total = 0;
        for (size_t n : c.writes) {
            const std::vector<uint8_t> bytes(n, 7);
            EXPECT_EQ(stream.Write(bytes.data(), 1, n), n);
            total += n;
        }
        EXPECT_EQ(stream.Capacity(), c.capacity) << "after " << total << " bytes";
        EXPECT_EQ(stream.Size(), static_cast<int32_t>(total));
    }
}

TEST(MemoryStream, AFailedGrowthKeepsTheBlockAndWritesNothing)
{
    FailingGrowthStream stream;
    ASSERT_TRUE(stream.Open());
    const std::vector<uint8_t> bytes = Counting(4000);
    ASSERT_EQ(stream.Write(bytes.data(), 1, bytes.size()), bytes.size());
    const uint8_t* before = stream.GetBuffer(false);

    stream.failGrowth = true;
    // 4000 + 200 exceeds the capacity of 4096. Nothing is written, not even the 96 bytes that
    // would fit.
    EXPECT_EQ(stream.Write(bytes.data(), 1, 200), 0u);
    ASSERT_TRUE(stream.Seek(0, 2));
    EXPECT_TRUE(stream.PutC(1)); // still room in the block
    for (int i = 0; i < 95; ++i)
        stream.PutC(2);
    EXPECT_FALSE(stream.PutC(3)); // the 4097th byte needs growth
    EXPECT_EQ(stream.Size(), 4096);
    EXPECT_EQ(stream.Tell(), 4096);
    EXPECT_EQ(stream.GetBuffer(false), before);
    EXPECT_EQ(std::memcmp(stream.GetBuffer(false), bytes.data(), bytes.size()), 0);
}

TEST(MemoryStream, RefusesSizesItsPositionsCannotAddress)
{
    CMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    uint8_t byte = 1;
    ASSERT_TRUE(stream.Seek(INT32_MAX, 0));
    // One byte more would need a size of 2^31, beyond int32_t.
    EXPECT_EQ(stream.Write(&byte, 1, 1), 0u);
    EXPECT_FALSE(stream.PutC(1));
    ASSERT_TRUE(stream.Seek(0, 0));
    // The source is a single byte, so the refusal has to come before anything is copied.
    EXPECT_EQ(stream.Write(&byte, SIZE_MAX / 2, 4), 0u); // element size × count wraps
    EXPECT_EQ(stream.Size(), 0);
}

TEST(MemoryStream, EmptyWritesChangeNothing)
{
    CMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    uint8_t byte = 1;
    EXPECT_EQ(stream.Write(&byte, 0, 5), 0u);
    EXPECT_EQ(stream.Write(&byte, 5, 0), 0u);
    EXPECT_EQ(stream.Write(nullptr, 1, 1), 0u);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Tell(), 0);
}

TEST(MemoryStream, OwnershipOfTheBlock)
{
    // A caller's block is read in place and survives Close.
    uint8_t callers[4] = {10, 20, 30, 40};
    {
        CMemoryStream stream(callers, 4);
        EXPECT_FALSE(stream.Open());
        EXPECT_EQ(stream.GetC(), 10);
        // Closing a lent block succeeds but changes nothing: size and position remain, so the next
        // GetC gives the second byte.
        EXPECT_TRUE(stream.Close());
        EXPECT_EQ(stream.Size(), 4);
        EXPECT_EQ(stream.GetC(), 20);
    }

    // A detached block belongs to the caller; LeakSanitizer proves the free below is the only one.
    uint8_t* detached = nullptr;
    int32_t size = 0;
    {
        CMemoryStream stream;
        ASSERT_TRUE(stream.Open());
        ASSERT_EQ(stream.Write("abc", 1, 3), 3u);
        detached = stream.GetBuffer(true);
        // The size can still be read after detaching.
        size = stream.Size();
    }
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(detached, "abc", 3), 0);
    std::free(detached);

    // A heap block handed over with GetBuffer(false) is freed by the stream.
    auto* heap = static_cast<uint8_t*>(std::malloc(8));
    {
        CMemoryStream stream(heap, 8);
        // Ownership passes to the stream here, so the block has to come from malloc.
        stream.GetBuffer(false);
    }

    // Close frees an owned block and leaves the stream without one.
    CMemoryStream stream;
    ASSERT_TRUE(stream.Open());
    EXPECT_TRUE(stream.Close());
    // -1 means no block, unlike the 0 of an opened, empty stream; Open works again from this
    // state.
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_TRUE(stream.Open());
}

TEST(MemoryStream, WithoutABlockEveryOperationIsNeutral)
{
    CMemoryStream stream;
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1, 1), 0u);
    EXPECT_EQ(stream.Write(&byte, 1, 1), 0u);
    EXPECT_FALSE(stream.Seek(0, 0));
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_FALSE(stream.Flush());
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.Error(), -1);
    EXPECT_FALSE(stream.PutC(1));
    EXPECT_EQ(stream.GetC(), -1);
    EXPECT_TRUE(stream.Close());
}
