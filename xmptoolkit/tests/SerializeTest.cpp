/*
 * Builds small property trees, writes them as packets and checks either the exact text or what a
 * second XmpMetadata reads back from it. Most layout questions are asked twice, for the pretty and
 * the compact form, because the two place the same value differently. Writing takes two steps:
 * serialize prepares the text and returns its length, then readSerialization hands it out in
 * pieces until it returns zero. Refused edits are checked by comparing the written text before and
 * after the exception. The literal texts depend on the st prefix, which the fixture registers
 * before each test.
 */
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <functional>

using namespace XmpKit;

namespace {

constexpr char kTestNS[] = "urn:test:serialize/";

// Drains the prepared text through a fixed buffer, so a packet longer than 4095 bytes comes out in
// several pieces. The loop ends at the first count of zero.
std::string serialized(XmpMetadata& metadata, uint32_t format, uint32_t newlineFlags = 0)
{
    const size_t length = metadata.serialize(format, newlineFlags);
    std::string text;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        text.append(buffer, count);
    // Checks on each use of this helper that the length announced by serialize is what the pieces
    // add up to.
    EXPECT_EQ(text.size(), length);
    return text;
}

// Ignores the result of get and lets the placeholder speak: tests compare with <missing> to show
// that a path does not exist.
std::string value(const XmpMetadata& metadata, const std::string& ns, const std::string& path)
{
    std::string text = "<missing>";
    uint32_t form = 0;
    metadata.get(ns, path, text, form);
    return text;
}

// GoogleTest makes a new fixture object for each test, so metadata starts empty every time. The
// prefix is registered through a static call and not on that object, which is why other
// XmpMetadata objects made inside the tests can use st: in their paths as well.
class SerializeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XmpMetadata::registerNamespace(kTestNS, "st");
        // This holds for the fixture's own object; a test that makes further objects has to set
        // the feature on them itself where it matters.
        metadata.setFeature(XmpFeature::AliasProcessing, false);
    }

    XmpMetadata metadata;
};

// The exact comparisons include this frame, toolkit name and version attribute included, so a
// change to the written frame must be followed here.
const std::string kFrameStart
    = "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 2.9-9, framework 1.6'>\n"
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
      " xmlns:iX='http://ns.adobe.com/iX/1.0/'>\n";
const std::string kFrameEnd = "</rdf:RDF>\n</x:xmpmeta>\n";

// Setting Birth/Place also makes the structure Birth around it. The example thus holds a simple
// value, an array and a structure, the three shapes the layouts treat differently.
TEST_F(SerializeTest, TheWorkedExampleInBothLayouts)
{
    metadata.set(kTestNS, "Headline", "Harbour");
    metadata.createFirstItem(kTestNS, "Keywords", "church", XmpContainerKind::Unordered);
    metadata.insertItem(kTestNS, "Keywords/*[last()]", "boat", false);
    metadata.set(kTestNS, "Birth/Place", "Visby");

    EXPECT_EQ(serialized(metadata, XmpSerialize::Pretty),
        kFrameStart
            + "\n"
              " <rdf:Description rdf:about=''\n"
              "  xmlns:st='urn:test:serialize/'>\n"
              "  <st:Headline>Harbour</st:Headline>\n"
              "  <st:Keywords>\n"
              "   <rdf:Bag>\n"
              "    <rdf:li>church</rdf:li>\n"
              "    <rdf:li>boat</rdf:li>\n"
              "   </rdf:Bag>\n"
              "  </st:Keywords>\n"
              "  <st:Birth rdf:parseType='Resource'>\n"
              "   <st:Place>Visby</st:Place>\n"
              "  </st:Birth>\n"
              " </rdf:Description>\n"
              "\n"
            + kFrameEnd);
    // In the compact layout the short Headline moves into the start tag, and Birth, whose only
    // field is short, shrinks to an empty element with an attribute. The array keeps its elements,
    // since its items can't be written as attributes of the property.
    EXPECT_EQ(serialized(metadata, XmpSerialize::Compact),
        kFrameStart
            + "<rdf:Description rdf:about='' xmlns:st='urn:test:serialize/' st:Headline='Harbour'>"
              "<st:Keywords><rdf:Bag><rdf:li>church</rdf:li><rdf:li>boat</rdf:li></rdf:Bag></st:Keywords>"
              "<st:Birth st:Place='Visby'/></rdf:Description>\n"
            + kFrameEnd);
}

// The second half shows that removing the last property of a schema removes its description too:
// no empty rdf:Description and no st declaration stay behind.
TEST_F(SerializeTest, AnEmptyObjectWritesTheFrameOnly)
{
    EXPECT_EQ(serialized(metadata, XmpSerialize::Pretty), kFrameStart + "\n" + kFrameEnd);
    EXPECT_EQ(serialized(metadata, XmpSerialize::Compact), kFrameStart + kFrameEnd);
    metadata.set(kTestNS, "Gone", "x");
    metadata.remove(kTestNS, "Gone");
    EXPECT_EQ(serialized(metadata, XmpSerialize::Compact), kFrameStart + kFrameEnd);
}

// The limit lies between 48 and 49 characters: 48 times a is written as an attribute, 49 times b
// as an element. Values with a line break or a tab become elements however short they are, because
// XML parsers turn such characters into spaces inside attributes.
TEST_F(SerializeTest, ShortValuesBecomeAttributesUpToTheirLimit)
{
    metadata.set(kTestNS, "Short", std::string(48, 'a'));
    metadata.set(kTestNS, "Long", std::string(49, 'b'));
    metadata.set(kTestNS, "Lined", "a\nb");
    metadata.set(kTestNS, "Tabbed", "a\tb");
    metadata.set(kTestNS, "Marked", "<&'\">");
    metadata.createFirstItem(kTestNS, "Empty", "", XmpContainerKind::Ordered);
    metadata.remove(kTestNS, "Empty/*[1]");
    const std::string text = serialized(metadata, XmpSerialize::Compact);
    EXPECT_NE(text.find(" st:Short='" + std::string(48, 'a') + "'"), std::string::npos) << text;
    EXPECT_NE(text.find("<st:Long>" + std::string(49, 'b') + "</st:Long>"), std::string::npos) << text;
    EXPECT_NE(text.find("<st:Lined>a\nb</st:Lined>"), std::string::npos) << text;
    EXPECT_NE(text.find("<st:Tabbed>a\tb</st:Tabbed>"), std::string::npos) << text;
    // Attributes are delimited by apostrophes, so an apostrophe in the value has to be escaped or
    // it would end the attribute early.
    EXPECT_NE(text.find(" st:Marked='&lt;&amp;&apos;&quot;&gt;'"), std::string::npos) << text;
}

TEST_F(SerializeTest, SchemasComeInNamespaceOrderAndLongDeclarationsWrap)
{
    metadata.set(Ns::Photoshop, "City", "Turku");
    metadata.set(Ns::DC, "format", "image/jpeg");
    // The prefix must be registered before the next path can use it. The two fields put namespaces
    // other than dc into the dc description, which then needs several declarations, and the long
    // one fills the line.
    XmpMetadata::registerNamespace("urn:test:a-namespace-with-a-rather-long-name-to-fill-the-line/", "long");
    metadata.set(Ns::DC, "coverage/long:field", "x");
    metadata.set(Ns::DC, "coverage/st:field", "y");
    const std::string text = serialized(metadata, XmpSerialize::Compact);
    const size_t dc = text.find("xmlns:dc=");
    const size_t photoshop = text.find("xmlns:photoshop=");
    ASSERT_NE(dc, std::string::npos);
    EXPECT_LT(photoshop, dc); // "http://ns.adobe.com/..." sorts before "http://purl.org/..."
    // The search begins with the line break and one space, so it finds the st declaration only
    // where it starts a new line.
    EXPECT_NE(text.find("\n xmlns:st='urn:test:serialize/'"), std::string::npos) << text;
}

// Covers the forms a value can take besides plain text: a resource reference, a value kept beside
// a qualifier, and XML content. Each must come back with its form as well as its text.
TEST_F(SerializeTest, LanguagesAndResourcesKeepTheirForms)
{
    metadata.createFirstQualifiedItem(Ns::DC, "title", "Harbour", "xml:lang", "x-default", true);
    metadata.set(Ns::DC, "source", "urn:x", XmpValueForm::Resource);
    metadata.set(Ns::DC, "source/@xml:lang", "fi");
    metadata.set(Ns::DC, "identifier", "42", XmpValueForm::InValue);
    metadata.set(Ns::DC, "identifier/dc:scheme", "isbn");
    metadata.set(Ns::DC, "coverage", "<b>x</b>", XmpValueForm::Xml);
    const std::string text = serialized(metadata, XmpSerialize::Compact);
    EXPECT_NE(text.find("<dc:source xml:lang='fi' rdf:resource='urn:x'/>"), std::string::npos) << text;

    XmpMetadata back;
    back.parse(text.data(), text.size(), true);
    EXPECT_EQ(value(back, Ns::DC, "title/*[@xml:lang='x-default']"), "Harbour");
    uint32_t form = 0;
    std::string source;
    EXPECT_TRUE(back.get(Ns::DC, "source", source, form));
    EXPECT_EQ(form, XmpValueForm::Resource);
    EXPECT_EQ(value(back, Ns::DC, "source/@xml:lang"), "fi");
    EXPECT_EQ(value(back, Ns::DC, "identifier"), "42");
    // The field was set as dc:scheme but is looked up without a prefix, which then takes the
    // namespace passed to the call.
    EXPECT_EQ(value(back, Ns::DC, "identifier/scheme"), "isbn");
    EXPECT_TRUE(back.get(Ns::DC, "coverage", source, form));
    EXPECT_EQ(source, "<b>x</b>");
    EXPECT_EQ(form, XmpValueForm::Xml);
}

// A resource value writes its qualifiers as attributes of its own tag, so an edit that would
// give one of them a field, an item or an array is refused and changes nothing; plain
// qualifiers are still made and read back.
TEST_F(SerializeTest, QualifiersOfAResourceValueStayPlain)
{
    const std::string lang = "xml:lang", none;
    const std::function<void(XmpMetadata&)> refused[] = {
        // The fault a client found: the title is made a resource, then an array is made below it.
        [&](XmpMetadata& m) { m.createFirstQualifiedItem(Ns::DC, "title/q", "", lang, none, true, 1); },
        [](XmpMetadata& m) { m.createFirstItem(Ns::DC, "title/q", "v", XmpContainerKind::Unordered); },
        [](XmpMetadata& m) { m.createFirstItem(Ns::DC, "title/dc:note/q", "", XmpContainerKind::Ordered); },
        [](XmpMetadata& m) { m.set(Ns::DC, "title/q/r", "v"); },
        [](XmpMetadata& m) { m.set(Ns::DC, "title/dc:note/r", "v"); },
        [](XmpMetadata& m) { m.set(Ns::DC, "title/q[@xml:lang='en']/r", "v"); },
    };
    // Each edit gets a fresh object, so one that wrongly went through can't influence the next.
    // Both alias settings are tried because the refusal must not depend on that feature.
    for (const bool aliases : {true, false}) {
        for (size_t i = 0; i < std::size(refused); ++i) {
            XmpMetadata edited;
            edited.setFeature(XmpFeature::AliasProcessing, aliases);
            edited.set(Ns::DC, "title", "urn:t", XmpValueForm::Resource);
            edited.set(Ns::DC, "title/dc:note", "n");
            const std::string before = serialized(edited, XmpSerialize::Pretty);
            EXPECT_THROW(refused[i](edited), xmp_bad_path) << aliases << " " << i;
            // An edit could throw after making part of its path; equal text before and after shows
            // that no such part is left in the packet.
            EXPECT_EQ(serialized(edited, XmpSerialize::Pretty), before) << aliases << " " << i;
        }
    }

    // What may be made below a resource value is still made, and comes back.
    metadata.set(kTestNS, "Link", "urn:t", XmpValueForm::Resource);
    metadata.set(kTestNS, "Link/st:Note", "n");
    // The predicate gives the new qualifier its language while making it, and the plain path
    // Link/Other finds it again after reading.
    metadata.set(kTestNS, "Link/Other[@xml:lang='en']", "o");
    // With InValue added, a qualifier may hold a field of its own, as Note does with Part. On a
    // value that is only a resource the same shape is refused, as title/dc:note/r is above.
    metadata.set(kTestNS, "Source", "urn:s", XmpValueForm::Resource | XmpValueForm::InValue);
    metadata.set(kTestNS, "Source/st:Note/st:Part", "p");
    for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
        const std::string text = serialized(metadata, format);
        XmpMetadata back;
        back.parse(text.data(), text.size(), true);
        EXPECT_EQ(value(back, kTestNS, "Link"), "urn:t") << text;
        EXPECT_EQ(value(back, kTestNS, "Link/Note"), "n") << text;
        EXPECT_EQ(value(back, kTestNS, "Link/Other"), "o") << text;
        EXPECT_EQ(value(back, kTestNS, "Source"), "urn:s") << text;
        EXPECT_EQ(value(back, kTestNS, "Source/Note/Part"), "p") << text;
    }
}

// A qualifier of a resource value may take a value form or a language of its own: the value
// is then written in an rdf:value element, beside which the qualifier keeps them. Attributes
// the packet has no place for are refused and change nothing.
TEST_F(SerializeTest, QualifiersOfAResourceValueKeepWhatTheyHold)
{
    // Each entry edits the qualifier Note of the resource Link; the text names the case in a
    // failure. The two language cases reach the same state by different routes, one setting the
    // attribute after the value and one using a predicate in the path.
    const struct {
        const char* what;
        std::function<void(XmpMetadata&)> edit;
    } kept[] = {
        {"xml", [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note", "<b>n</b>", XmpValueForm::Xml); }},
        {"resource", [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note", "urn:n", XmpValueForm::Resource); }},
        {"in value", [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note", "n", XmpValueForm::InValue); }},
        {"both", [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note", "urn:n", 6); }},
        {"language",
            [](XmpMetadata& m) {
                m.set(kTestNS, "Link/st:Note", "n");
                m.set(kTestNS, "Link/st:Note/@xml:lang", "fi");
            }},
        {"language predicate", [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note[@xml:lang='fi']", "n"); }},
    };
    for (const auto& [what, edit] : kept) {
        for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
            SCOPED_TRACE(std::string(what) + (format == XmpSerialize::Pretty ? ", pretty" : ", compact"));
            XmpMetadata edited;
            edited.set(kTestNS, "Link", "urn:t", XmpValueForm::Resource);
            edit(edited);
            const std::string text = serialized(edited, format);
            XmpMetadata back;
            back.parse(text.data(), text.size(), true);
            for (const char* path : {"Link", "Link/Note", "Link/Note/@xml:lang"}) {
                // The expected side is read from the edited object instead of being spelled out
                // per case. Both sides start from the same placeholders, so a path that neither
                // object has, such as a language in the xml case, compares equal, while one lost
                // on a single side does not.
                std::string wrote = "<missing>", read = "<missing>";
                uint32_t wroteForm = 9, readForm = 9;
                edited.get(kTestNS, path, wrote, wroteForm);
                back.get(kTestNS, path, read, readForm);
                EXPECT_EQ(read, wrote) << path << "\n" << text;
                EXPECT_EQ(readForm, wroteForm) << path << "\n" << text;
            }
        }
    }

    // The targets cover a resource, its qualifier, a plain value, an array item, a predicate, a
    // new qualified item and the schema itself, which the paths beginning with @ address. Even
    // xml:lang is refused on a schema.
    const std::function<void(XmpMetadata&)> refused[] = {
        [](XmpMetadata& m) { m.set(kTestNS, "Link/@st:Kind", "k"); },
        [](XmpMetadata& m) { m.set(kTestNS, "Link/st:Note/@st:Kind", "k"); },
        [](XmpMetadata& m) { m.set(kTestNS, "Plain/@st:Kind", "k"); },
        [](XmpMetadata& m) { m.set(kTestNS, "Plain/@ntree:f", "R"); },
        [](XmpMetadata& m) { m.set(kTestNS, "@xml:lang", "fi"); },
        [](XmpMetadata& m) { m.set(kTestNS, "@ns", "urn:other/"); },
        [](XmpMetadata& m) { m.set(kTestNS, "List/*[1]/@st:Kind", "k"); },
        [](XmpMetadata& m) { m.set(kTestNS, "List/*[@st:Kind='k']", "v"); },
        [](XmpMetadata& m) { m.createFirstQualifiedItem(kTestNS, "Alt", "v", "st:Kind", "k", true); },
    };
    // Link, Note, Plain and List are made first so that the edits have existing targets; the
    // refusal then comes from the attribute and not from a missing parent.
    for (size_t i = 0; i < std::size(refused); ++i) {
        XmpMetadata edited;
        edited.set(kTestNS, "Link", "urn:t", XmpValueForm::Resource);
        edited.set(kTestNS, "Link/st:Note", "n");
        edited.set(kTestNS, "Plain", "p");
        edited.createFirstItem(kTestNS, "List", "a", XmpContainerKind::Ordered);
        const std::string before = serialized(edited, XmpSerialize::Pretty);
        EXPECT_THROW(refused[i](edited), xmp_bad_path) << i;
        EXPECT_EQ(serialized(edited, XmpSerialize::Pretty), before) << i;
        // (the writer leaves such attributes out, so the text alone would not show them)
        for (const char* attribute :
            {"Link/@st:Kind", "Link/Note/@st:Kind", "Plain/@st:Kind", "@xml:lang", "List/*[1]/@st:Kind"})
            EXPECT_EQ(value(edited, kTestNS, attribute), "<missing>") << i << " " << attribute;
        EXPECT_EQ(value(edited, kTestNS, "Plain/@ntree:f"), "<missing>") << i;
        // The schema's own namespace must still be the original one, as the refused edit tried to
        // replace it with urn:other/.
        EXPECT_EQ(value(edited, kTestNS, "@ns"), kTestNS) << i;
    }
}

// An XML parser turns a literal carriage return, alone or before a line feed, into a line feed.
// These values come back unchanged only if the writer escapes it. The long value is 603
// characters, well over the attribute limit, so the same characters are also tried in element
// text.
TEST_F(SerializeTest, ValuesWithLineBreaksTabsAndControlsReadBack)
{
    const std::string values[] = {
        "a\r\nb",
        "tab\there",
        "line\nbreak",
        "\r",
        std::string(300, 'x') + "\r\n\t" + std::string(300, 'y'),
        "&amp; stays",
        "é ü 😀",
    };
    for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
        XmpMetadata source;
        // The counter names the properties V0, V1 and so on. It is set back to zero before
        // reading, so both loops must go through the values in the same order.
        int n = 0;
        for (const std::string& text : values)
            source.set(kTestNS, "V" + std::to_string(n++), text);
        // The literal is split because a hex escape takes in all hex digits that follow: b and c
        // right after the escapes would become part of them. XML 1.0 does not allow the first
        // byte, and the second can't occur in UTF-8.
        source.set(kTestNS, "Control",
            "a\x0B"
            "b\xFF"
            "c");
        const std::string packet = serialized(source, format);
        XmpMetadata back;
        back.parse(packet.data(), packet.size(), true);
        n = 0;
        for (const std::string& text : values) {
            const std::string expected = text == "&amp; stays" ? "& stays" : text; // set decodes once
            EXPECT_EQ(value(back, kTestNS, "V" + std::to_string(n++)), expected) << format;
        }
        // Each of the two bytes comes back as one U+FFFD, which is EF BF BD in UTF-8, and the
        // letters around them stay.
        EXPECT_EQ(value(back, kTestNS, "Control"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c");
    }
}

// Reading before anything was serialized yields zero and is no error, but a null buffer or a size
// of zero is refused.
TEST_F(SerializeTest, ReadOutInPieces)
{
    char buffer[4095];
    EXPECT_EQ(metadata.readSerialization(buffer, sizeof buffer), 0u);
    EXPECT_THROW(metadata.readSerialization(nullptr, 10), xmp_assert_failure);
    EXPECT_THROW(metadata.readSerialization(buffer, 0), xmp_assert_failure);

    metadata.set(kTestNS, "Big", std::string(10000, 'z'));
    const size_t length = metadata.serialize(XmpSerialize::Compact, 0);
    std::vector<size_t> counts;
    for (int i = 0; i < 5; ++i)
        counts.push_back(metadata.readSerialization(buffer, sizeof buffer));
    // The value alone has 10000 characters, so two full reads of 4095 take 8190 and the third
    // takes the rest. Further reads keep returning zero instead of starting again.
    EXPECT_EQ(counts, (std::vector<size_t>{4095, 4095, length - 8190, 0, 0}));

    // The first text has been read to its end, so it must be serialized again before it can be
    // read byte by byte.
    metadata.serialize(XmpSerialize::Compact, 0);
    size_t ones = 0;
    while (metadata.readSerialization(buffer, 1) == 1)
        ++ones;
    EXPECT_EQ(ones, length);
}

TEST_F(SerializeTest, NewlineFlagsChooseTheLineBreakAndTheFilter)
{
    metadata.set(kTestNS, "Lines", "a\r\nb");
    // With these flags the lines end in CRLF, a filter instruction stands in front, and the line
    // break inside the value is written as character references so that it can't be confused with
    // the layout's own.
    const std::string text = serialized(metadata, XmpSerialize::Compact, 3);
    // Searching backwards from position zero can match only at the very start, so this is a test
    // for a prefix.
    EXPECT_EQ(text.rfind("<?adobe-xap-filters esc=\"CRLF\"?>\r\n<x:xmpmeta", 0), 0u) << text;
    EXPECT_NE(text.find("<st:Lines>a&#xD;&#xA;b</st:Lines>"), std::string::npos) << text;
    XmpMetadata back;
    back.parse(text.data(), text.size(), true);
    EXPECT_EQ(value(back, kTestNS, "Lines"), "a\r\nb");
}

TEST_F(SerializeTest, WrappingToAnExactSize)
{
    metadata.set(kTestNS, "Headline", "Harbour");
    const std::string body = serialized(metadata, XmpSerialize::Compact);
    std::string header, trailer, packet = body;
    // The packet is wrapped in place. In this call the negative size asks for a total: body,
    // wrapper and padding together come to 2048 bytes, and the result must still be readable with
    // the padding in it.
    XmpUtility::WrapInXPacket("", true, -2048, "\n", header, trailer, &packet);
    EXPECT_EQ(packet.size(), 2048u);
    XmpMetadata back;
    back.parse(packet.data(), packet.size(), true);
    EXPECT_EQ(value(back, kTestNS, "Headline"), "Harbour");
}

} // namespace
