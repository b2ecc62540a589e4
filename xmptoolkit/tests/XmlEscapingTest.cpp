/*
 * Checks both directions of XML text escaping with tables of input and expected output. EscapeText
 * returns a new string and takes flags for line breaks, while UnescapeXML writes to an output
 * string and tells by its result whether it did so. After a false result the caller has to go on
 * with the original text.
 */
#include "text/XmlEscaping.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

TEST(EscapeText, WritesMarkupBytesAsReferencesAndLineBreaksByFlags)
{
    struct Case {
        std::string text;
        unsigned flags;
        std::string expected;
    };
    // The five markup characters are escaped even with no flag set. CR and LF each need their own
    // flag, so EscapeCR alone leaves the LF of a CR LF pair as it is.
    const Case cases[] = {
        {"plain text", 0, "plain text"},
        {"a&b<c>d'e\"f", 0, "a&amp;b&lt;c&gt;d&apos;e&quot;f"},
        {"line\nbreak", 0, "line\nbreak"},
        {"line\nbreak", EscapeCR, "line\nbreak"},
        {"line\nbreak", EscapeLF, "line&#xA;break"},
        {"cr\r\nlf", EscapeCR, "cr&#xD;\nlf"},
        {"cr\r\nlf", EscapeCR | EscapeLF, "cr&#xD;&#xA;lf"},
        {"\xC3\xA9t\xC3\xA9 & co", 0, "\xC3\xA9t\xC3\xA9 &amp; co"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeText(c.text, c.flags), c.expected);
    }
}

TEST(UnescapeXML, DecodesReferencesOnceAndLeavesEverythingElse)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Hex 1F600 and decimal 128512 are the same character and give the same four UTF-8 bytes.
    const Case cases[] = {
        {"&amp;&lt;&gt;&apos;&quot;", "&<>'\""},
        {"&#x41;&#65;", "AA"},
        {"a&#xA;b&#xD;c", "a\nb\rc"},
        {"&amp;amp;", "&amp;"}, // decoded exactly once
        {"a & b;", "a & b;"},
        {"a &b", "a &b"},
        {"Tom & Jerry &amp; co", "Tom & Jerry & co"},
        {"&unknown;", "&unknown;"},
        {"&#xE9;", "\xC3\xA9"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"}, // beyond 16 bits
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        // References to characters XML does not allow stay as written.
        {"&#0;", "&#0;"},
        {"&#x1;", "&#x1;"},
        {"&#xD800;", "&#xD800;"},
        {"&#xFFFE;", "&#xFFFE;"},
        {"&#x110000;", "&#x110000;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        // Digits invalid for the base, or none at all.
        {"&#6A;", "&#6A;"},
        {"&#xG1;", "&#xG1;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&", "&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The filler shows that the output is replaced, not appended to, even when nothing is
        // decoded, as for a lone ampersand.
        std::string out = "untouched";
        EXPECT_TRUE(UnescapeXML(c.text, out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(UnescapeXML, TextWithoutAmpersandLeavesTheOutputUntouched)
{
    std::string out = "before";
    EXPECT_FALSE(UnescapeXML("no references; here", out));
    EXPECT_EQ(out, "before");
}

} // namespace
