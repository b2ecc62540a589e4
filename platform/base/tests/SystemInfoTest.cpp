/*
 * Checks what GetCPInfo reports for three code pages and how it refuses an unsupported page or a
 * null record.
 */
#include "platform/codepage.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

TEST(SystemInfo, CodePageFactsOfTheKnownPages)
{
    struct Case {
        UINT page;
        UINT maxCharSize;
    };
    for (const Case c : {Case{CP_ACP, 4}, Case{CP_UTF8, 4}, Case{CP_WINDOWS_1252, 1}}) {
        SCOPED_TRACE(c.page);
        CPINFO info;
        // A nonzero lead byte is planted first, so the zero expected below proves that the call
        // wrote it.
        info.LeadByte[0] = 0x81;
        ASSERT_TRUE(GetCPInfo(c.page, &info));
        EXPECT_EQ(info.MaxCharSize, c.maxCharSize);
        EXPECT_EQ(info.DefaultChar[0], '?');
        EXPECT_EQ(info.LeadByte[0], 0); // no double-byte lead bytes
    }
    CPINFO info;
    SetLastError(0);
    EXPECT_FALSE(GetCPInfo(932, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetCPInfo(CP_ACP, nullptr));
}
