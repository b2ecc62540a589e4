/*
 * Feeds XML text to ParseXML and compares the tree it builds, turned into text by dump, or the
 * message and line of a refusal. Most tests go through parseInParts, which starts with an empty
 * document, hands over the bytes in slices and flags the last one, because completeness is checked
 * on that call. How the text is cut, and whether it is UTF-8 or UTF-16, must not change the tree.
 * The last test checks ConvertUTF16toUTF8 alone, with its surrogate and buffer rules.
 */
#include "DomDump.h"

#include "xml/Utf16.h"
#include "xml/XPParser.h"
#include "xml/XmlParsing.h"
#include "xmptoolkit/XmpErrors.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

// The message and line are filled only after a refusal. The document is kept then too, so a test
// can look at what was built or try to parse into it again.
struct Parsed {
    std::unique_ptr<Document> doc = createDocument();
    bool accepted = false;
    int line = 0;
    std::string message;
};

// Feeds the text in parts of partSize bytes (0: all at once), the last one flagged.
Parsed parseInParts(const std::string& text, size_t partSize = 0)
{
    Parsed result;
    if (partSize == 0)
        partSize = text.size();
    size_t offset = 0;
    result.accepted = true;
    // The body runs once even for empty text: count is 0 and last is true, and that call is the
    // one that refuses a document without a root.
    do {
        const size_t count = std::min(partSize, text.size() - offset);
        const bool last = offset + count == text.size();
        if (!ParseXML(*result.doc, text.data() + offset, count, last)) {
            result.accepted = false;
            result.message = GetXMLError(*result.doc, &result.line);
            break;
        }
        offset += count;
    } while (offset < text.size());
    return result;
}

// The sample holds an entity reference and a two-byte letter, so some cuts fall inside them.
const std::string kPacket
    = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
      " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
      "  <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
      " dc:format='image/jpeg'>\n"
      "   <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Kyrka &amp; g\xC3\xA5rd</rdf:li>"
      "</rdf:Alt></dc:title>\n"
      "  </rdf:Description>\n"
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end='w'?>";

TEST(XmlParsing, BuildsElementsAttributesTextAndInstructions)
{
    const Parsed parsed = parseInParts("<?first data?><a x='1' y='2'/>");
    ASSERT_TRUE(parsed.accepted) << parsed.message;
    EXPECT_EQ(dump(*parsed.doc), "#document\n  <?first data?>\n  <a x=\"1\" y=\"2\">\n");

    const Parsed merged = parseInParts("<a>p&amp;q<![CDATA[r]]>&#x41;<!-- gone -->s</a>");
    ASSERT_TRUE(merged.accepted);
    EXPECT_EQ(dump(*merged.doc), "#document\n  <a>\n    \"p&qrAs\"\n") << "one text node, no comment";

    // White space between tags is kept as text nodes, here one on each side of b.
    const Parsed spaces = parseInParts("<a>\n <b/>\n</a>");
    EXPECT_EQ(dump(*spaces.doc), "#document\n  <a>\n    \"\n \"\n    <b>\n    \"\n\"\n");
}

TEST(XmlParsing, AnySplitOfTheTextGivesTheSameTree)
{
    const Parsed whole = parseInParts(kPacket);
    ASSERT_TRUE(whole.accepted) << whole.message;
    const std::string expected = dump(*whole.doc);
    EXPECT_NE(expected.find("\"Kyrka & g\xC3\xA5rd\""), std::string::npos);
    EXPECT_NE(expected.find("<?xpacket end='w'?>"), std::string::npos);

    EXPECT_EQ(dump(*parseInParts(kPacket, 1).doc), expected) << "one byte per call";
    // Both parts hold at least one byte. The first has to be accepted unfinished, and the second
    // call carries on from wherever the cut fell, be it in a tag, a reference or a letter.
    for (size_t split = 1; split < kPacket.size(); ++split) {
        Parsed parsed;
        ASSERT_TRUE(ParseXML(*parsed.doc, kPacket.data(), split, false));
        ASSERT_TRUE(ParseXML(*parsed.doc, kPacket.data() + split, kPacket.size() - split, true));
        ASSERT_EQ(dump(*parsed.doc), expected) << "split at " << split;
    }
}

// Handles ASCII and the two-byte UTF-8 letters that start with 0xC3; other bytes would each become
// a unit of their own.
std::string toUtf16(const std::string& ascii, bool bigEndian, bool bom)
{
    std::string out;
    auto put = [&](uint16_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (bom)
        put(0xFEFF);
    for (size_t i = 0; i < ascii.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ascii[i]);
        if (c == 0xC3) { // the two-byte letters of the sample
            // C3 A5 gives (3 << 6) | 0x25 = 0xE5. The ++i steps over the second byte, which would
            // otherwise be written again as a separate unit.
            put(static_cast<uint16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(ascii[++i]) & 0x3F)));
        } else {
            put(c);
        }
    }
    return out;
}

TEST(XmlParsing, Utf16AndByteOrderMarksGiveTheSameUtf8Tree)
{
    const std::string body = "<a t='\xC3\xA5r'>g\xC3\xA5rd<b>\xC3\xA9t\xC3\xA9</b></a>";
    const std::string expected = dump(*parseInParts(body).doc);
    EXPECT_NE(expected.find("g\xC3\xA5rd"), std::string::npos);

    // Without a mark, the big-endian text starts with the bytes 00 3C, and its encoding has to be
    // told from those.
    const std::string inputs[] = {
        "\xEF\xBB\xBF" + body,
        toUtf16(body, false, true), // little-endian with a mark
        toUtf16(body, true, false), // big-endian without one
        toUtf16(body, true, true),
    };
    for (const std::string& input : inputs) {
        const Parsed parsed = parseInParts(input);
        ASSERT_TRUE(parsed.accepted) << parsed.message;
        EXPECT_EQ(dump(*parsed.doc), expected);
        EXPECT_EQ(dump(*parseInParts(input, 1).doc), expected) << "fed one byte at a time";
    }
}

TEST(XmlParsing, RefusalsReportTheirLine)
{
    struct Case {
        std::string text;
        int line;
    };
    // Lines count from 1, so empty text reports 1. The unclosed elements are refused because the
    // call is flagged as the last.
    const Case cases[] = {
        {"<a/>\n\n<b/>", 3}, // a second root element
        {"<a>\n<b>\n</a>", 3}, // mismatched tags
        {"<a x='1' x='2'/>", 1}, // duplicate attribute
        {"<a>\n\x01</a>", 2}, // a character XML does not allow
        {"", 1}, // no root element
        {"<a>\n<b>", 2}, // unclosed at the end
        {"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", 1}, // not XML at all
        {"<a/>junk", 1},
        {"<a>&undefined;</a>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = parseInParts(c.text);
        EXPECT_FALSE(parsed.accepted);
        EXPECT_EQ(parsed.line, c.line);
        EXPECT_FALSE(parsed.message.empty());
    }
}

TEST(XmlParsing, DocumentTypeDeclarationsAreRefused)
{
    const std::string cases[] = {
        "<!DOCTYPE a>\n<a/>",
        "<!DOCTYPE a [<!ENTITY e \"expanded\">]>\n<a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
        "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">]>\n<a>&l2;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\">\n<a>&ext;</a>",
        "<?xml version='1.0'?>\n<!DOCTYPE a PUBLIC \"-//x//y\" \"http://example.com/x.dtd\">\n<a/>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Parsed parsed = parseInParts(text);
        EXPECT_FALSE(parsed.accepted);
        // The message is the same for each form, with or without entities or an external
        // identifier, and no root element gets built.
        EXPECT_EQ(parsed.message, "a document type declaration is not allowed");
        EXPECT_EQ(parsed.doc->getDocumentElement(), nullptr);
        EXPECT_FALSE(ParseXML(*parsed.doc, "<b/>", 4, true)) << "a refused parse stays refused";
    }
}

TEST(XmlParsing, NestingIsLimited)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // The limit is inclusive: kMaxDepth levels pass and one more is refused.
    EXPECT_TRUE(parseInParts(nested(XPParser::kMaxDepth)).accepted);
    const Parsed tooDeep = parseInParts(nested(XPParser::kMaxDepth + 1));
    EXPECT_FALSE(tooDeep.accepted);
    EXPECT_EQ(tooDeep.message, "elements are nested too deeply");

    // These 700,000 bytes go in as slices of 4096. The loop in parseInParts ends at the refused
    // slice, so the rest is not fed.
    const Parsed bomb = parseInParts(nested(100000), 4096);
    EXPECT_FALSE(bomb.accepted);
    EXPECT_EQ(bomb.message, "elements are nested too deeply");
}

TEST(XmlParsing, ParserStateRules)
{
    auto doc = createDocument();
    doc->appendChild(doc->createElement("existing"));
    EXPECT_THROW(ParseXML(*doc, "<a/>", 4, true), xmp_assert_failure)
        << "a document that already has a root is not parsed into";

    auto partial = createDocument();
    ASSERT_TRUE(ParseXML(*partial, "<a><b><c>text", 13, false));
    // No end tag was fed; after this call the tree can be read with all three elements and the
    // text.
    partial->parser().closeOpenElements();
    EXPECT_EQ(dump(*partial), "#document\n  <a>\n    <b>\n      <c>\n        \"text\"\n");

    auto truncated = createDocument();
    ASSERT_TRUE(ParseXML(*truncated, "<a><b>", 6, false));
    // The empty call adds no text, but its flag ends the document while a and b are still open.
    EXPECT_FALSE(ParseXML(*truncated, "", 0, true)) << "the last call checks completeness";
}

TEST(Utf16ToUtf8, ConvertsPairsAndRefusesLoneSurrogatesWhenStrict)
{
    struct Case {
        std::vector<uint16_t> units;
        bool lenient;
        std::string expected;
    };
    // 0xD83D and 0xDE00 join to U+1F600, which takes four bytes. In lenient mode a lone surrogate
    // such as 0xDC00 is written as three bytes.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, false, "\xF0\x9F\x98\x80"}, {{0x00E9}, false, "\xC3\xA9"},
        {{0x0041, 0x07FF, 0xFFFF}, false, "A\xDF\xBF\xEF\xBF\xBF"}, {{0xDC00}, true, "\xED\xB0\x80"},
        {{0xD800, 0x0041}, true,
            "\xED\xA0\x80"
            "A"},
        {{0x0041, 0xD800}, false, "A\xED\xA0\x80"}, // a high surrogate at the very end
    };
    for (const Case& c : cases) {
        uint8_t target[16] = {};
        const auto done = ConvertUTF16toUTF8(
            c.units.data(), c.units.data() + c.units.size(), target, target + 16, c.lenient);
        // source tells how far the input was read, and target points just past the last byte
        // written, so its distance from the buffer start is the length.
        EXPECT_EQ(done.source, c.units.data() + c.units.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(target), static_cast<size_t>(done.target - target)),
            c.expected);
    }

    const uint16_t lone[] = {0x0041, 0xDC00};
    uint8_t target[8];
    try {
        ConvertUTF16toUTF8(lone, lone + 2, target, target + 8, false);
        FAIL();
    } catch (const illegal_utf_sequence& e) {
        EXPECT_STREQ(e.what(), "Bad UTF-16 sequence.");
    }
    const uint16_t badPair[] = {0xD800, 0x0041};
    EXPECT_THROW(ConvertUTF16toUTF8(badPair, badPair + 2, target, target + 8, false), illegal_utf_sequence);

    const uint16_t text[] = {0x0041, 0x00E9};
    // The first character takes one of the two bytes; 0xE9 needs two and only one is left.
    const auto partial = ConvertUTF16toUTF8(text, text + 2, target, target + 2, false);
    EXPECT_EQ(partial.source, text + 1) << "stops before the character that does not fit";
    EXPECT_EQ(partial.target, target + 1);
    try {
        ConvertUTF16toUTF8(text, text + 2, target, target, false);
        FAIL();
    } catch (const illegal_utf_sequence& e) {
        EXPECT_STREQ(e.what(), "Empty target buffer.");
    }
    // With no input, the empty buffer does not throw.
    EXPECT_EQ(ConvertUTF16toUTF8(text, text, target, target, false).target, target) << "nothing to convert";
}

} // namespace
