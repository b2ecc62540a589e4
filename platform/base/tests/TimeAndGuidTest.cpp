/*
 * Checks local time conversion with its asctime text, and the GUID generator. The time tests go
 * through asText, which turns a refusal by either call into one string.
 */
#include "platform/guid.h"
#include "platform/localtime.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Sets TZ for one test and restores it afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library keeps zone data of its own, which tzset reloads from TZ.
        tzset();
    }
    ~ZoneScope()
    {
        setenv("TZ", m_old.c_str(), 1);
        tzset();
    }

private:
    // UTC stands in when TZ was not set, and the destructor then sets that value.
    std::string m_old = "UTC";
};

std::string asText(__time64_t t)
{
    struct tm local { };
    if (_localtime64_s(&local, &t) != 0)
        return "(refused)";
    // Twenty-four characters, a newline and the terminating null make 26 bytes for a four-digit
    // year.
    char buffer[26];
    if (asctime_s(buffer, sizeof buffer, &local) != 0)
        return "(refused)";
    return buffer;
}

} // namespace

TEST(LocalTime, AsctimeTextOfLocalTimeFollowsTheZone)
{
    ZoneScope zone("Europe/Stockholm");
    EXPECT_EQ(asText(1136798100), "Mon Jan 09 10:15:00 2006\n"); // 09:15 UTC, winter time
    EXPECT_EQ(asText(1152432000), "Sun Jul 09 10:00:00 2006\n"); // 08:00 UTC, summer time
    EXPECT_EQ(asText(4102444800), "Fri Jan 01 01:00:00 2100\n"); // beyond 2038
}

TEST(LocalTime, RefusesWhatItCannotShow)
{
    EXPECT_EQ(asText(-1), "(refused)");
    struct tm local { };
    EXPECT_EQ(_localtime64_s(&local, nullptr), EINVAL);
    char small[10] = "x";
    EXPECT_EQ(asctime_s(small, sizeof small, &local), EINVAL);
    EXPECT_STREQ(small, "");
}

TEST(Guid, NewGuidsAreVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The top four bits of Data3 hold the version; binary 10 at the top of Data4[0] marks the
        // variant.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(std::string(reinterpret_cast<const char*>(&g), sizeof g));
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}
