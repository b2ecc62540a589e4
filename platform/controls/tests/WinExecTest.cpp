/*
 * Checks how a command line becomes a program name plus arguments, first through SplitCommandLine
 * alone and then through WinExec. The second test reads the outcome from the shared log and from a
 * launcher it installs, so it clears both before it starts and again when it ends.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::controls::clearWinExecLog;
using platform::controls::setShellLauncher;
using platform::controls::SplitCommandLine;
using platform::controls::winExecLog;

namespace {

using Args = std::vector<std::string>;

TEST(WinExecTest, CommandLinesSplitByTheDesktopsQuotingRules)
{
    struct Case {
        const char* line;
        Args expected;
    };
    // Backslashes count as escapes only in front of a quote: in a\\"b c" the pair yields one
    // backslash and the quote still opens a quoted part, giving a\b c, while a\\\"b yields a\"b
    // with a literal quote.
    const Case cases[] = {
        {R"(browser.exe http://a/b)", {"browser.exe", "http://a/b"}},
        {R"("C:\Program Files\web\browser.exe" -nohome "a b.htm")",
            {R"(C:\Program Files\web\browser.exe)", "-nohome", "a b.htm"}},
        {R"(  prog   a	 b  )", {"prog", "a", "b"}},
        {R"(prog a\b\\c)", {"prog", R"(a\b\\c)"}},
        {R"(prog "a\"b" c)", {"prog", "a\"b", "c"}},
        {R"(prog a\\"b c" d)", {"prog", R"(a\b c)", "d"}},
        {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {R"(prog "say ""hi""" x)", {"prog", R"(say "hi")", "x"}},
        {R"(prog "" end)", {"prog", "", "end"}},
        {R"(prog "unterminated tail)", {"prog", "unterminated tail"}},
        {R"("C:\dir\"rest)", {R"(C:\dir\)", "rest"}}, // no escapes in the program's name
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.expected);
    }
}

TEST(WinExecTest, RunsNothingThroughAShellAndRecordsWhatItStarts)
{
    clearWinExecLog();
    setShellLauncher(nullptr);
    // WinExec reports success as a value above 31; lower values are error codes.
    EXPECT_GT(WinExec(R"(browser.exe "a; rm -rf b" $(x))", SW_SHOW), 31u);
    ASSERT_EQ(winExecLog().size(), 1u);
    EXPECT_EQ(winExecLog()[0].arguments, (Args{"browser.exe", "a; rm -rf b", "$(x)"}));
    EXPECT_EQ(winExecLog()[0].show, static_cast<UINT>(SW_SHOW));

    EXPECT_EQ(WinExec("", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec(R"("" x)", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    // The three failed calls left no entry, so the count stays at one.
    EXPECT_EQ(winExecLog().size(), 1u);

    Args launched;
    setShellLauncher([&](const Args& arguments) {
        launched = arguments;
        return false;
    });
    EXPECT_EQ(WinExec("missing-program now", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(launched, (Args{"missing-program", "now"}));
    // The launcher captures a local by reference, so it must be removed before this test returns.
    setShellLauncher(nullptr);
    clearWinExecLog();
}

} // namespace
