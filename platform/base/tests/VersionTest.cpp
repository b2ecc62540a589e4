/*
 * Checks the emulated system version as GetVersion packs it and as GetVersionEx writes it into
 * plain and extended records. The tests replace one process-wide answer with setVersionAnswer, and
 * the fixture puts the default back. One record is filled before main, to show that the default
 * needs no set-up call.
 */
#include "platform/version.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Asked by a static initialiser, as the program's start-up code asks, before main runs.
const OSVERSIONINFOEX g_beforeMain = [] {
    OSVERSIONINFOEX info;
    GetVersionEx(&info);
    return info;
}();

// The destructor runs after a test that a failed ASSERT ended early too, so no test here inherits
// another's answer.
class VersionAnswers : public ::testing::Test {
protected:
    ~VersionAnswers() override { platform::resetVersionAnswer(); }
};

TEST_F(VersionAnswers, AreReadyBeforeMainAndDefaultToXpServicePack3)
{
    EXPECT_EQ(g_beforeMain.dwMajorVersion, 5u);
    EXPECT_EQ(g_beforeMain.dwMinorVersion, 1u);
    EXPECT_EQ(g_beforeMain.dwBuildNumber, 2600u);
    EXPECT_EQ(g_beforeMain.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_STREQ(g_beforeMain.szCSDVersion, "Service Pack 3");
    EXPECT_EQ(g_beforeMain.wServicePackMajor, 3);
    EXPECT_EQ(g_beforeMain.wProductType, VER_NT_WORKSTATION);
}

TEST_F(VersionAnswers, GetVersionPacksNumbersBuildAndPlatformBit)
{
    struct Case {
        DWORD major, minor, build, platformId;
        DWORD packed;
    };
    // Major is in bits 0 to 7, minor in bits 8 to 15 and the build above them: 2600 is 0x0A28, so
    // 5.1 gives 0x0A280105. Platforms other than NT set bit 31 and carry no build. The last row
    // shows that a large build must not spill into bit 31.
    const Case cases[] = {
        {5, 1, 2600, VER_PLATFORM_WIN32_NT, 0x0A280105},
        {4, 0, 1381, VER_PLATFORM_WIN32_NT, 0x05650004},
        {4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, 0x80000A04},
        {4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, 0x80005A04},
        {3, 10, 0, VER_PLATFORM_WIN32s, 0x80000A03},
        {10, 0, 0x1FFFF, VER_PLATFORM_WIN32_NT, 0x7FFF000A},
    };
    for (const Case& c : cases) {
        platform::VersionAnswer answer;
        answer.major = c.major;
        answer.minor = c.minor;
        answer.build = c.build;
        answer.platformId = c.platformId;
        platform::setVersionAnswer(answer);
        EXPECT_EQ(GetVersion(), c.packed) << c.major << "." << c.minor << " platform " << c.platformId;
    }
}

TEST_F(VersionAnswers, RecordsAreFilledByTheSizeTheyGive)
{
    platform::VersionAnswer answer;
    answer.major = 4;
    answer.minor = 10;
    // This is 0x040A08AE: 4 and 10 in the top two bytes and 2222 in the low word. The record must
    // return it whole.
    answer.build = 67766446;
    answer.platformId = VER_PLATFORM_WIN32_WINDOWS;
    answer.servicePack = " A ";
    answer.servicePackMajor = 1;
    platform::setVersionAnswer(answer);

    OSVERSIONINFO plain;
    ASSERT_TRUE(GetVersionEx(&plain));
    EXPECT_EQ(plain.dwMinorVersion, 10u);
    EXPECT_EQ(plain.dwBuildNumber, 67766446u);
    EXPECT_STREQ(plain.szCSDVersion, " A ");

    OSVERSIONINFOEX extended;
    ASSERT_TRUE(GetVersionEx(&extended));
    EXPECT_EQ(extended.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(extended.wServicePackMajor, 1);

    // An extended record asked with the plain size gets only the plain part.
    OSVERSIONINFOEX partial;
    partial.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    // Planted beyond the plain part, 77 survives only if the call respects the smaller size.
    partial.wServicePackMajor = 77;
    ASSERT_TRUE(GetVersionEx(&partial));
    EXPECT_EQ(partial.dwMajorVersion, 4u);
    EXPECT_EQ(partial.wServicePackMajor, 77);

    OSVERSIONINFO wrongSize;
    // The size claimed is larger than the object, so honouring it would write past its end.
    wrongSize.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEX);
    // Clearing the error first shows that the code read below was set by this refusal.
    SetLastError(0);
    EXPECT_FALSE(GetVersionEx(&wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    OSVERSIONINFOEX zeroSize;
    zeroSize.dwOSVersionInfoSize = 0;
    EXPECT_FALSE(GetVersionEx(&zeroSize));
    EXPECT_FALSE(GetVersionEx(static_cast<OSVERSIONINFO*>(nullptr)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(VersionAnswers, AnOlderSystemRefusesTheExtendedRecordAndAnotherRefusesBoth)
{
    platform::VersionAnswer answer;
    answer.major = 4;
    answer.minor = 0;
    answer.knowsExtendedRecord = false;
    platform::setVersionAnswer(answer);
    OSVERSIONINFOEX extended;
    EXPECT_FALSE(GetVersionEx(&extended));
    EXPECT_EQ(extended.dwMajorVersion, 0u) << "a refused record is left as it was";
    extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    EXPECT_TRUE(GetVersionEx(&extended));
    EXPECT_EQ(extended.dwMajorVersion, 4u);

    answer.knowsPlainRecord = false;
    platform::setVersionAnswer(answer);
    OSVERSIONINFO plain;
    EXPECT_FALSE(GetVersionEx(&plain));

    // The packed answer does not depend on the records.
    EXPECT_EQ(GetVersion() & 0xFFFF, 0x0004u);
    // The reset restores both record kinds and the default 5.1 answer, hence minor version 1.
    platform::resetVersionAnswer();
    EXPECT_TRUE(GetVersionEx(&plain));
    EXPECT_EQ(plain.dwMinorVersion, 1u);
}

} // namespace
