// The byte-order helpers every file format of the records library reads and writes with.

#include "ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

// The numbers 0x12 to 0xF8 differ in each byte, so a swapped pair shows in the result.
TEST(ByteOrder, NumbersReadInTheOrderStatedWhateverTheHost)
{
    const std::array<uint8_t, 4> bytes{0x12, 0x34, 0x56, 0xF8};
    EXPECT_EQ(ByteOrder::Read16(bytes.data(), ByteOrder::Order::Big), 0x1234);
    EXPECT_EQ(ByteOrder::Read16(bytes.data(), ByteOrder::Order::Little), 0x3412);
    EXPECT_EQ(ByteOrder::Read32(bytes.data(), ByteOrder::Order::Big), 0x123456F8u);
    EXPECT_EQ(ByteOrder::Read32(bytes.data(), ByteOrder::Order::Little), 0xF8563412u);
    // Where char is signed, 0xF8 is held as -8; the reader must still give 0xF801, the first char
    // as the high byte.
    const char* signedBytes = "\xF8\x01";
    EXPECT_EQ(ByteOrder::ReadBig16(signedBytes), 0xF801) << "chars above 0x7F are not sign-extended";
    // Three bytes are read, the first as the highest; 0xF8 behind them stays out.
    EXPECT_EQ(ByteOrder::ReadBigUnsigned(bytes.data(), 3), 0x123456u);
    EXPECT_EQ(ByteOrder::ReadBigUnsigned(bytes.data(), 0), 0u);
}

TEST(ByteOrder, NumbersWrittenReadBackInBothOrders)
{
    for (const auto order : {ByteOrder::Order::Little, ByteOrder::Order::Big}) {
        std::array<uint8_t, 6> bytes{};
        ByteOrder::Write16(bytes.data(), 0xBEEF, order);
        ByteOrder::Write32(bytes.data() + 2, 0xCAFE0102u, order);
        EXPECT_EQ(ByteOrder::Read16(bytes.data(), order), 0xBEEF);
        EXPECT_EQ(ByteOrder::Read32(bytes.data() + 2, order), 0xCAFE0102u);
        // The raw bytes are checked too, since a writer and a reader that swapped the orders alike
        // would still agree.
        EXPECT_EQ(bytes[0], order == ByteOrder::Order::Big ? 0xBE : 0xEF);
        EXPECT_EQ(bytes[2], order == ByteOrder::Order::Big ? 0xCA : 0x02);
    }
}
