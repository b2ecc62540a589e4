// Records larger than one JPEG segment: the main packet and its extension, read from files
// another program wrote and written so that other programs read them whole.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"

#include "records/EventData.h"
#include "records/ExtendedXmp.h"
#include "records/FieldCodes.h"
#include "records/HandlerResult.h"
#include "records/JPEGFile.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include "records/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using jpegfixtures::toolValue;

// 3,208 bytes long: cut into parts of 1,000 it makes four, the last of 208. The tests take its MD5
// digest as the GUID.
const std::string kExtension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                               "rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:Matter='"
    + std::string(3000, 'm') + "'/></rdf:RDF></x:xmpmeta>";

// Cuts an extension the way a JPEG carries it: each part repeats the GUID and the full length and
// states its own offset. substr stops at the end of the text, so the last part may be shorter. The
// GUID is the caller's, right or wrong.
std::vector<ExtendedXmpPart> PartsOf(const std::string& extension, const std::string& guid, size_t size)
{
    std::vector<ExtendedXmpPart> parts;
    for (size_t at = 0; at < extension.size(); at += size)
        parts.push_back({guid, static_cast<uint32_t>(extension.size()), static_cast<uint32_t>(at),
            extension.substr(at, size)});
    return parts;
}

// A person's events, far more than one segment holds.
std::unique_ptr<ItemList> twoThousandEvents()
{
    auto events = std::make_unique<ItemList>();
    for (int i = 0; i < 2000; ++i) {
        auto event = std::make_unique<CEventData>();
        event->m_code = 1 + i % 5;
        // The parts of the date are kept in ranges that give a real day: years 1700 to 1899,
        // months 01 to 09, days 10 to 19. Event 1234 gets 1700 + 123, 1 + 1 and 1 followed by 4,
        // which is 1823-02-14.
        event->SetDate(
            std::to_string(1700 + i / 10) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10));
        event->SetCountry("Sverige");
        event->SetCity("Lund");
        event->SetParish("Domkyrkoförsamlingen");
        event->SetPlace("Gård " + std::to_string(i));
        event->SetInfo("Händelse nummer " + std::to_string(i) + " enligt husförhörslängden");
        event->SetSource("Lunds domkyrkoförsamling AI:" + std::to_string(i));
        events->push_back(std::move(event));
    }
    return events;
}

// Assembly goes by the offsets and not by the order of the parts, passes over an exact repeat and
// parts of another GUID, and gives nothing at all when a check fails.
TEST(ExtendedXmp, OnlyAWholeExtensionWithItsDigestIsPutTogether)
{
    const std::string guid = Md5Hex(kExtension);
    auto shuffled = PartsOf(kExtension, guid, 1000);
    std::swap(shuffled[0], shuffled[2]);
    shuffled.push_back(shuffled[1]); // a repeated part
    shuffled.push_back({std::string(32, 'F'), 5, 0, "other"}); // another extension's
    EXPECT_EQ(AssembleExtendedXmp(guid, shuffled), kExtension);

    // Each damage is done to the four whole parts. A byte changed in place leaves GUIDs, lengths
    // and offsets in agreement, so it takes the digest to show it. Moving the second part from
    // 1,000 to 999 makes it overlap the first and leaves byte 1,999 uncovered. Four more bytes on
    // the last part end it at 3,212, past the stated 3,208.
    const struct {
        const char* fault;
        std::function<void(std::vector<ExtendedXmpPart>&)> damage;
    } cases[] = {
        {"a part missing", [](auto& parts) { parts.erase(parts.begin() + 1); }},
        {"the last part short", [](auto& parts) { parts.back().data.pop_back(); }},
        {"one byte changed", [](auto& parts) { parts[1].data[10] ^= 1; }},
        {"full lengths disagree", [](auto& parts) { parts[2].fullLength += 1; }},
        {"parts overlap", [](auto& parts) { parts[1].offset -= 1; }},
        {"a repeated part differs",
            [](auto& parts) {
                // Same offset and length as the first part, but with X for its opening `<`, so the
                // two copies contradict each other.
                parts.push_back(parts[0]);
                parts.back().data[0] = 'X';
            }},
        {"a part past the end", [](auto& parts) { parts.back().data += "more"; }},
        {"no part carries the GUID",
            [](auto& parts) {
                for (auto& part : parts)
                    part.guid[0] = '0';
            }},
    };
    for (const auto& c : cases) {
        auto parts = PartsOf(kExtension, guid, 1000);
        c.damage(parts);
        EXPECT_EQ(AssembleExtendedXmp(guid, parts), std::nullopt) << c.fault;
    }
    // Complete parts that agree on their GUID are still refused when it is not the extension's
    // digest.
    EXPECT_EQ(AssembleExtendedXmp("short", PartsOf(kExtension, "short", 1000)), std::nullopt);
}

// The split keeps the small properties in the main body and moves the large one out. The two
// halves are tied by the GUID, the digest of the extension, which the main body names in
// xmpNote:HasExtendedXMP.
TEST(ExtendedXmp, ASplitBodyMergesBackToTheSameProperties)
{
    // The 5,000 bytes sit in an attribute of a description nested inside b:Y, so that property has
    // to move as a whole. The values in the other two descriptions are a single character each and
    // fit the limit easily.
    const std::string body = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='K' xmlns:a='a' a:X='1'/>"
                             "<rdf:Description rdf:about='K' xmlns:b='b'><b:Y><rdf:Description b:Z='"
        + std::string(5000, 'z')
        + "'/></b:Y></rdf:Description>"
          "<rdf:Description rdf:about='K' xmlns:c='c' c:W='2'/></rdf:RDF></x:xmpmeta>";
    const auto split = SplitExtendedXmp(body, 1000);
    ASSERT_TRUE(split);
    EXPECT_LE(split->mainBody.size(), 1000u);
    EXPECT_NE(split->mainBody.find("a:X='1'"), std::string::npos);
    EXPECT_NE(split->mainBody.find("c:W='2'"), std::string::npos);
    EXPECT_NE(split->mainBody.find("xmpNote:HasExtendedXMP='" + split->guid + "'"), std::string::npos);
    EXPECT_NE(split->extension.find(std::string(5000, 'z')), std::string::npos);
    EXPECT_EQ(split->extension.find("a:X"), std::string::npos);
    EXPECT_EQ(split->guid, Md5Hex(split->extension));
    const auto merged = MergeExtendedXmp(split->mainBody, split->extension);
    ASSERT_TRUE(merged);
    EXPECT_NE(merged->find(std::string(5000, 'z')), std::string::npos);

    // The opening x:xmpmeta and rdf:RDF tags alone take 101 bytes, so no choice of properties gets
    // down to 100.
    EXPECT_EQ(SplitExtendedXmp(body, 100), std::nullopt) << "even the smallest main body is too large";
    EXPECT_EQ(SplitExtendedXmp("<x:xmpmeta/>", 1000), std::nullopt);
}

// Apart from the headline no property here is large, so moving single properties cannot free
// enough. Whole descriptions of about 100 bytes, most of that the tag and the namespace
// declaration, have to go.
TEST(ExtendedXmp, WholeDescriptionsLeaveWithTheirDeclarationsWhenTheirPropertiesAreNotEnough)
{
    // Another program's many namespaces, each a description of short values only, beside the
    // record's identity and a headline.
    std::string body = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                       "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                       "<rdf:Description rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:UID='U-1' "
                       "kv:ObjectType='3' kv:Matter='Hamnen'/>\n"
                       "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                       "photoshop:City='Lund'><photoshop:Headline>"
        + std::string(600, 'h') + "</photoshop:Headline></rdf:Description>\n";
    for (int n = 0; n < 300; ++n) {
        const std::string prefix = "ns" + std::to_string(n);
        body += "<rdf:Description rdf:about='' xmlns:" + prefix + "='http://ns.example.org/archive/" + prefix
            + "/' " + prefix + ":Value='value " + std::to_string(n) + "'/>\n";
    }
    body += "</rdf:RDF></x:xmpmeta>";
    // Counts declarations of the generated prefixes; kv, photoshop, rdf and x do not begin with ns
    // and are left out. A generated description declares its prefix once, which makes this a count
    // of descriptions.
    const auto namespaces = [](const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("xmlns:ns"); at != std::string::npos; at = text.find("xmlns:ns", at + 1))
            ++count;
        return count;
    };

    for (const size_t limit : {body.size() / 2, size_t{2000}, size_t{1000}}) {
        SCOPED_TRACE(limit);
        const auto split = SplitExtendedXmp(body, limit, RecordExtensionMove);
        ASSERT_TRUE(split);
        EXPECT_LE(split->mainBody.size(), limit);
        EXPECT_EQ(split->guid, Md5Hex(split->extension));
        EXPECT_NE(
            split->mainBody.find("kv:UID='U-1' kv:ObjectType='3' kv:Matter='Hamnen'"), std::string::npos);
        // The headline stays while the main body holds it.
        const bool headlineInMain = split->mainBody.find(std::string(600, 'h')) != std::string::npos;
        // The surrounding tags, the identity's description and the headline's come to just over
        // 1,000 bytes even before the note naming the extension is added, so a limit of 1,000
        // cannot hold the headline and one of 2,000 can.
        EXPECT_EQ(headlineInMain, limit > 1000);
        // Each description is in one of the two, whole, with the declaration its value needs.
        EXPECT_EQ(namespaces(split->mainBody) + namespaces(split->extension), 300u);
        // The first, a middle and the last one. Searching both bodies joined accepts either place,
        // but the description has to be unbroken.
        for (const int n : {0, 150, 299}) {
            const std::string prefix = "ns" + std::to_string(n);
            const std::string description = "<rdf:Description rdf:about='' xmlns:" + prefix
                + "='http://ns.example.org/archive/" + prefix + "/' " + prefix + ":Value='value "
                + std::to_string(n) + "'/>";
            EXPECT_NE((split->mainBody + split->extension).find(description), std::string::npos) << prefix;
        }
        const auto merged = MergeExtendedXmp(split->mainBody, split->extension);
        ASSERT_TRUE(merged);
        EXPECT_EQ(namespaces(*merged), 300u);
        EXPECT_NE(merged->find(std::string(600, 'h')), std::string::npos);
        EXPECT_NE(merged->find("photoshop:City='Lund'"), std::string::npos);
    }
    // The surrounding tags and the identity's description take about 245 bytes, and the attribute
    // that names the 32-digit GUID nearly 60 more, which passes 300.
    EXPECT_EQ(SplitExtendedXmp(body, 300, RecordExtensionMove), std::nullopt)
        << "the identity's own description does not fit";
}

TEST(ExtendedXmp, TheRecordsOwnPropertiesAreTheLastToLeaveTheMainPacketInTheirOrderAndItsIdentityNever)
{
    const auto element = [](const std::string& name, size_t length) {
        return "<" + name + ">" + std::string(length, 'v') + "</" + name + ">";
    };
    // The large event list is nested inside kv:Bio, so the two leave together and kv:Bio is
    // followed as one property. The order in the body is not the order of leaving: xmp:Label
    // stands last here and goes first, while kv:Matter stands first and goes late.
    const std::string body
        = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
          "<rdf:Description rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:UID='U-1' "
          "kv:ObjectType='3'>"
        + element("kv:Matter", 900) + element("kv:Project", 1500) + "<kv:Bio><rdf:Description kv:NF='Anna'>"
        + element("kv:EventList", 5000) + "</rdf:Description></kv:Bio>" + element("kv:Map", 2000)
        + element("kv:Classified", 100)
        + "</rdf:Description>\n<rdf:Description rdf:about='' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
          "photoshop:City='Lund'>"
        + element("photoshop:Headline", 700)
        + "</rdf:Description>\n<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        + element("dc:description", 3000) + element("dc:subject", 800)
        + "</rdf:Description>\n<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
        + element("xmp:Label", 1000) + "</rdf:Description>\n</rdf:RDF></x:xmpmeta>";

    // Tighter and tighter limits: each property leaves in its turn, and stays out.
    std::vector<std::string> left;
    bool cityLeft = false;
    const std::vector<std::string> properties = {"<dc:description>", "<xmp:Label>", "<kv:Bio>", "<kv:Map>",
        "<kv:Project>", "<kv:Classified>", "<kv:Matter>", "<photoshop:Headline>", "<dc:subject>"};
    // Starts above the body's own size, to leave room for what the split adds, and goes down 50
    // bytes at a time. The smallest property followed, kv:Classified, takes 131 bytes with its
    // tags, so a step is smaller than any of them.
    size_t limit = body.size() + 200;
    for (; limit > 0; limit -= 50) {
        const auto split = SplitExtendedXmp(body, limit, RecordExtensionMove);
        // The first refusal ends the loop before the limit is lowered again, so `limit` keeps the
        // refused value for the check after it.
        if (!split)
            break;
        EXPECT_LE(split->mainBody.size(), limit);
        EXPECT_EQ(split->guid, Md5Hex(split->extension));
        for (const std::string& property : properties) {
            const bool inMain = split->mainBody.find(property) != std::string::npos;
            const bool inExtension = split->extension.find(property) != std::string::npos;
            EXPECT_NE(inMain, inExtension) << property << " at " << limit;
            // Only the first departure is recorded, so a property that returns to the main body at
            // a tighter limit keeps its place in the order. Several that first leave at the same
            // step are recorded in the order of `properties`.
            if (inExtension && std::find(left.begin(), left.end(), property) == left.end())
                left.push_back(property);
        }
        for (const char* kept : {"kv:UID='U-1'", "kv:ObjectType='3'"})
            EXPECT_NE(split->mainBody.find(kept), std::string::npos) << kept;
        // A short value leaves only with its whole description, after the headline beside it.
        if (split->mainBody.find("photoshop:City='Lund'") == std::string::npos) {
            // Remembered because the checks in this branch run only if some limit is tight enough;
            // without the flag the test could pass with none of them made.
            cityLeft = true;
            EXPECT_NE(split->extension.find("photoshop:City='Lund'"), std::string::npos);
            EXPECT_EQ(split->mainBody.find("<photoshop:Headline>"), std::string::npos) << limit;
        }
        // The extension declares what its properties need.
        if (split->extension.find("<kv:") != std::string::npos) {
            // The extension is an XML document of its own, so a declaration in the main body does
            // not reach the prefixes used here.
            EXPECT_NE(split->extension.find("xmlns:kv='http://ns.kavel.se/kavel/1.0/'"), std::string::npos);
        }
        const auto merged = MergeExtendedXmp(split->mainBody, split->extension);
        ASSERT_TRUE(merged);
        for (const std::string& property : properties)
            EXPECT_NE(merged->find(property), std::string::npos) << property << " at " << limit;
    }
    // Keywords, object information, matter and headline leave only when nothing else is left.
    EXPECT_EQ(left,
        (std::vector<std::string>{"<xmp:Label>", "<kv:Bio>", "<kv:Map>", "<kv:Project>", "<kv:Classified>",
            "<dc:subject>", "<dc:description>", "<kv:Matter>", "<photoshop:Headline>"}));
    EXPECT_TRUE(cityLeft);
    // With all nine properties gone, little more than the surrounding tags, the identity and the
    // note are left. A refusal at 600 or above would mean that something movable had been kept.
    EXPECT_LT(limit, 600u) << "refused only when the identity's own description does not fit";
}

// The choice is made afresh for each limit: a property sent out to make room is kept again when a
// larger one, which has to leave anyway, frees enough alone.
TEST(ExtendedXmp, AKeptPropertyLeavesOnlyWhenTheMainPacketCannotHoldIt)
{
    const auto element = [](const std::string& name, size_t length) {
        return "<" + name + ">" + std::string(length, 'v') + "</" + name + ">";
    };
    const std::string body = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                             "rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:UID='U-1'/>"
                             "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        + element("dc:subject", 800) + element("dc:description", 3000)
        + "</rdf:Description><rdf:Description rdf:about='' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
        + element("photoshop:Headline", 700) + "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // A limit of twice the body gives the size of the main packet when there is room for
    // everything, with what the split itself adds. The excesses below are counted from it.
    const auto whole = SplitExtendedXmp(body, 2 * body.size(), RecordExtensionMove);
    ASSERT_TRUE(whole);
    const size_t unsplit = whole->mainBody.size();
    // With their tags the keywords take 825 bytes and the description 3,033, together 3,858. To
    // lose 100 bytes the keywords are enough; for 1,000 they are not, but the description is, so
    // the keywords stay. Losing 3,500 takes both. The rdf:Description around them, then empty,
    // gives another 92, so 3,900 is still met without the headline (3,950), and 4,100 is not.
    const struct {
        size_t excess; // bytes the main packet must lose
        std::vector<std::string> leaving;
    } cases[] = {
        {100, {"<dc:subject>"}},
        {1000, {"<dc:description>"}}, // the keywords come back
        {3500, {"<dc:subject>", "<dc:description>"}},
        // The keywords' and description's own start tag leaves with them, before the headline.
        {3900, {"<dc:subject>", "<dc:description>"}},
        {4100, {"<dc:subject>", "<dc:description>", "<photoshop:Headline>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.excess);
        const auto split = SplitExtendedXmp(body, unsplit - c.excess, RecordExtensionMove);
        ASSERT_TRUE(split);
        EXPECT_LE(split->mainBody.size(), unsplit - c.excess);
        std::vector<std::string> left;
        for (const char* property : {"<dc:subject>", "<dc:description>", "<photoshop:Headline>"})
            if (split->extension.find(property) != std::string::npos)
                left.push_back(property);
        EXPECT_EQ(left, c.leaving);
        EXPECT_NE(split->mainBody.find("kv:UID='U-1'"), std::string::npos);
    }
}

// ExifTool plays the other program here: it writes files for the library to read and reads back
// what the library saved, so that a mistake the library made alike in reading and writing would
// still show.
class ExtendedXmpFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool fails the test instead of skipping it. FAIL is fatal, and after a fatal
        // failure in SetUp GoogleTest does not run the test body.
        if (testsupport::findTool("exiftool").empty() || testsupport::findTool("cjpeg").empty())
            FAIL() << "exiftool and cjpeg are needed; run tools/install-deps.sh";
    }
    TestSettings settings;
    testsupport::TempDir dir;
};

TEST_F(ExtendedXmpFiles, LongDescriptionsOtherProgramsSplitAreReadWholeAndTheEditIsWhatTheyShow)
{
    // A JPEG segment states its length in two bytes and holds at most 65,535 bytes, so both texts
    // need an extension, the longer one of several parts.
    for (const size_t length : {size_t{90'000}, size_t{300'000}}) {
        SCOPED_TRACE(length);
        const auto path = dir / ("long" + std::to_string(length) + ".jpg");
        jpegfixtures::makeJpeg(path);
        std::string text;
        for (size_t i = 0; text.size() < length; ++i)
            text += "Rad " + std::to_string(i) + " ur protokollet. ";
        const auto textFile = dir / "description.txt";
        testsupport::writeText(textFile, text);
        testsupport::runTool({"exiftool", "-q", "-overwrite_original",
            "-XMP-dc:Description<=" + textFile.string(), "-XMP-photoshop:City=Lund", path.string()});
        ASSERT_FALSE(jpegfixtures::walkFile(path).extendedXmpSegments.empty()) << "the tool split the packet";
        // Taken before the save, so that only warnings the library's own writing causes count
        // against it.
        const auto warningsBefore = jpegfixtures::warnings(path);

        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        EXPECT_FALSE(record->m_readOnly);
        EXPECT_EQ(record->m_objectInfo, text);
        EXPECT_EQ(record->m_city, "Lund");

        // About 5,000 bytes shorter, yet still more than 85,000 for the smaller text: the edited
        // description needs an extension again, in place of the one ExifTool wrote.
        record->m_objectInfo = "Ändrad: " + text.substr(0, length - 5000);
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        EXPECT_EQ(toolValue(path, "XMP-dc:Description"), record->m_objectInfo);
        EXPECT_EQ(toolValue(path, "XMP-photoshop:City"), "Lund");
        // With -a ExifTool shows duplicate tags too, so an old description left beside the new one
        // would add to the output.
        EXPECT_EQ(testsupport::runTool({"exiftool", "-a", "-XMP-dc:Description", "-s3", path.string()}),
            record->m_objectInfo + "\n")
            << "one description, the new one";
        for (const std::string& warning : jpegfixtures::warnings(path))
            EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;

        auto again = MakeRecord(path, FileType::Jpeg);
        again->Load();
        EXPECT_EQ(again->m_objectInfo, record->m_objectInfo);

        // Short again: the extension goes.
        again->m_objectInfo = "Kort";
        // The save has to remove the old extension segments and not merely stop naming them: the
        // layout is walked again for any that remain.
        ASSERT_EQ(again->Save(), HandlerResult::Success);
        EXPECT_TRUE(jpegfixtures::walkFile(path).extendedXmpSegments.empty());
        EXPECT_EQ(toolValue(path, "XMP-dc:Description"), "Kort");
    }
}

// Damages one saved record in each way listed and tests it twice. A record loaded after the damage
// shows what the main packet holds but refuses to be saved; one loaded before it refuses because
// the file has changed. Neither may alter a byte of the file.
TEST_F(ExtendedXmpFiles, AFileWithoutItsWholeExtensionShowsTheMainPacketAndIsNeverWrittenOver)
{
    // A record Kavel saved whose object information fills three extension parts.
    const auto path = dir / "damaged.jpg";
    jpegfixtures::makeJpeg(path);
    std::string uid;
    {
        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        record->m_headline = "Hamnen";
        record->m_matter = "Sjöfart";
        // More than two full segments of 65,535 bytes can hold (131,070), so at least three parts
        // are needed; the damages below rely on exactly three.
        record->m_objectInfo = std::string(150'000, 'd');
        record->m_pKeywords = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"kaj"});
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        uid = record->m_uid;
    }
    const JpegLayout layout = jpegfixtures::walkFile(path);
    ASSERT_EQ(layout.extendedXmpSegments.size(), 3u);
    // Each case starts from a copy of these bytes, so the positions in `layout` hold until the
    // case itself removes something.
    const auto saved = testsupport::readBytes(path);
    using Bytes = std::vector<uint8_t>;
    const auto& parts = layout.extendedXmpSegments;
    // Turns an offset within a part's data into a position in the file. The GUID's 32 digits are
    // at 0, the full length at 32 and the part's own offset at 36, both four bytes with the
    // highest first, and the text begins at 40. So 35 is the lowest byte of the full length and 39
    // that of the offset.
    const auto at = [](const JpegSegment& part, int64_t offset) {
        return static_cast<size_t>(part.dataPosition + offset);
    };
    // Removes whole segments, from the last so that earlier positions hold.
    const auto removeParts = [&](Bytes& bytes, std::vector<size_t> which) {
        // Sorting through reverse iterators puts the largest index first: {0, 1, 2} becomes {2, 1,
        // 0}.
        std::sort(which.rbegin(), which.rend());
        for (const size_t i : which)
            bytes.erase(bytes.begin() + parts[i].markerPosition(), bytes.begin() + parts[i].end());
    };
    // The GUID of every part, and with `inMain` the one the main packet names, one digit changed.
    const auto changeGuid = [&](Bytes& bytes, bool inMain) {
        const std::string guid(saved.begin() + at(parts[0], 0), saved.begin() + at(parts[0], 32));
        // The replacement differs from the digit there whatever it was, and as all the parts carry
        // the same GUID they still agree with each other.
        for (const JpegSegment& part : parts)
            bytes[at(part, 0)] = bytes[at(part, 0)] == 'A' ? 'B' : 'A';
        if (inMain) {
            // By now the parts no longer hold the old GUID, so the first match is where the main
            // packet names it. Giving that the same new digit makes name and parts agree, and it
            // is left to the digest to tell.
            const auto place = std::search(bytes.begin(), bytes.end(), guid.begin(), guid.end());
            ASSERT_NE(place, bytes.end());
            *place = bytes[at(parts[0], 0)];
        }
    };
    const struct {
        const char* fault;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"a bit flipped in the first part", [&](Bytes& b) { b[at(parts[0], 40 + 30'000)] ^= 0x04; }},
        {"a bit flipped in the second part", [&](Bytes& b) { b[at(parts[1], 40 + 10)] ^= 0x01; }},
        {"a bit flipped in the last part",
            [&](Bytes& b) { b[at(parts[2], parts[2].dataLength - 30)] ^= 0x80; }},
        {"a bit flipped in a part's offset", [&](Bytes& b) { b[at(parts[1], 39)] ^= 0x01; }},
        {"a bit flipped in a part's full length", [&](Bytes& b) { b[at(parts[2], 35)] ^= 0x01; }},
        {"a part missing", [&](Bytes& b) { removeParts(b, {1}); }},
        {"every part missing",
            [&](Bytes& b) {
                removeParts(b, {0, 1, 2});
            }},
        {"a wrong GUID in every part", [&](Bytes& b) { changeGuid(b, false); }},
        {"a wrong MD5 (the GUID named and carried, not the digest)", [&](Bytes& b) { changeGuid(b, true); }},
        {"a part cut short",
            [&](Bytes& b) {
                // The length field goes down by the same 100 bytes that are cut, so the next
                // segment's marker is still found where the length says. The JPEG stays well
                // formed, and it is the extension that lacks part of its text.
                const size_t lengthField = static_cast<size_t>(parts[1].lengthPosition);
                const uint16_t length
                    = static_cast<uint16_t>((b[lengthField] << 8 | b[lengthField + 1]) - 100);
                b[lengthField] = static_cast<uint8_t>(length >> 8);
                b[lengthField + 1] = static_cast<uint8_t>(length);
                b.erase(b.begin() + parts[1].end() - 100, b.begin() + parts[1].end());
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto bytes = saved;
        c.damage(bytes);
        testsupport::writeBytes(path, bytes);

        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        // The object information checked below is empty because it could not be read, not because
        // the record has none. A record that could be saved in this state would write that loss
        // into the file.
        EXPECT_TRUE(record->m_readOnly);
        EXPECT_TRUE(record->IsExtensionMissing());
        // What the main packet holds is shown.
        EXPECT_EQ(record->m_headline, "Hamnen");
        EXPECT_EQ(record->m_matter, "Sjöfart");
        EXPECT_EQ(record->m_uid, uid);
        ASSERT_TRUE(record->m_pKeywords);
        EXPECT_EQ(*record->m_pKeywords, std::vector<std::string>{"kaj"});
        EXPECT_EQ(record->m_objectInfo, "");

        EXPECT_EQ(record->SetField(FieldCode::Headline, "Annat"), HandlerResult::ReadOnly);
        // Set past SetField, so that Save itself is shown to refuse and not just the setter.
        record->m_headline = "Annat";
        EXPECT_EQ(record->Save(), HandlerResult::BadFile);
        EXPECT_EQ(testsupport::readBytes(path), bytes);

        // A record read whole before the damage came is not saved over it either: the file
        // is no longer the one it read.
        testsupport::writeBytes(path, saved);
        // Loaded from the whole file and therefore writable. The damage comes afterwards, and Save
        // has to notice that the file is no longer what was read.
        auto whole = MakeRecord(path, FileType::Jpeg);
        whole->Load();
        ASSERT_FALSE(whole->m_readOnly);
        EXPECT_FALSE(whole->IsExtensionMissing());
        testsupport::writeBytes(path, bytes);
        whole->m_headline = "Annat";
        EXPECT_EQ(whole->Save(), HandlerResult::FileChanged);
        EXPECT_EQ(testsupport::readBytes(path), bytes);
    }
}

// The same rule holds for a file the library has not saved before: the city in the main packet is
// shown, the description is empty, and the file keeps its bytes.
TEST_F(ExtendedXmpFiles, AnotherProgramsExtensionThatCannotBeReadWholeLeavesTheRecordReadOnly)
{
    const auto path = dir / "other.jpg";
    jpegfixtures::makeJpeg(path);
    const auto textFile = dir / "description.txt";
    testsupport::writeText(textFile, std::string(90'000, 'd'));
    testsupport::runTool({"exiftool", "-q", "-overwrite_original",
        "-XMP-dc:Description<=" + textFile.string(), "-XMP-photoshop:City=Lund", path.string()});
    const JpegLayout layout = jpegfixtures::walkFile(path);
    ASSERT_FALSE(layout.extendedXmpSegments.empty());
    auto bytes = testsupport::readBytes(path);
    // Offset 100 is past the 40 bytes of GUID, full length and offset, so a byte of the text
    // changes while the part still looks complete; the digest is what no longer fits.
    bytes[static_cast<size_t>(layout.extendedXmpSegments.back().dataPosition + 100)] ^= 0x01;
    testsupport::writeBytes(path, bytes);

    auto record = MakeRecord(path, FileType::Jpeg);
    record->Load();
    EXPECT_TRUE(record->m_readOnly);
    EXPECT_EQ(record->m_city, "Lund");
    EXPECT_EQ(record->m_objectInfo, "");
    EXPECT_EQ(record->Save(), HandlerResult::BadFile);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

TEST_F(ExtendedXmpFiles, ARecordOfTwoThousandEventsSavesAndReadsBack)
{
    const auto path = dir / "person.jpg";
    jpegfixtures::makeJpeg(path);
    const auto warningsBefore = jpegfixtures::warnings(path);
    auto record = MakeRecord(path, FileType::Jpeg);
    record->Load();
    record->m_headline = "Släkten Berg";
    record->m_pBio->m_pEvents = twoThousandEvents();
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_GT(std::filesystem::file_size(path), 300'000u);
    EXPECT_FALSE(jpegfixtures::walkFile(path).extendedXmpSegments.empty());

    auto again = MakeRecord(path, FileType::Jpeg);
    again->Load();
    EXPECT_FALSE(again->m_readOnly);
    EXPECT_EQ(again->m_headline, "Släkten Berg");
    ASSERT_TRUE(again->m_pBio->m_pEvents);
    ASSERT_EQ(again->m_pBio->m_pEvents->size(), 2000u);
    // The first, a middle and the last event. Place and source carry the event's number, so one
    // that was lost or moved shows.
    for (size_t i : {size_t{0}, size_t{999}, size_t{1999}}) {
        const auto& event = static_cast<const CEventData&>(*(*again->m_pBio->m_pEvents)[i]);
        EXPECT_EQ(event.GetPlace(), "Gård " + std::to_string(i));
        EXPECT_EQ(event.GetSource(), "Lunds domkyrkoförsamling AI:" + std::to_string(i));
    }

    // The other program reads every event too.
    // The other program reads every event too (told, with -m, to read lists of more than its
    // default 1,000 items).
    const std::string places
        = testsupport::runTool({"exiftool", "-m", "-XMP:all", "-a", "-b", "-X", path.string()});
    // With -X the output is XML, so the `<` right after the number makes each search match a value
    // to its end.
    EXPECT_NE(places.find("Gård 0<"), std::string::npos);
    EXPECT_NE(places.find("Gård 1999<"), std::string::npos);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Släkten Berg");
    // Its validation only mentions that limit of its own.
    for (const std::string& warning : jpegfixtures::warnings(path))
        EXPECT_TRUE(warningsBefore.count(warning) || warning.find("Extracted only 1000") != std::string::npos
            || warning.find("Validate") == 0)
            << "new warning: " << warning;
}

TEST_F(ExtendedXmpFiles, KeywordsAndTextsLargerThanASegmentAreSavedAndReadBackWhole)
{
    const auto longText = [](const std::string& line, size_t length) {
        // Ending in a full stop: the other program shows a text without its trailing blanks.
        std::string text;
        // The first sentence gets no blank in front, and each has its number: "Rubrik 0. Rubrik
        // 1." and so on, until the text is at least `length` bytes. The numbers make a gap or a
        // repeated stretch visible.
        for (size_t i = 0; text.size() < length; ++i)
            text += (text.empty() ? "" : " ") + line + " " + std::to_string(i) + ".";
        return text;
    };
    // 3,000 keywords come to about 77,000 bytes before any markup, more than a segment holds. In
    // the last case the headline and the object information are each too long for the main packet,
    // so at least two of the properties it keeps longest have to leave together.
    const struct {
        const char* what;
        size_t keywords; // written by the other program
        std::string headline;
        std::string objectInfo;
    } cases[] = {
        {"3,000 keywords", 3000, "Hamnen i Lund", ""},
        {"5,000 keywords", 5000, "Hamnen i Lund", "Kort beskrivning"},
        {"a headline pasted from a long document", 0, longText("Rubrik ur protokollet", 100'000), ""},
        {"a headline and object information, each longer than a segment", 1000, longText("Rubrik", 70'000),
            longText("Beskrivning ur protokollet", 120'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "large.jpg";
        jpegfixtures::makeJpeg(path);
        std::vector<std::string> keywords;
        // No keyword contains a comma or ##, the separators used to write and to list them, so
        // none can be split or run together by mistake.
        for (size_t i = 0; i < c.keywords; ++i)
            keywords.push_back("Nyckelord " + std::to_string(i) + " från Åhus");
        if (!keywords.empty()) {
            std::string list;
            for (const std::string& keyword : keywords)
                list += (list.empty() ? "" : ",") + keyword;
            const auto listFile = dir / "keywords.txt";
            testsupport::writeText(listFile, list);
            testsupport::runTool({"exiftool", "-q", "-overwrite_original", "-sep", ",",
                "-XMP-dc:Subject<=" + listFile.string(), path.string()});
        }

        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        ASSERT_FALSE(record->m_readOnly);
        // A null list is taken as an empty one, so the case without keywords passes either way.
        ASSERT_EQ(record->m_pKeywords ? *record->m_pKeywords : std::vector<std::string>{}, keywords);
        ASSERT_EQ(record->SetField(FieldCode::Headline, c.headline), HandlerResult::Success);
        ASSERT_EQ(record->SetField(FieldCode::ObjectInfo, c.objectInfo), HandlerResult::Success);
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        EXPECT_FALSE(jpegfixtures::walkFile(path).extendedXmpSegments.empty());

        // The other program reads every keyword (told, with -m, to read more than its default
        // 1,000 items) and the texts.
        std::string listed;
        for (const std::string& keyword : keywords)
            listed += (listed.empty() ? "" : "##") + keyword;
        EXPECT_EQ(
            testsupport::runTool({"exiftool", "-m", "-s3", "-sep", "##", "-XMP-dc:Subject", path.string()}),
            listed.empty() ? "" : listed + "\n");
        EXPECT_EQ(testsupport::runTool({"exiftool", "-m", "-s3", "-XMP-photoshop:Headline", path.string()}),
            c.headline + "\n");
        if (!c.objectInfo.empty()) {
            EXPECT_EQ(toolValue(path, "XMP-dc:Description"), c.objectInfo);
        }

        auto again = MakeRecord(path, FileType::Jpeg);
        again->Load();
        EXPECT_FALSE(again->m_readOnly);
        EXPECT_EQ(again->m_uid, record->m_uid);
        EXPECT_EQ(again->m_headline, c.headline);
        EXPECT_EQ(again->m_objectInfo, c.objectInfo);
        EXPECT_EQ(again->m_pKeywords ? *again->m_pKeywords : std::vector<std::string>{}, keywords);
    }
}

// No value here is long, but 800 namespace declarations with their values are too much for one
// segment, so the split has to move whole descriptions and keep each prefix with its declaration.
TEST_F(ExtendedXmpFiles, ARecordOfManyNamespacesSavesAndEveryNamespaceReadsBack)
{
    // Another program's record with a namespace of its own for each of 800 archive series: the
    // tool learns them from a configuration file.
    constexpr int kNamespaces = 800;
    const auto prefix = [](int n) { return "series" + std::to_string(n); };
    const auto value = [](int n) { return "Serie " + std::to_string(n) + " ur arkivet"; };
    std::string tables = "%Image::ExifTool::UserDefined = ('Image::ExifTool::XMP::Main' => {\n";
    std::string definitions;
    const auto config = dir / "namespaces.config";
    // ExifTool requires -config to be the first option on its command line, here and in the call
    // that reads the file back.
    std::vector<std::string> assignments
        = {"exiftool", "-config", config.string(), "-q", "-overwrite_original"};
    for (int n = 0; n < kNamespaces; ++n) {
        // Three things are needed for a series: an entry in the main XMP table that leads to a
        // table of its own, that table with the namespace and the tag, and an assignment. For n =
        // 7 the assignment is "-XMP-series7:Series7=Serie 7 ur arkivet".
        tables += prefix(n)
            + " => { SubDirectory => { TagTable => 'Image::ExifTool::UserDefined::" + prefix(n) + "' } },\n";
        definitions += "%Image::ExifTool::UserDefined::" + prefix(n)
            + " = (GROUPS => { 0 => 'XMP', 1 => 'XMP-" + prefix(n) + "', 2 => 'Other' }, NAMESPACE => { '"
            + prefix(n) + "' => 'http://ns.example.org/archive/series/" + std::to_string(n)
            + "/' }, WRITABLE => 'string', " + "Series" + std::to_string(n) + " => { });\n";
        assignments.push_back("-XMP-" + prefix(n) + ":Series" + std::to_string(n) + "=" + value(n));
    }
    // The file is Perl: the main table is closed before the others follow, and the last line is a
    // true value, as Perl expects of a file it loads.
    testsupport::writeText(config, tables + "});\n" + definitions + "1;\n");
    const auto path = dir / "series.jpg";
    jpegfixtures::makeJpeg(path);
    assignments.push_back(path.string());
    testsupport::runTool(assignments);

    auto record = MakeRecord(path, FileType::Jpeg);
    record->Load();
    ASSERT_FALSE(record->m_readOnly);
    record->m_headline = "Arkivets serier";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_FALSE(jpegfixtures::walkFile(path).extendedXmpSegments.empty());

    // With -S ExifTool prints a line of tag name and value for each tag; the newlines in the
    // search below make it match whole lines, so a value cut short or run on would be missed.
    const std::string listed = testsupport::runTool(
        {"exiftool", "-config", config.string(), "-m", "-S", "-XMP:all", path.string()});
    for (int n = 0; n < kNamespaces; ++n)
        EXPECT_NE(listed.find("\nSeries" + std::to_string(n) + ": " + value(n) + "\n"), std::string::npos)
            << prefix(n);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Arkivets serier");
    EXPECT_EQ(toolValue(path, "XMP-kv:UID"), record->m_uid);

    auto again = MakeRecord(path, FileType::Jpeg);
    again->Load();
    EXPECT_FALSE(again->m_readOnly);
    EXPECT_EQ(again->m_headline, "Arkivets serier");
    EXPECT_EQ(again->m_uid, record->m_uid);
}

TEST_F(ExtendedXmpFiles, ARecordBeyondWhatAnyJpegHoldsIsRefusedAsTooLargeAndTheFileStays)
{
    const auto path = dir / "huge.jpg";
    jpegfixtures::makeJpeg(path);
    auto record = MakeRecord(path, FileType::Jpeg);
    record->Load();
    record->m_headline = "Hamnen";
    const auto before = testsupport::readBytes(path);
    // A single value already one byte above the limit, so no division between main packet and
    // extension can make room for it. The file has to be unchanged after the refusal.
    record->m_objectInfo = std::string(ExtendedXmp::MaxLength + 1, 'd');
    EXPECT_EQ(record->Save(), HandlerResult::TooLarge);
    EXPECT_EQ(testsupport::readBytes(path), before);
}

TEST_F(ExtendedXmpFiles, TheMainPacketAloneStillHoldsWhatIdentifiesTheRecord)
{
    // Other programs' large properties, and the record's own large texts, must not push the
    // identifying fields out either.
    const auto path = dir / "person.jpg";
    jpegfixtures::makeJpeg(path);
    const auto textFile = dir / "comment.txt";
    testsupport::writeText(textFile, std::string(40'000, 'c'));
    testsupport::runTool(
        {"exiftool", "-q", "-overwrite_original", "-XMP-xmp:Label<=" + textFile.string(), path.string()});
    auto record = MakeRecord(path, FileType::Jpeg);
    record->Load();
    record->m_headline = "Släkten Berg";
    record->m_matter = "Bouppteckningar";
    // The label's 40,000 bytes and these 20,000 leave under 6,000 of a segment's 65,535 before the
    // events are counted, so the split has to choose what stays in the main packet.
    record->m_project = std::string(20'000, 'p');
    record->m_pKeywords
        = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"gård", "socken"});
    record->m_pBio->m_pEvents = twoThousandEvents();
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    // A program that keeps the standard segment alone.
    const JpegLayout layout = jpegfixtures::walkFile(path);
    ASSERT_FALSE(layout.extendedXmpSegments.empty());
    auto bytes = testsupport::readBytes(path);
    // Backwards, since erasing a part moves everything behind it but nothing before it.
    for (auto part = layout.extendedXmpSegments.rbegin(); part != layout.extendedXmpSegments.rend(); ++part)
        bytes.erase(bytes.begin() + part->markerPosition(), bytes.begin() + part->end());
    testsupport::writeBytes(path, bytes);

    auto alone = MakeRecord(path, FileType::Jpeg);
    alone->Load();
    // The main packet still names an extension that is gone, so the record loads read-only, with
    // the fields the packet holds.
    EXPECT_TRUE(alone->m_readOnly);
    EXPECT_EQ(alone->m_uid, record->m_uid);
    EXPECT_EQ(alone->m_objectType, record->m_objectType);
    EXPECT_EQ(alone->m_headline, "Släkten Berg");
    EXPECT_EQ(alone->m_matter, "Bouppteckningar");
    ASSERT_TRUE(alone->m_pKeywords);
    EXPECT_EQ(*alone->m_pKeywords, *record->m_pKeywords);
    EXPECT_EQ(toolValue(path, "XMP-kv:UID"), record->m_uid);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Släkten Berg");
    EXPECT_EQ(toolValue(path, "XMP-kv:Matter"), "Bouppteckningar");
    EXPECT_EQ(toolValue(path, "XMP-dc:Subject"), "gård, socken");
}

} // namespace
