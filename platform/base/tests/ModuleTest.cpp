/*
 * Checks GetModuleFileNameA against the path the kernel gives for the running program: the full
 * answer, a buffer too small for it, and a module it doesn't know.
 */
#include "platform/module.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. A failure
// gives an empty string, which the tests assert against.
std::string selfPath()
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

auto* handle(uintptr_t value)
{
    return reinterpret_cast<HINSTANCE__*>(value);
}

} // namespace

TEST(Module, TheProgramsOwnPathAnswersForANullOrItsOwnHandle)
{
    const std::string self = selfPath();
    ASSERT_FALSE(self.empty());
    for (HINSTANCE__* module : {handle(0), handle(0x00400000)}) {
        char path[PATH_MAX] = {};
        EXPECT_EQ(GetModuleFileNameA(module, path, sizeof path), self.size());
        EXPECT_EQ(path, self);
    }
}

TEST(Module, AShortBufferGetsWhatFitsAndSaysSo)
{
    const std::string self = selfPath();
    char path[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // A cut path answers the full buffer size, 8, though only 7 characters and the zero fit.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), sizeof path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(path), self.substr(0, 7));

    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 0), 0u);
    EXPECT_EQ(path[0], self[0]) << "a zero size writes nothing";
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 10), 0u);
}

TEST(Module, AnotherModuleIsNotFound)
{
    char path[64] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(handle(0x6D000000), path, sizeof path), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // The failed call must leave the caller's buffer as it was.
    EXPECT_STREQ(path, "unchanged");
}
