#include <gtest/gtest.h>

// The test programs' main: GoogleTest's own, except that a run whose every chosen test was
// skipped (a tool the tests need is missing) ends with 77, which ctest reports as skipped
// rather than passed.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    const bool allSkipped
        = run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count();
    return failed == 0 && allSkipped ? 77 : failed;
}
