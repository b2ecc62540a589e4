#include "records/DisplayName.h"

#include <gtest/gtest.h>

TEST(DisplayName, NamesThatAreNotUtf8AreShownAsWindows1252)
{
    EXPECT_EQ(DisplayName("latin1_\xE5\xE4\xF6.jpg"), "latin1_\xC3\xA5\xC3\xA4\xC3\xB6.jpg");
    EXPECT_EQ(DisplayName("/arkiv/\x80r.jpg"), "/arkiv/\xE2\x82\xACr.jpg"); // the euro sign of 0x80
    EXPECT_EQ(DisplayName("\xC3\x85ker.jpg"), "\xC3\x85ker.jpg") << "UTF-8 stays as it is";
    EXPECT_EQ(DisplayName(""), "");
}

// A path may mix the two: each name in it is shown as it is encoded.
TEST(DisplayName, EachNameOfAPathIsReadOnItsOwn)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/arkiv/G\xC3\xA5rden/latin1_\xE5.jpg", "/arkiv/G\xC3\xA5rden/latin1_\xC3\xA5.jpg"},
        {"/arkiv/G\xE5rden/\xC3\x85ker.jpg", "/arkiv/G\xC3\xA5rden/\xC3\x85ker.jpg"},
        {"/\xC3/\xA5/", "/\xC3\x83/\xC2\xA5/"}, // a sequence cut by "/" is no UTF-8
        {"//", "//"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayName(c.path), c.shown) << c.path;
}
