/*
 * Checks the conversions between bytes and UTF-16 for UTF-8 and Windows-1252, along with the
 * helpers for validating and cleaning text. Most checks go through toWide, which sizes its result
 * with one call and fills it with a second. Failures show as a result of 0 with the reason in
 * GetLastError, so that code is read right after the call that set it.
 */
#include "platform/codepage.h"
#include "platform/errors.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A null buffer of size 0 makes the first call only count the units needed. If that count is 0, as
// when strict flags refuse the input, the result is an empty string.
std::u16string toWide(UINT codePage, DWORD flags, const std::string& bytes)
{
    const int needed
        = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    if (needed > 0)
        MultiByteToWideChar(
            codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), needed);
    return out;
}

} // namespace

TEST(CodePage, TheAnsiCodePageIsUtf8AndRoundTrips)
{
    EXPECT_EQ(GetACP(), CP_UTF8);
    // The literal is split after \xB6 because a hex escape takes every hex digit that follows, and
    // the "d" would be read as one.
    const std::string text = "D\xC3\xB6"
                             "d \xE2\x82\xAC \xF0\x9F\x93\xB7"; // "Död €" and a camera
    const std::u16string wide = toWide(CP_ACP, MB_ERR_INVALID_CHARS, text);
    EXPECT_EQ(wide, u"D\u00F6d \u20AC \U0001F4F7");

    char back[32] = {};
    const int n = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide.data(),
        static_cast<int>(wide.size()), back, sizeof back, nullptr, nullptr);
    EXPECT_EQ(std::string(back, static_cast<size_t>(n)), text);
}

TEST(CodePage, InvalidUtf8FailsWhenAskedAndIsReplacedOtherwise)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"lone continuation byte", "a\x80z"},
        {"overlong slash", "a\xC0\xAFz"},
        {"encoded surrogate", "a\xED\xA0\x80z"},
        {"cut sequence", "a\xE2\x82z"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z"},
        {"byte never used", "a\xFFz"},
    };
    for (const auto& c : cases) {
        // Cleared in each round so that the code left by the previous case can't satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                      static_cast<int>(c.bytes.size()), nullptr, 0),
            0)
            << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << c.what;

        const std::u16string lenient = toWide(CP_UTF8, 0, c.bytes);
        // At least "a", one U+FFFD and "z". How many replacements a broken sequence yields is left
        // open, since only their presence is checked.
        ASSERT_GE(lenient.size(), 3u) << c.what;
        EXPECT_EQ(lenient.front(), u'a') << c.what;
        EXPECT_EQ(lenient.back(), u'z') << c.what;
        EXPECT_NE(lenient.find(u'\uFFFD'), std::u16string::npos) << c.what;
        EXPECT_FALSE(platform::IsValidUtf8(c.bytes)) << c.what;
    }
}

TEST(CodePage, BuffersAreSizedAsTheDesktopApiSizesThem)
{
    // -1 converts the terminating zero too.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    // Room for two units where "abc" and its zero need four: the call must fail instead of cutting
    // the text.
    WCHAR small[2];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // U+FFFD takes three bytes in UTF-8, so the count is 1 + 3 + 1.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, nullptr, 0, nullptr, nullptr), 5); // a, U+FFFD, b
}

TEST(CodePage, Windows1252BothWays)
{
    // "Göteborg – 1923" with an en dash, as an older caption carries it.
    const std::string cp1252 = "G\xF6teborg \x96 1923";
    EXPECT_EQ(platform::Cp1252ToUtf8(cp1252), "G\xC3\xB6teborg \xE2\x80\x93 1923");
    EXPECT_EQ(toWide(CP_WINDOWS_1252, 0, cp1252), u"G\u00F6teborg \u2013 1923");

    // The euro sign is 0x80 and "ä" 0xE4 in Windows-1252. The Chinese character has no place
    // there, so it becomes "?" and sets usedDefault.
    const std::u16string wide = u"\u20AC\u00E4\u4E2D";
    BOOL usedDefault = FALSE;
    char out[8] = {};
    const int n
        = WideCharToMultiByte(CP_WINDOWS_1252, 0, wide.data(), 3, out, sizeof out, nullptr, &usedDefault);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "\x80\xE4?");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePage, TextForXmlLosesOnlyWhatXmlForbids)
{
    // The length of 17 counts bytes, with U+FFFE taking three. The controls 0x01 and 0x1F and the
    // U+FFFE are dropped, while the stray 0xFF becomes U+FFFD.
    const std::string text = std::string("a\tb\nc\rd\x01"
                                         "e\x1F"
                                         "f\xEF\xBF\xBEg\xFFh",
        17);
    EXPECT_EQ(platform::SanitizeUtf8ForXml(text), "a\tb\nc\rdefg\xEF\xBF\xBDh");
    // The explicit length keeps the zero byte inside the string; without it the text would end at
    // "x".
    EXPECT_EQ(platform::SanitizeUtf8ForXml(std::string("x\0y", 3)), "xy");
}
