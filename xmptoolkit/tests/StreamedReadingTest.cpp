// Packets are read into the trees while the XML parser goes: what a reading may not keep (a
// refused packet, a property passed over after its first value was read, the parts before the
// last) must leave no trace in the properties, the about text or the namespace table.
#include "registry/NamespaceRegistry.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

#include <string>

using namespace XmpKit;

namespace {

// The first argument goes inside the single description, the second between its end tag and that
// of rdf:RDF, where an error comes after all properties have been read. The dc prefix is declared
// on the root of the RDF, so the snippets can use it freely.
std::string packetWith(const std::string& descriptionContent, const std::string& after = {})
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF"
           " xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
           " xmlns:dc='http://purl.org/dc/elements/1.1/'><rdf:Description>"
        + descriptionContent + "</rdf:Description>" + after + "</rdf:RDF></x:xmpmeta>";
}

// Reads everything in one call with a buffer of the announced length. The frame is written even
// for an empty object, so that length is not zero, which readSerialization would refuse.
std::string written(XmpMetadata& metadata)
{
    const size_t length = metadata.serialize(XmpSerialize::Compact, 0);
    std::string text(length, '\0');
    text.resize(metadata.readSerialization(text.data(), text.size()));
    return text;
}

// The namespace gone1 is declared inside a property that is complete before each error occurs, so
// it would show up in the table if declarations were registered as they are read.
TEST(StreamedReadingTest, ARefusedPacketLeavesNoPropertyAndNoNamespace)
{
    Initialize();
    const std::string declared = "<dc:format>F</dc:format><dc:coverage xmlns:gone1='http://streamed/gone1/'>"
                                 "<rdf:Description><gone1:a>1</gone1:a></rdf:Description></dc:coverage>";
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<dc:x>";
    // The truncated case loses only the last five characters, meta> of the closing root tag. All
    // properties have been seen in full by then, and the packet must still be refused.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a mismatched tag at the end", packetWith(declared, "</rdf:Bag>")},
        {"nesting too deep after the properties", packetWith(declared + deep)},
        {"a truncated packet", packetWith(declared).substr(0, packetWith(declared).size() - 5)},
    };
    for (const auto& test : cases) {
        // In one part, split is zero and the second call gets the whole text. In two parts, the
        // error may come from either call, depending on where the middle falls, so the try block
        // covers both.
        for (const bool inParts : {false, true}) {
            // The table is copied before the object exists and compared after the failure, which
            // catches any leftover prefix and not just gone1.
            const NamespaceTable before = GetNamespaces();
            XmpMetadata metadata;
            try {
                const size_t split = inParts ? test.text.size() / 2 : 0;
                if (inParts)
                    metadata.parse(test.text.data(), split, false);
                metadata.parse(test.text.data() + split, test.text.size() - split, true);
                ADD_FAILURE() << test.name;
            } catch (const xmp_bad_xml&) { }
            EXPECT_EQ(metadata.enumerateAll(0), nullptr) << test.name;
            EXPECT_EQ(GetNamespaces(), before) << test.name;
            // A refused reading stays refused.
            EXPECT_THROW(metadata.parse("", 0, true), xmp_bad_xml) << test.name;
        }
    }
}

// This text is well-formed XML, so the error is xmp_bad_xmp and not xmp_bad_xml. It arises at the
// second early:b, a simple value after an array of the same name. The early namespace was declared
// before that point and stays registered; the late one comes after it and has no prefix.
TEST(StreamedReadingTest, AnRdfErrorKeepsOnlyTheDeclarationsReadBeforeIt)
{
    Initialize();
    const std::string text
        = packetWith("<dc:coverage rdf:parseType='Resource' xmlns:early='http://streamed/early/'>"
                     "<early:b><rdf:Bag><rdf:li>x</rdf:li></rdf:Bag></early:b>"
                     "<early:b>y</early:b></dc:coverage>"
                     "<dc:format xmlns:late='http://streamed/late/'>F</dc:format>");
    XmpMetadata metadata;
    EXPECT_THROW(metadata.parse(text.data(), text.size(), true), xmp_bad_xmp);
    EXPECT_EQ(metadata.enumerateAll(0), nullptr);
    EXPECT_EQ(PrefixOf("http://streamed/early/"), "early");
    EXPECT_EQ(PrefixOf("http://streamed/late/"), "");
}

TEST(StreamedReadingTest, PartsShowNothingUntilTheLast)
{
    const std::string text = packetWith("<dc:format>F</dc:format><dc:subject><rdf:Bag><rdf:li>a</rdf:li>"
                                        "</rdf:Bag></dc:subject>");
    // The cut falls just before dc:subject, so dc:format is complete in the first part. It still
    // can't be found, since properties appear only once the last part has been read.
    const size_t split = text.find("<dc:subject>");
    XmpMetadata metadata;
    metadata.parse(text.data(), split, false);
    std::string value;
    uint32_t form = 0;
    EXPECT_FALSE(metadata.get("http://purl.org/dc/elements/1.1/", "format", value, form));
    metadata.parse(text.data() + split, text.size() - split, true);
    EXPECT_TRUE(metadata.get("http://purl.org/dc/elements/1.1/", "subject/*[1]", value, form));
    EXPECT_EQ(value, "a");
}

// A second element inside dc:coverage makes the whole property one to pass over, without an error.
// What its first value brought along must go with it, while dc:format after it is still read.
TEST(StreamedReadingTest, APropertyWithTwoValuesLeavesNoTraceOfTheFirst)
{
    Initialize();
    // Each first value is read before the second shows that the property is no RDF.
    const struct {
        const char* name;
        std::string firstValue;
    } cases[] = {
        {"a field of another namespace",
            "<rdf:Description xmlns:inner='http://streamed/inner/'><inner:f>1</inner:f></rdf:Description>"},
        {"an about text", "<rdf:Description rdf:about='uuid:inner'><dc:f>1</dc:f></rdf:Description>"},
        {"an array met again as a simple value",
            "<rdf:Description><dc:s rdf:parseType='Resource'><dc:b><rdf:Bag><rdf:li>x</rdf:li></rdf:Bag>"
            "</dc:b><dc:b>y</dc:b></dc:s></rdf:Description>"},
        {"attributes that would be fields", "<dc:typed dc:field='1' xml:lang='fi'/>"},
    };
    for (const auto& test : cases) {
        XmpMetadata metadata;
        const std::string text = packetWith("<dc:coverage>" + test.firstValue
            + "<dc:second>2</dc:second></dc:coverage><dc:format>F</dc:format>");
        metadata.parse(text.data(), text.size(), true);
        // Starting from a text other than the expected empty one shows that getAbout really stored
        // an empty about text.
        std::string about = "unset";
        metadata.getAbout(about);
        EXPECT_EQ(about, "") << test.name;
        std::string value;
        uint32_t form = 0;
        EXPECT_FALSE(metadata.get("http://purl.org/dc/elements/1.1/", "coverage", value, form)) << test.name;
        EXPECT_TRUE(metadata.get("http://purl.org/dc/elements/1.1/", "format", value, form)) << test.name;
        const std::string packet = written(metadata);
        // The written packet is searched too, because a leftover namespace declaration would not
        // show in the lookups above.
        EXPECT_EQ(packet.find("streamed/inner"), std::string::npos) << test.name;
        EXPECT_EQ(packet.find("coverage"), std::string::npos) << test.name;
    }
    // The same first value alone is read, and its error stands.
    XmpMetadata alone;
    // The index picks the array that is met again as a simple value, so it depends on the order of
    // the table. In the loop that error vanished together with the passed-over property; without a
    // second value nothing discards it, and parse throws.
    const std::string text = packetWith("<dc:coverage>" + cases[2].firstValue + "</dc:coverage>");
    EXPECT_THROW(alone.parse(text.data(), text.size(), true), xmp_bad_xmp);
}

} // namespace
