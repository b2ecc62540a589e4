#include "platform/IndexQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

using platform::IndexQueue;

// Pushes and pops in runs of every length, so that the queue grows while its oldest entries sit
// at the end of the buffer and the newest at its start: it must hand them back in the order given.
TEST(IndexQueue, HandsBackTheOldestFirstAcrossGrowingAndWrapping)
{
    std::mt19937 random(7);
    IndexQueue queue;
    std::deque<size_t> expected;
    size_t next = 0;
    for (int round = 0; round < 400; ++round) {
        const int pushes = static_cast<int>(random() % 40);
        const int pops = static_cast<int>(random() % 40);
        for (int i = 0; i < pushes; ++i) {
            queue.push(next);
            expected.push_back(next++);
        }
        for (int i = 0; i < pops && !expected.empty(); ++i) {
            ASSERT_EQ(queue.pop(), expected.front()) << "round " << round;
            expected.pop_front();
        }
        ASSERT_EQ(queue.size(), expected.size());
        ASSERT_EQ(queue.empty(), expected.empty());
    }
    while (!expected.empty()) {
        ASSERT_EQ(queue.pop(), expected.front());
        expected.pop_front();
    }
    EXPECT_TRUE(queue.empty());
}
