// Packets written by another program (exiftool) at test time, read and looked up by path.
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

namespace {

// Both tests pass this one list, and expectTaggedValues holds the answers, so a change here needs
// one there too. The repeated dc:Subject gives one array of two items, boat then church, while
// Title and Title-fi become the x-default and fi items of one title.
const std::vector<std::string> kTagArguments = {
    "-XMP-dc:Title=Harbour",
    "-XMP-dc:Title-fi=Satama",
    "-XMP-dc:Subject=boat",
    "-XMP-dc:Subject=church",
    "-XMP-dc:Creator=Ann Smith",
    "-XMP-photoshop:City=Turku",
    "-XMP-iptcCore:CreatorCity=Helsinki",
    "-XMP-iptcCore:CreatorWorkEmail=a@b.fi",
    "-XMP-lr:HierarchicalSubject=places|Turku",
};

constexpr char kIptcCore[] = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";
constexpr char kLightroom[] = "http://ns.adobe.com/lightroom/1.0/";

// The placeholder goes in before the lookup, so a path that finds nothing shows up in the failure
// message as <missing> and can't be mistaken for an empty value.
std::string value(const XmpMetadata& metadata, const std::string& ns, const std::string& path)
{
    std::string text = "<missing>";
    uint32_t form = 0;
    metadata.get(ns, path, text, form);
    return text;
}

void expectTaggedValues(const std::string& packet)
{
    XmpMetadata metadata;
    // The whole packet goes in as one part, and the final true marks it as the last.
    metadata.parse(packet.data(), packet.size(), true);
    using namespace XmpKit;
    EXPECT_EQ(value(metadata, Ns::DC, "title/*[@xml:lang='x-default']"), "Harbour");
    EXPECT_EQ(value(metadata, Ns::DC, "title/*[@xml:lang='fi']"), "Satama");
    EXPECT_EQ(metadata.count(Ns::DC, "subject/*"), 2);
    std::string keywords;
    // Joining with a tab checks the order of the keywords as well as their presence, which the
    // count above does not.
    XmpUtility::JoinArrayItems(metadata, Ns::DC, "subject", "\t", keywords);
    EXPECT_EQ(keywords, "boat\tchurch");
    EXPECT_EQ(value(metadata, Ns::DC, "creator/*[1]"), "Ann Smith");
    EXPECT_EQ(value(metadata, Ns::Photoshop, "City"), "Turku");
    // The flat tag CreatorCity ends up as the field CiAdrCity of a structure. The next lookup
    // reaches the same structure with a prefix on its first step, so both spellings of a path are
    // covered.
    EXPECT_EQ(value(metadata, kIptcCore, "CreatorContactInfo/CiAdrCity"), "Helsinki");
    EXPECT_EQ(value(metadata, kIptcCore, "Iptc4xmpCore:CreatorContactInfo/CiEmailWork"), "a@b.fi");
    EXPECT_EQ(metadata.getForm(kIptcCore, "CreatorContactInfo"), XmpPropertyForm::Structure);
    EXPECT_EQ(value(metadata, kLightroom, "hierarchicalSubject/*[1]"), "places|Turku");
}

// A fatal ASSERT can't be used in a function that returns a value, so a failed command is recorded
// with its error text and the test goes on with whatever output there was.
std::string runChecked(const std::vector<std::string>& argv)
{
    const testsupport::CommandResult result = testsupport::run(argv);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
}

TEST(RealPacketTest, PacketOfAJpegTaggedByExiftoolReads)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    const std::string jpeg = (dir / "tagged.jpg").string();
    // The tagging step below rewrites an existing picture, so a small blank one has to be made
    // first.
    runChecked({"convert", "-size", "8x8", "xc:white", jpeg});
    std::vector<std::string> tag = {"exiftool", "-q", "-overwrite_original"};
    tag.insert(tag.end(), kTagArguments.begin(), kTagArguments.end());
    tag.push_back(jpeg);
    runChecked(tag);
    expectTaggedValues(runChecked({"exiftool", "-xmp", "-b", jpeg}));
}

TEST(RealPacketTest, SidecarWrittenByExiftoolReads)
{
    REQUIRE_TOOL("exiftool");
    testsupport::TempDir dir;
    const std::string sidecar = (dir / "tagged.xmp").string();
    // No overwrite option is needed here, unlike for the JPEG: the sidecar does not exist yet and
    // exiftool creates it.
    std::vector<std::string> tag = {"exiftool", "-q"};
    tag.insert(tag.end(), kTagArguments.begin(), kTagArguments.end());
    tag.push_back(sidecar);
    runChecked(tag);
    expectTaggedValues(runChecked({"exiftool", "-xmp", "-b", sidecar}));
}

} // namespace
