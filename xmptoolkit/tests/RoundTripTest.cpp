// Packets read, written and read again keep every property and value; other readers
// (exiftool) read what the toolkit writes.
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Listing = std::vector<std::pair<std::string, std::string>>;

Listing listAll(const XmpMetadata& metadata)
{
    Listing listing;
    const std::unique_ptr<XmpPaths> paths = metadata.enumerateAll(0);
    std::string ns, path, value;
    while (paths && paths->hasMorePaths()) {
        paths->nextPath(ns, path);
        uint32_t form = 0;
        value = "<none>";
        metadata.get(ns, path, value, form);
        listing.emplace_back(ns + " " + path, value + "/" + std::to_string(form));
    }
    return listing;
}

std::string serialized(XmpMetadata& metadata, uint32_t format)
{
    metadata.serialize(format, 0);
    std::string text;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}

const std::string kForms = R"(<x:xmpmeta xmlns:x='adobe:ns:meta/'>
<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:iX='http://ns.adobe.com/iX/1.0/'>
 <rdf:Description rdf:about='' xml:lang='en' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/jpeg'>
  <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Title</rdf:li><rdf:li xml:lang='fi'>Otsikko</rdf:li></rdf:Alt></dc:title>
  <dc:subject>one</dc:subject><dc:subject>two &amp; three</dc:subject>
  <dc:creator><rdf:Seq rdf:_1='a' rdf:_2='b'/></dc:creator>
  <dc:source rdf:resource='urn:x'/>
  <dc:coverage rdf:parseType='Resource'><dc:spatial>S</dc:spatial><dc:temporal>T</dc:temporal></dc:coverage>
  <dc:identifier><rdf:Description><rdf:value>42</rdf:value><dc:scheme>isbn</dc:scheme></rdf:Description></dc:identifier>
  <dc:relation rdf:parseType='Resource'><rdf:value>&lt;b&gt;bold&lt;/b&gt;</rdf:value><iX:is>XML</iX:is></dc:relation>
 </rdf:Description>
 <rdf:Description xmlns:dc='http://purl.org/dc/elements/1.0/' dc:type='T'/>
 <ex:Scan xmlns:ex='urn:example:typed/' ex:Page='3'/>
 <rdf:Description xmlns:ex='urn:example:unknown/'><ex:Long>)"
    + std::string(200, 'x') + R"(</ex:Long><ex:Lines>a
b	c</ex:Lines><ex:Empty/></rdf:Description>
</rdf:RDF>
</x:xmpmeta>)";

TEST(RoundTripTest, ReaderFormsKeepTheirPropertiesAndValues)
{
    XmpMetadata first;
    first.parse(kForms.data(), kForms.size(), true);
    const Listing expected = listAll(first);
    ASSERT_GT(expected.size(), 15u);
    Listing sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
        const std::string packet = serialized(first, format);
        EXPECT_NE(packet.find("<ex:Scan rdf:about=''"), std::string::npos) << packet; // a typed node again
        XmpMetadata second;
        second.parse(packet.data(), packet.size(), true);
        // The compact layout moves short values in front of the others; the set stays.
        Listing again = listAll(second);
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, sortedExpected) << packet;
    }
}

// Packets the reader accepts whose written form was once refused or read back otherwise: a
// declared prefix that is no name for an element ("1") or that XML keeps ("xmlns"), and a
// schema's rdf:type from typed nodes, which only a typed node gives back to the schema (as an
// rdf:type property it moved to the RDF namespace, beside an array there it was refused), and a
// field named like a container ("rdf:Bag"), which the trees took for an array item, and
// properties named like RDF syntax ("rdf:about"), which are no attributes, and an rdf:resource
// on a description, which flagged the property around it as an rdf:value form without value,
// a lone Dublin Core alternative holding fields, whose default language the fields took on,
// a property whose content was passed over, which got no value until it was written empty,
// an aliased array given twice, whose second copy the alias pass added again each reading, and
// resource values with qualifier attributes, which the pretty layout wrote after rdf:resource,
// where the reader takes them for qualifiers of a value in an rdf:value element. Names of the
// RDF namespace that RDF does not define, one split at its first colon, are read as a typed node
// (an rdf:type of that namespace) and as properties, and written so they read back the same.
TEST(RoundTripTest, WrittenPacketsReadBackAsRead)
{
    const char* const fixtures[] = {
        "prefix_no_name.xmp",
        "prefix_xmlns.xmp",
        "typed_node_after_properties.xmp",
        "typed_nodes_in_order.xmp",
        "typed_node_beyond_ascii.xmp",
        "rdf_type_of_rdf_name.xmp",
        "field_named_as_container.xmp",
        "rdf_syntax_names_as_properties.xmp",
        "resource_on_node_element.xmp",
        "fields_in_lone_alternative.xmp",
        "content_passed_over.xmp",
        "array_given_twice.xmp",
        "resource_qualifiers.xmp",
        "node_names_of_rdf_namespace.xmp",
    };
    for (const char* fixture : fixtures) {
        const std::string text
            = testsupport::readText(std::filesystem::path(KAVEL_TEST_DATA_DIR) / "round_trip" / fixture);
        XmpMetadata first;
        first.parse(text.data(), text.size(), true);
        const Listing expected = listAll(first);
        ASSERT_FALSE(expected.empty()) << fixture;
        for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
            SCOPED_TRACE(std::string(fixture) + (format == XmpSerialize::Pretty ? ", pretty" : ", compact"));
            const std::string packet = serialized(first, format);
            XmpMetadata second;
            try {
                second.parse(packet.data(), packet.size(), true);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "refused (" << error.what() << "): " << packet;
                continue;
            }
            EXPECT_EQ(listAll(second), expected) << packet;
        }
    }
}

TEST(RoundTripTest, ExiftoolReadsWhatIsWritten)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("convert");
    XmpMetadata metadata;
    metadata.set(XmpKit::Ns::Photoshop, "City", "Turku");
    metadata.set(XmpKit::Ns::Photoshop, "Headline", "Harbour & quay at dawn");
    metadata.createFirstItem(XmpKit::Ns::DC, "subject", "church", XmpContainerKind::Unordered);
    metadata.insertItem(XmpKit::Ns::DC, "subject/*[last()]", "boat", false);
    metadata.createFirstQualifiedItem(XmpKit::Ns::DC, "title", "Satama", "xml:lang", "x-default", true);
    std::string packet = serialized(metadata, XmpSerialize::Compact);
    std::string header, trailer;
    XmpUtility::WrapInXPacket("", true, 1000, "\n", header, trailer, &packet);

    testsupport::TempDir dir;
    const std::string sidecar = (dir / "written.xmp").string();
    testsupport::writeText(sidecar, packet);
    const std::string jpeg = (dir / "written.jpg").string();
    ASSERT_EQ(testsupport::run({"convert", "-size", "8x8", "xc:white", jpeg}).exitCode, 0);
    ASSERT_EQ(
        testsupport::run({"exiftool", "-q", "-overwrite_original", "-tagsfromfile", sidecar, "-xmp", jpeg})
            .exitCode,
        0);
    for (const std::string& file : {sidecar, jpeg}) {
        const testsupport::CommandResult read = testsupport::run({"exiftool", "-s3", "-XMP-photoshop:City",
            "-XMP-photoshop:Headline", "-XMP-dc:Subject", "-XMP-dc:Title", file});
        ASSERT_EQ(read.exitCode, 0) << read.errors;
        EXPECT_EQ(read.output, "Turku\nHarbour & quay at dawn\nchurch, boat\nSatama\n") << file;
    }
}

} // namespace
