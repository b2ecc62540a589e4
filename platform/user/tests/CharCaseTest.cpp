/*
 * Checks the case conversion of UTF-8 text, of single code points passed in place of a pointer,
 * and the test for lower-case letters. The helpers convert a copy of the text, so that one table
 * row can be run in both directions.
 */
#include "platform/charcase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string upper(std::string text)
{
    CharUpperA(text.data());
    return text;
}

std::string lower(std::string text)
{
    CharLowerA(text.data());
    return text;
}

TEST(CharCaseTest, TextsChangeCaseInPlaceWithoutChangingLength)
{
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xB3d"
    // would be read as one escape, not as a byte and the letter d.
    const Case cases[] = {
        {"Kavel 1902", "KAVEL 1902", "kavel 1902"},
        {"\xC3\xA5ngstr\xC3\xB6m", "\xC3\x85NGSTR\xC3\x96M", "\xC3\xA5ngstr\xC3\xB6m"}, // ångström
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
            "\xC5\x81\xC3\x93"
            "D\xC5\xB9",
            "\xC5\x82\xC3\xB3"
            "d\xC5\xBA"}, // Łódź
        {"\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80"}, // Мир
        // ß has no one-character capital, × and ÷ are no letters, a stray byte stays.
        {"stra\xC3\x9F"
         "e \xC3\x97\xC3\xB7",
            "STRA\xC3\x9F"
            "E \xC3\x97\xC3\xB7",
            "stra\xC3\x9F"
            "e \xC3\x97\xC3\xB7"},
        {"a\xC3"
         "b\x80z",
            "A\xC3"
            "B\x80Z",
            "a\xC3"
            "b\x80z"},
        {"end\xC3", "END\xC3", "end\xC3"}, // a character cut by the terminator
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(upper(c.text), c.upper);
        EXPECT_EQ(lower(c.text), c.lower);
    }
}

TEST(CharCaseTest, ACodePointInPlaceOfAPointerIsConvertedAlone)
{
    // The converted character comes back in the pointer itself, so the pointer's value is compared
    // and never followed.
    const auto code = [](LPSTR result) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(result)); };
    EXPECT_EQ(code(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{'q'}))), unsigned{'Q'});
    // Here 0xC5 is a code point, not a UTF-8 byte; alone in a text it would be a cut character and
    // stay as it is.
    EXPECT_EQ(code(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{0xC5}))), 0xE5u); // Å
    EXPECT_EQ(code(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{'7'}))), unsigned{'7'});
    EXPECT_EQ(CharUpperA(nullptr), nullptr);
}

TEST(CharCaseTest, LowerCaseLettersAreTold)
{
    // ß (0xDF) counts as lower case although CharUpperA leaves it alone. 0x142 and 0x43F lie
    // beyond one byte, while ÷ (0xF7) below sits among the lower-case letters without being one.
    for (DWORD c :
        {DWORD{'a'}, DWORD{'z'}, DWORD{0xE5}, DWORD{0xDF}, DWORD{0xF6}, DWORD{0x142}, DWORD{0x43F}})
        EXPECT_TRUE(IsCharLowerA(c)) << c;
    for (DWORD c : {DWORD{'A'}, DWORD{' '}, DWORD{'5'}, DWORD{0xC5}, DWORD{0xF7}, DWORD{0x41F}})
        EXPECT_FALSE(IsCharLowerA(c)) << c;
}

} // namespace
