#include "platform/casefold.h"
#include "platform/findfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

} // namespace

TEST(CaseFold, PatternsIgnoreTheCaseOfEveryLetter)
{
    const WildcardCase cases[] = {
        {"\xC3\xA5*", "\xC3\x85ker", true}, // "å*" finds "Åker"
        {"\xC3\x85KER", "\xC3\xA5ker", true},
        {"\xCF\x83*", "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", true}, // Greek
        {"\xD0\xB0\xD1\x80\xD1\x85*", "\xD0\x90\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2", true}, // Cyrillic
        {"\xC5\x93uvre", "\xC5\x92UVRE", true}, // a ligature outside Latin-1
        {"?ker", "\xC3\x85ker", true}, // "?" takes one character, not one byte
        {"??ker", "\xC3\x85ker", false},
        {"*.JPG", "bild.jpg", true},
        {"a*", "\xC3\xA4pple", false}, // "ä" is no "a"
        {"\xC3\xA5*", "aker", false},
        {"x*", "\xE5ker", false}, // a Latin-1 byte is a stray unit, matched only by itself
        {"*", "\xE5ker", true},
        {"?ker", "\xE5ker", true},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(platform::matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(CaseFold, PrefixesAndCharacterCountsHoldAcrossScripts)
{
    EXPECT_TRUE(platform::StartsWithFolded("\xC3\x85ker", "\xC3\xA5"));
    EXPECT_TRUE(platform::StartsWithFolded("\xC3\x85ker", ""));
    EXPECT_FALSE(platform::StartsWithFolded("\xC3\x85", "\xC3\xA5k"));
    EXPECT_EQ(platform::BytesOfCharacters("\xC3\x85ker", 2), 3u);
    EXPECT_EQ(platform::BytesOfCharacters("\xC3\x85", 5), 2u);
    EXPECT_EQ(platform::BytesOfCharacters("\xE5\xC3", 1), 1u) << "a stray byte is one character";
}
