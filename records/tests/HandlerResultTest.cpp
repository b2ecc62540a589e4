#include "records/HandlerResult.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Other processes and the messages know each answer by its number: the list of every answer
// holds each number once, and those numbers are the ones they know.
TEST(HandlerResult, TheListHoldsEveryAnswerOnceByItsKnownNumber)
{
    std::set<int> numbers;
    for (const HandlerResult result : kAllHandlerResults)
        EXPECT_TRUE(numbers.insert(ResultNumber(result)).second) << "listed twice: " << result;
    std::set<int> known;
    for (int number = 0; number <= 18; ++number)
        if (number != 2)
            known.insert(number);
    EXPECT_EQ(numbers, known);

    std::ostringstream written;
    written << HandlerResult::FileChanged;
    EXPECT_EQ(written.str(), "12");
}

} // namespace
