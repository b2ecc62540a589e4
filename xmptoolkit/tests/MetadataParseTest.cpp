/*
 * Feeds packet text to XmpMetadata::parse, whole or in pieces, with the third argument marking the
 * last piece. Results are read back through get and enumerateAll, and failing input is told apart
 * by exception type: a refused call, text with no XMP, or broken XML. An object that has read its
 * last piece takes no more, so the loops build a new one for each input.
 */
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace XmpKit;

namespace {

// Both descriptions carry the same rdf:about, so their properties describe one resource. The
// values are one format, two title languages, two keywords and one city.
const std::string kPacket = R"(<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>
<x:xmpmeta xmlns:x='adobe:ns:meta/'>
<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>
 <rdf:Description rdf:about='uuid:1' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/jpeg'>
  <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour</rdf:li><rdf:li xml:lang='fi'>Satama</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>boat</rdf:li><rdf:li>church</rdf:li></rdf:Bag></dc:subject>
 </rdf:Description>
 <rdf:Description rdf:about='uuid:1' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>
  <photoshop:City>Turku</photoshop:City>
 </rdf:Description>
</rdf:RDF>
</x:xmpmeta>
<?xpacket end='w'?>)";

using Listing = std::vector<std::pair<std::string, std::string>>;

// Every (namespace, path) pair with its value.
Listing listAll(const XmpMetadata& metadata)
{
    Listing listing;
    const std::unique_ptr<XmpPaths> paths = metadata.enumerateAll(0);
    if (!paths)
        return listing;
    std::string ns, path, value;
    while (paths->hasMorePaths()) {
        paths->nextPath(ns, path);
        uint32_t form = 0;
        // Reset on each round, so a path that get cannot answer shows this marker and not the
        // previous value.
        value = "<none>";
        metadata.get(ns, path, value, form);
        listing.emplace_back(ns + " " + path, value);
    }
    return listing;
}

// The piece that reaches the end is passed as last: 10 bytes in pieces of 4 go as 4, 4 and 2, the
// third with true. A chunk of 0 would loop forever, and empty text makes no parse call.
void parseInChunks(XmpMetadata& metadata, const std::string& text, size_t chunk)
{
    for (size_t offset = 0; offset < text.size(); offset += chunk) {
        const size_t count = std::min(chunk, text.size() - offset);
        metadata.parse(text.data() + offset, count, offset + count == text.size());
    }
}

TEST(MetadataParseTest, ANewObjectHasTheDefaultFeatures)
{
    XmpMetadata metadata;
    for (const uint32_t on : {0x1u, 0x20u, 0x10000u})
        EXPECT_TRUE(metadata.isFeature(on)) << on;
    for (const uint32_t off : {0x10u, 0x2u, 0x40u})
        EXPECT_FALSE(metadata.isFeature(off)) << off;
    // Setting 0x40 leaves it reading false, while 0x10 set the same way reads true.
    metadata.setFeature(0x40, true);
    EXPECT_FALSE(metadata.isFeature(0x40));
    metadata.setFeature(0x10, true);
    EXPECT_TRUE(metadata.isFeature(0x10));
}

TEST(MetadataParseTest, ChunkSizesGiveTheSameProperties)
{
    XmpMetadata whole;
    whole.parse(kPacket.data(), kPacket.size(), true);
    const Listing expected = listAll(whole);
    // The packet's six values, and the standard aliases of format, title and subject filled in.
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(expected[0], std::make_pair(std::string(Ns::Pdf) + " Title", std::string("Harbour")));
    EXPECT_EQ(expected[1], std::make_pair(std::string(Ns::Photoshop) + " City", std::string("Turku")));
    std::string about;
    whole.getAbout(about);
    EXPECT_EQ(about, "uuid:1");

    // The added 1 rounds up, so the packet goes in three pieces with no short fourth one. Pieces
    // of one byte then cut tags and values across calls.
    for (const size_t chunk : {kPacket.size() / 3 + 1, size_t(1)}) {
        XmpMetadata metadata;
        parseInChunks(metadata, kPacket, chunk);
        EXPECT_EQ(listAll(metadata), expected) << chunk;
    }
}

TEST(MetadataParseTest, OneObjectReadsOnePacket)
{
    XmpMetadata metadata;
    metadata.parse(kPacket.data(), kPacket.size(), true);
    EXPECT_THROW(metadata.parse(kPacket.data(), kPacket.size(), true), xmp_assert_failure);
    // Ending the packet a second time is refused too, even with no bytes.
    EXPECT_THROW(metadata.parse(nullptr, 0, true), xmp_assert_failure);
}

TEST(MetadataParseTest, TextWithoutAnElementHoldsNoXmp)
{
    for (const std::string text : {"just some words", "<?xpacket begin=''?>  ", ""}) {
        XmpMetadata metadata;
        try {
            metadata.parse(text.data(), text.size(), true);
            ADD_FAILURE() << text;
        } catch (const xmp_bad_xmp& error) {
            EXPECT_EQ(error.getDetail(), "no XMP/RDF found");
        }
    }
}

TEST(MetadataParseTest, MalformedXmlReportsItsLine)
{
    const std::string text = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n<a>\n<b></a>\n</x:xmpmeta>";
    XmpMetadata metadata;
    try {
        metadata.parse(text.data(), text.size(), true);
        FAIL();
    } catch (const xmp_bad_xml& error) {
        // The b element opened on the third line is still open when the closing a arrives; lines
        // count from 1.
        EXPECT_EQ(error.getNumber(), 3);
    }
    EXPECT_EQ(metadata.enumerateAll(0), nullptr);
}

TEST(MetadataParseTest, AnEmptyLastChunkStillChecksThePacketIsComplete)
{
    // Both descriptions are closed here, but rdf:RDF and x:xmpmeta stay open. The first call
    // cannot know that more is not coming, so the error waits for the call marked last.
    const std::string truncated = kPacket.substr(0, kPacket.find("</rdf:RDF>"));
    XmpMetadata metadata;
    metadata.parse(truncated.data(), truncated.size(), false);
    EXPECT_THROW(metadata.parse(truncated.data(), 0, true), xmp_bad_xml);
    EXPECT_EQ(metadata.enumerateAll(0), nullptr);
}

TEST(MetadataParseTest, NewlineFilterDropsTheLineBreakBytesItNames)
{
    const std::string text = "<?adobe-xap-filters esc=\"CRLF\"?>\r\n"
                             "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\r\n"
                             "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>\r\n"
                             "<dc:format>a&#xD;&#xA;b\r\nc</dc:format>\r\n</rdf:Description></rdf:RDF>";
    // The instruction is 32 bytes and its line break 2, so pieces of 34 end the first call exactly
    // before rdf:RDF. In the value, the character references survive as CR and LF while the raw
    // line break between b and c is dropped.
    for (const size_t chunk : {text.size(), size_t(1), size_t(34)}) {
        XmpMetadata metadata;
        parseInChunks(metadata, text, chunk);
        std::string value;
        uint32_t form = 0;
        ASSERT_TRUE(metadata.get(Ns::DC, "format", value, form)) << chunk;
        EXPECT_EQ(value, "a\r\nbc") << chunk;
    }
}

TEST(MetadataParseTest, InstructionsBeforeTheFirstElementPassUnfiltered)
{
    // 1,100 bytes of other instructions fill the scan: the rest parses without a filter.
    std::string text;
    // Each instruction is 11 bytes, so the loop stops after 100 of them, at exactly 1,100.
    while (text.size() < 1100)
        text += "<?other x?>";
    text += "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description"
            " xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='f'/></rdf:RDF>";
    XmpMetadata metadata;
    metadata.parse(text.data(), text.size(), true);
    std::string value;
    uint32_t form = 0;
    EXPECT_TRUE(metadata.get(Ns::DC, "format", value, form));
    EXPECT_EQ(value, "f");
}

} // namespace
