/*
 * Tests how the versions of Windows, the common controls and the shell are recorded. A test plants
 * answers through the platform hooks, calls InitComCtlVersion to read them, and compares the
 * shared records from GetComCtlVersionRecords. The records are global, so the fixture puts the
 * normal answers back after each test.
 */
#include "controls/ComCtlVersion.h"

#include "platform/shell.h"

#include <gtest/gtest.h>

namespace {

using platform::controls::CommonControlsVersion;

class ComCtlVersion : public ::testing::Test {
protected:
    ~ComCtlVersion() override
    {
        platform::resetVersionAnswer();
        platform::controls::resetCommonControlsVersion();
        platform::controls::removeRegisteredModules();
        // Comes last, because the records have to be read again from the restored answers;
        // otherwise the next test would see the planted ones.
        InitComCtlVersion();
    }
};

// Builds a Windows answer. The build number is fixed at 1234 so that the table test can check it
// comes through unchanged.
platform::VersionAnswer windows(DWORD major, DWORD minor, DWORD platformId, bool extended = true)
{
    platform::VersionAnswer answer;
    answer.major = major;
    answer.minor = minor;
    answer.build = 1234;
    answer.platformId = platformId;
    answer.knowsExtendedRecord = extended;
    return answer;
}

TEST_F(ComCtlVersion, IsReadBeforeMain)
{
    // This test does not call InitComCtlVersion itself: the records are expected to be filled
    // already.
    const ComCtlVersionRecords& r = GetComCtlVersionRecords();
    EXPECT_EQ(r.osVersion.dwMajorVersion, 5u);
    EXPECT_EQ(r.windowsNT, 0x0501u);
    EXPECT_EQ(r.comCtlVersion.dwMajorVersion, 6u);
    EXPECT_EQ(r.shellLevel, 0x0600u);
}

TEST_F(ComCtlVersion, NumbersFollowTheAnswersOfWindowsAndTheCommonControls)
{
    constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS, kNT = VER_PLATFORM_WIN32_NT;
    struct Case {
        const char* what;
        platform::VersionAnswer os;
        CommonControlsVersion controls;
        // The Windows numbers carry the decimal digits of major and minor as hex digits: 4.90
        // becomes 0x0490 and 10.2 becomes 0x1002. The field for the other platform stays 0. The
        // shell level follows the common controls: 4.70 gives 0x0300, 4.72 gives 0x0401, and 6.10
        // still gives 0x0600. A failed query gives 0x0200, as 4.0 does, even though the record
        // says 6.0.
        DWORD windows9x, windowsNT, shellLevel;
    };
    const Case cases[] = {
        {"95", windows(4, 0, k9x), {4, 70, 0, 1, S_OK}, 0x0400, 0, 0x0300},
        {"NT 4 before its extended record", windows(4, 0, kNT, false), {4, 71, 0, 1, S_OK}, 0, 0x0400,
            0x0400},
        {"98", windows(4, 10, k9x), {4, 72, 0, 1, S_OK}, 0x0410, 0, 0x0401},
        {"an early 4.x", windows(4, 10, k9x), {4, 0, 0, 1, S_OK}, 0x0410, 0, 0x0200},
        {"ME", windows(4, 90, k9x), {5, 81, 0, 1, S_OK}, 0x0490, 0, 0x0501},
        {"2000", windows(5, 0, kNT), {5, 80, 0, 2, S_OK}, 0, 0x0500, 0x0500},
        {"XP", windows(5, 1, kNT), {6, 0, 0, 2, S_OK}, 0, 0x0501, 0x0600},
        {"a later NT", windows(10, 2, kNT), {6, 10, 0, 2, S_OK}, 0, 0x1002, 0x0600},
        {"Win32s", windows(3, 10, VER_PLATFORM_WIN32s), {7, 0, 0, 2, S_OK}, 0, 0, 0},
        {"the controls refuse", windows(5, 1, kNT), {6, 0, 0, 2, E_FAIL}, 0, 0x0501, 0x0200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::setVersionAnswer(c.os);
        platform::controls::setCommonControlsVersion(c.controls);
        // Has to follow both setters, since the new answers reach the records through this call.
        InitComCtlVersion();
        const ComCtlVersionRecords& r = GetComCtlVersionRecords();
        EXPECT_EQ(r.windows9x, c.windows9x);
        EXPECT_EQ(r.windowsNT, c.windowsNT);
        EXPECT_EQ(r.shellLevel, c.shellLevel);
        EXPECT_EQ(r.osVersion.dwMajorVersion, c.os.major);
        EXPECT_EQ(r.osVersion.dwBuildNumber, 1234u);
    }
}

TEST_F(ComCtlVersion, WithoutAnswersBothCountAsVersionFourOfThe9xPlatform)
{
    platform::VersionAnswer silent;
    // Neither form of the version record is known, so the query yields nothing and the defaults
    // must appear.
    silent.knowsExtendedRecord = false;
    silent.knowsPlainRecord = false;
    platform::setVersionAnswer(silent);
    // Common controls without the entry point.
    platform::controls::registerModule("comctl32", {});
    InitComCtlVersion();
    const ComCtlVersionRecords& r = GetComCtlVersionRecords();
    EXPECT_EQ(r.osVersion.dwMajorVersion, 4u);
    EXPECT_EQ(r.osVersion.dwMinorVersion, 0u);
    EXPECT_EQ(r.osVersion.dwBuildNumber, 0u);
    EXPECT_EQ(r.osVersion.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(r.windows9x, 0x0400u);
    EXPECT_EQ(r.windowsNT, 0u);
    EXPECT_EQ(r.comCtlVersion.dwMajorVersion, 4u);
    EXPECT_EQ(r.comCtlVersion.dwMinorVersion, 0u);
    EXPECT_EQ(r.comCtlVersion.dwPlatformID, DLLVER_PLATFORM_WINDOWS);
    // The same level as for controls that do report 4.0.
    EXPECT_EQ(r.shellLevel, 0x0200u);
}

} // namespace
