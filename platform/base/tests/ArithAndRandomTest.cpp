/*
 * Checks MulDiv against a table of worked cases and the random generator against fixed sequences.
 * The generator keeps its state per thread, so each test here either seeds the thread it reads
 * from or starts a new one.
 */
#include "platform/arith.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

TEST(MulDiv, RoundsToNearestAndRefusesZeroDivisor)
{
    struct Case {
        int number, numerator, denominator, expected;
    };
    // Halves round away from zero: 5 * 1 / 2 is 2.5 and gives 3, while -2.5 gives -3. A refused
    // division answers -1, which a caller can't tell from a true quotient of -1.
    const Case cases[] = {
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {-5, -1, -2, -3},
        {4, 1, 3, 1},
        {5, 1, 3, 2},
        {16, 75, 100, 12},
        {1, 1, 0, -1},
        {0, 7, 0, -1},
        // The intermediate product needs more than 32 bits.
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {100000, 100000, 1000, 10000000},
        // A quotient beyond 32 bits is refused like a zero divisor.
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(Random, FollowsTheDesktopSequence)
{
    platform::srand(1);
    EXPECT_EQ(platform::rand(), 41);
    EXPECT_EQ(platform::rand(), 18467);
    EXPECT_EQ(platform::rand(), 6334);

    // Seeding again repeats the sequence; every value stays within the 15-bit range.
    platform::srand(1);
    EXPECT_EQ(platform::rand(), 41);
    platform::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int value = platform::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, platform::kRandMax);
    }
}

TEST(Random, EachThreadStartsFromOne)
{
    platform::srand(99);
    int first = -1;
    // 41 is also the first value after srand(1), so the 99 seeded on the calling thread has not
    // reached this one.
    std::thread([&first] { first = platform::rand(); }).join();
    EXPECT_EQ(first, 41);
}
