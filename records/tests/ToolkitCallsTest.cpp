// What a step that asks the toolkit answers when something throws: the toolkit's own refusals
// are answered where it was asked; anything else reaches the one place that tells of it.

#include "ToolkitCalls.h"
#include "UnexpectedFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

TEST(ToolkitCalls, TheToolkitsOwnExceptionsAreRefusals)
{
    // One thrower for each exception type that must count as a refusal.
    const std::function<void()> refusals[] = {
        [] { throw xmp_no_match("no such property"); },
        [] { throw xmp_bad_xml("unclosed element", 3); },
        [] { throw xmp_assert_failure(); },
        [] { throw xmp_bad_path(); },
        [] { throw xmp_bad_number(); },
        [] { throw XmpKit::not_implemented("alias of an alias"); },
    };
    // Each step would answer Success or true if its exception were lost, so NotFound and the
    // fallback false can only come from the catching side.
    for (const auto& refuse : refusals) {
        EXPECT_EQ(AskToolkit([&] {
            refuse();
            return HandlerResult::Success;
        }),
            HandlerResult::NotFound);
        EXPECT_FALSE(AskToolkitOr(false, [&] {
            refuse();
            return true;
        }));
    }
    EXPECT_EQ(AskToolkitOr(-1, [] { return 42; }), 42) << "an answer passes unchanged";
}

TEST(ToolkitCalls, OtherExceptionsReachTheOnePlaceThatTellsOfThem)
{
    // The thrown int has no what() and is no std::exception, so a handler for that class alone
    // would miss it.
    const std::function<void()> faults[] = {
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("disk on fire"); },
        [] { throw 7; },
    };
    for (const auto& fail : faults) {
        // Capturing ends before the expectations, so their own messages are not swallowed.
        testing::internal::CaptureStderr();
        // The nesting shows who answers: had AskToolkit taken the exception, the answer would be
        // NotFound and CatchUnexpected would have nothing to tell.
        const HandlerResult answer = CatchUnexpected("save", "/arkiv/hamn.jpg", [&] {
            return AskToolkit([&] {
                fail();
                return HandlerResult::Success;
            });
        });
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, HandlerResult::Unexpected);
        EXPECT_NE(told.find("Can't save /arkiv/hamn.jpg: "), std::string::npos) << told;
    }
}
