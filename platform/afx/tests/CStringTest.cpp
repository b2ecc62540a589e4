/*
 * Checks CString as a byte string: searching, cutting, comparing, editing, formatting and direct
 * writes to its buffer. Positions and lengths count bytes, and the Swedish words show how
 * multi-byte letters fare. Several tests apply their steps in sequence to one string, so each
 * expectation depends on the edits before it.
 */
#include "platform/afx/CString.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringTest, FindsAndCutsByBytePositions)
{
    // The slashes stand at 5 and 11 in 20 bytes, so a search starting at 6 passes over the first
    // one.
    const CString text("Kavel/Arkiv/1923.jpg");
    EXPECT_EQ(text.Find('/'), 5);
    EXPECT_EQ(text.Find('/', 6), 11);
    EXPECT_EQ(text.Find("Arkiv"), 6);
    EXPECT_EQ(text.Find("none"), -1);
    EXPECT_EQ(text.Find('/', 99), -1);
    EXPECT_EQ(text.ReverseFind('/'), 11);
    EXPECT_EQ(text.ReverseFind('#'), -1);
    EXPECT_EQ(text.Left(5), "Kavel");
    EXPECT_EQ(text.Mid(12), "1923.jpg");
    EXPECT_EQ(text.Mid(6, 5), "Arkiv");
    EXPECT_EQ(text.Right(3), "jpg");
    // Out-of-range arguments clamp instead of reading outside the text.
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Left(100), text);
    // The negative start becomes 0 and the count stays 5, which gives "Kavel" and not just its
    // first byte.
    EXPECT_EQ(text.Mid(-4, 5), "Kavel");
    EXPECT_EQ(text.Mid(50), "");
    EXPECT_EQ(text.Right(100), text);
    EXPECT_EQ(text.GetAt(100), '\0');
}

TEST(CStringTest, CaseAndComparisonsTouchOnlyAsciiLetters)
{
    CString swedish("Död Åsa över");
    swedish.MakeUpper();
    EXPECT_EQ(swedish, "DöD ÅSA öVER"); // multi-byte letters stay as they were
    swedish.MakeLower();
    EXPECT_EQ(swedish, "död Åsa över");

    struct Case {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    };
    // Results are exactly -1, 0 or 1. "ABC" sorts before "abc" because 0x41 is less than 0x61. The
    // byte 0xC3 must count as 195, above 'o' at 111; as a signed char it would be negative and
    // sort first.
    const Case cases[] = {
        {"abc", "abc", 0, 0}, {"ABC", "abc", -1, 0}, {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"b", "A", 1, 1}, {"", "", 0, 0}, {"\xC3\xB6", "o", 1, 1}, // bytes compare unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.a).Compare(c.b), c.compare) << c.a << " vs " << c.b;
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.compareNoCase) << c.a << " vs " << c.b;
    }
}

TEST(CStringTest, TrimsReplacesAndEdits)
{
    CString text("  \t line \r\n");
    text.TrimLeft();
    EXPECT_EQ(text, "line \r\n");
    text.TrimRight();
    EXPECT_EQ(text, "line");

    CString blanks("  a b  ");
    blanks.TrimLeft(' ');
    blanks.TrimRight(' ');
    EXPECT_EQ(blanks, "a b");
    CString all("xxxx");
    all.TrimRight('x');
    EXPECT_TRUE(all.IsEmpty());

    CString lines("a\nb\n\nc");
    // The inserted text contains the pattern itself, so the search has to resume after it;
    // otherwise the same line feed would match again.
    EXPECT_EQ(lines.Replace("\n", "\r\n"), 3);
    EXPECT_EQ(lines, "a\r\nb\r\n\r\nc");
    EXPECT_EQ(lines.Replace("\r\n", "\n"), 3);
    EXPECT_EQ(lines, "a\nb\n\nc");
    // An empty pattern matches nothing and leaves the text alone.
    EXPECT_EQ(lines.Replace("", "x"), 0);
    EXPECT_EQ(lines.Replace('\n', ' '), 3);
    EXPECT_EQ(lines, "a b  c");
    EXPECT_EQ(lines.Remove(' '), 3);
    EXPECT_EQ(lines, "abc");
    lines.Insert(1, "--");
    // The insertion gives "a--bc", and Delete without a count removes one byte, the 'a'.
    lines.Delete(0);
    EXPECT_EQ(lines, "--bc");
    lines.Insert(99, '!');
    EXPECT_EQ(lines, "--bc!");
}

TEST(CStringTest, FormatsWithStringArguments)
{
    const CString name("Åsa");
    CString text;
    // The number is padded with zeros to five places. 3.25 is exact in binary, and the tie rounds
    // to the even digit, giving 003.2.
    text.Format("%s has %d records (%05.1f%%)", name, 12, 3.25);
    EXPECT_EQ(text, "Åsa has 12 records (003.2%)");
    text.AppendFormat(" %s", std::string("more"));
    EXPECT_EQ(text, "Åsa has 12 records (003.2%) more");
    // With no arguments the text is taken literally, so a stray percent sign does no harm.
    text.Format("no arguments %d");
    EXPECT_EQ(text, "no arguments %d");

    CString longText;
    longText.Format("%s", std::string(5000, 'x'));
    EXPECT_EQ(longText.GetLength(), 5000);
}

TEST(CStringTest, BufferWritesEndAtTheirZeroOrGivenLength)
{
    CString text("old");
    // Room for 10 characters comes with one more byte for the terminator, hence the 11 below.
    char* buffer = text.GetBuffer(10);
    std::snprintf(buffer, 11, "%s", "new text");
    text.ReleaseBuffer();
    EXPECT_EQ(text, "new text");
    EXPECT_EQ(text.GetLength(), 8);

    // The existing text survives GetBuffer, so changing one byte and releasing with length 3 turns
    // "new text" into "New".
    buffer = text.GetBuffer(4);
    buffer[0] = 'N';
    text.ReleaseBuffer(3);
    EXPECT_EQ(text, "New");

    std::string standard = static_cast<std::string>(text.GetString());
    const CString back(standard + "!");
    EXPECT_EQ(back, "New!");
    EXPECT_EQ(std::string(back), "New!");
}

TEST(CStringTest, ConcatenatesAndOrders)
{
    // Starting from a CString makes each + an operator of the class; two bare literals cannot be
    // added.
    CString text = CString("a") + "b" + 'c';
    text += CString("d");
    text += 'e';
    EXPECT_EQ(text, "abcde");
    EXPECT_EQ("x" + text, "xabcde");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("abcde" == text);
    EXPECT_FALSE(text != "abcde");
}

} // namespace
