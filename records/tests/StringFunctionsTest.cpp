/*
 * Pins down the text, number, path, time and GUID helpers by exact results, mostly from tables of
 * inputs with their answers. The cases concentrate on the edges: missing or surplus tokens,
 * numbers out of range, malformed escapes, times before 1970 and a process that writes decimal
 * commas.
 */
#include "records/StringFunctions.h"
#include "records/FileTypes.h"
#include "testsupport/CommaLocale.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>

TEST(StringFunctions, NumbersAreWrittenTheSameInEveryLocale)
{
    // Records and files are shared between machines: a decimal comma must not get in.
    USE_COMMA_LOCALE(swedish);
    EXPECT_EQ(FormatString("%.2f", 0.25), "0.25");
    // 3500000 / 1024² is 3.338 and is shown with one decimal; 5000000000 / 1024³ is 4.657 and is
    // shown with two.
    EXPECT_EQ(FormatFileSize(3500000, "B"), "3.3 MB");
    EXPECT_EQ(FormatFileSize(5000000000, "B"), "4.66 GB");
    char own[16];
    // Proves that the comma locale is really in force; otherwise the checks above would pass
    // without testing anything.
    std::snprintf(own, sizeof own, "%.1f", 0.5);
    EXPECT_STREQ(own, "0,5") << "the process itself writes a decimal comma";
}

TEST(StringFunctions, FormatStringGivesTheWholeText)
{
    const std::string long1000(1000, 'x');
    // Long results would reveal a fixed buffer: 1000 characters here and 129 on the next line,
    // just past 128.
    EXPECT_EQ(FormatString("%s", long1000.c_str()), long1000);
    EXPECT_EQ(FormatString("%s|%s", std::string(127, 'a').c_str(), "b"), std::string(127, 'a') + "|b");
    EXPECT_EQ(FormatString("%d x %d", 1200, -1), "1200 x -1");
    EXPECT_EQ(FormatString("%f", 0.25), "0.250000");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(StringFunctions, SizeTextWithoutSuffixEndsWithTheUnit)
{
    // Without a suffix the space before the unit stays, even where there is no unit: 700 is below
    // 1024 and ends in a blank. Kilobytes are rounded to whole numbers, 12000 / 1024 = 11.7 giving
    // 12.
    EXPECT_EQ(FormatFileSize(2048, nullptr), "2 K");
    EXPECT_EQ(FormatFileSize(700, nullptr), "700 ");
    EXPECT_EQ(FormatFileSize(12000, "B"), "12 KB");
}

TEST(StringFunctions, PathsAndSuffixes)
{
    EXPECT_EQ(GetParentPath("/pics/a.jpg"), "/pics");
    EXPECT_EQ(GetParentPath("/a.jpg"), "/");
    // A backslash is part of a name here, not a separator.
    EXPECT_EQ(GetParentPath("/pics/a\\b.jpg"), "/pics");
    EXPECT_EQ(GetParentPath("a/b\\c/d"), "a/b\\c");
    EXPECT_EQ(GetParentPath("a\\b/c\\d"), "a\\b");
    // With no slash in it the text comes back whole, not empty.
    EXPECT_EQ(GetParentPath("C:\\pics\\a.jpg"), "C:\\pics\\a.jpg");
    EXPECT_EQ(GetParentPath("name.jpg"), "name.jpg");

    EXPECT_FALSE(EndsWith("x.jpeg", ".jpg"));
    EXPECT_TRUE(EndsWith("x.jpg", ".jpg"));
    EXPECT_TRUE(EndsWith("x", ""));
    EXPECT_FALSE(EndsWith("g", ".jpg"));

    // An ending counts in all small or all capital letters; the mixed "a.Jpg" gives 0, and so does
    // an ending that is not last.
    const struct {
        const char* name;
        int32_t type;
    } types[] = {
        {"a.JPG", FileType::Jpeg},
        {"a.jpeg", FileType::Jpeg},
        {"a.tiff", FileType::Tiff},
        {"a.TIF", FileType::Tiff},
        {"a.pdf", FileType::Pdf},
        {"a.PDF", FileType::Pdf},
        {"a.Jpg", 0},
        {"a.png", 0},
        {"1923", 0},
        {".jpg.txt", 0},
    };
    for (const auto& t : types)
        EXPECT_EQ(GetFileTypeFromExtension(t.name), t.type) << t.name;

    EXPECT_STREQ(GetTypeCode(0), "????");
    EXPECT_STREQ(GetTypeCode(4), "TIFF");
    EXPECT_STREQ(GetFileTypeName(5), "???");
    EXPECT_STREQ(GetFileTypeName(4), "Tiff");
    EXPECT_STREQ(GetFileTypeName(1), "Fold");
}

TEST(StringFunctions, TokensAndNumbers)
{
    // Empty tokens are skipped, so "a,,b" has b at index 1. An index past the last token gives the
    // text from its start up to the delimiter that ended the first token: "a,b" at 5 gives "a",
    // while ",5" at 1 comes back whole.
    const struct {
        const char* text;
        int index;
        const char* token;
    } tokens[] = {
        {"3,4", 1, "4"},
        {"7", 1, "7"},
        {",5", 1, ",5"},
        {"255,128,0", 2, "0"},
        {"a,,b", 1, "b"},
        {"a,b", 5, "a"},
        {"", 0, ""},
        {",,", 0, ",,"},
    };
    for (const auto& t : tokens)
        EXPECT_EQ(GetToken(t.text, ",", t.index), t.token) << t.text << " #" << t.index;
    // Only the first 255 bytes are split.
    EXPECT_EQ(GetToken(std::string(253, 'a') + ",bc", ",", 1), "b");

    // Leading blanks and a sign are accepted, reading stops at the first other character, and no
    // digits give 0. Values out of range stop at the nearest limit instead of wrapping round.
    const struct {
        const char* text;
        int32_t value;
    } numbers[] = {
        {"77", 77},
        {"  -12x", -12},
        {"+5", 5},
        {"x5", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(StringToInt(n.text), n.value) << n.text;
}

TEST(StringFunctions, UrlDecodeDecodesOnce)
{
    EXPECT_EQ(UrlDecode("a%20b"), "a b");
    // A percent sign without two hexadecimal digits is dropped and what follows it is kept.
    EXPECT_EQ(UrlDecode("100%"), "100");
    EXPECT_EQ(UrlDecode("%zz"), "zz");
    EXPECT_EQ(UrlDecode("%41%4a%4A"), "AJJ");
    // %25 becomes a percent sign that is not read again; a second pass would give "aA.jpg".
    EXPECT_EQ(UrlDecode("a%2541.jpg"), "a%41.jpg");
    // The explicit length puts the zero byte into the input; the result ends before it.
    EXPECT_EQ(UrlDecode(std::string("a\0b", 3)), "a");
    const std::string longText(10000, 'p');
    EXPECT_EQ(UrlDecode(longText + "%21"), longText + "!");
}

TEST(StringFunctions, FileTimesRoundTowardsMinusInfinity)
{
    FILETIME ft;
    const uint64_t at1970 = 116444736000000000ULL;
    // Splits the count of 100-nanosecond steps into its two halves. Every call fills the same
    // `ft`, so a returned pointer shows only the latest value.
    const auto set = [&ft](uint64_t v) {
        ft.dwLowDateTime = static_cast<DWORD>(v);
        ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
        return &ft;
    };
    EXPECT_EQ(FileTimeToTime(nullptr), 0);
    EXPECT_EQ(FileTimeToTime(set(at1970 + 9000000)), 0);
    // Half a second before 1970 belongs to second -1; plain integer division would cut it to 0.
    EXPECT_EQ(FileTimeToTime(set(at1970 - 5000000)), -1);
    // This second does not fit a signed 32-bit number, so the result must be wider.
    EXPECT_EQ(FileTimeToTime(set(at1970 + 4102444800ULL * 10000000ULL)), 4102444800);
}

TEST(StringFunctions, GuidTextsHaveTheirShapeAndDiffer)
{
    // 8-4-4-4-12 upper-case hexadecimal digits.
    const auto hasShape = [](const std::string& text) {
        if (text.size() != 36)
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            // The groups of 8, 4, 4 and 4 digits put the dashes at 8, 13, 18 and 23. The length
            // was checked first, so these positions exist.
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            const char c = text[i];
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return false;
        }
        return true;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::string text = CreateGuidString();
        // The shape is checked on the first hundred only; all 100000 go into the set, where a
        // repeated text would leave the count short.
        if (i < 100) {
            ASSERT_TRUE(hasShape(text)) << text;
        }
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100000u);
    // Memory order: the version nibble of the third field lies in its second byte.
    const std::string text = CreateGuidString();
    // The third field covers positions 14 to 17, so its second byte begins at 16.
    EXPECT_EQ(text[16], '4') << text;
}
