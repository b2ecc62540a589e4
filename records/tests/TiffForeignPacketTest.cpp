// XMP packets that belong to other structures of a TIFF file (a preview's in its SubIFD, one in
// the EXIF user comment, one in a private tag) stay byte for byte through any number of saves
// of the record, even when they copy the record's own namespace and UID; exiftool finds
// nothing new to warn about.

#include "RecordTestSupport.h"
#include "TiffAppending.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

namespace fs = std::filesystem;

size_t find(const std::vector<uint8_t>& bytes, const std::string& text)
{
    // Compared as bytes: a char of a UTF-8 text may be negative.
    const auto sameByte = [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); };
    return static_cast<size_t>(
        std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), sameByte) - bytes.begin());
}

// A packet another program put there, in the record's own schema with its UID.
std::string foreignPacket(const std::string& uid)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
           "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:kv='"
        + std::string(OwnSchema::Namespace) + "' kv:UID='" + uid
        + "'><dc:source>Preview of the 1923 scan</dc:source></rdf:Description></rdf:RDF></x:xmpmeta>"
          "<?xpacket end='w'?>";
}

TiffByteOrder orderOf(const std::vector<uint8_t>& bytes)
{
    return bytes.at(0) == 'M' ? TiffByteOrder::Big : TiffByteOrder::Little;
}

void addToFile(const fs::path& file, const std::function<void(std::vector<uint8_t>&)>& change)
{
    std::vector<uint8_t> bytes = testsupport::readBytes(file);
    change(bytes);
    testsupport::writeBytes(file, bytes);
}

std::string validation(const fs::path& file)
{
    return testsupport::run({"exiftool", "-validate", "-warning", "-error", "-a", "-G1", file.string()})
        .output;
}

struct Place {
    const char* name;
    std::function<void(const fs::path&, const std::string&)> add;
};

void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.name;
}

const Place kPlaces[] = {
    {"subifd",
        [](const fs::path& file, const std::string& packet) {
            addToFile(file, [&](std::vector<uint8_t>& bytes) {
                const TiffBuilder builder(orderOf(bytes));
                const uint32_t preview = AppendTiffDirectory(bytes, builder.order(),
                    {builder.shorts(256, {4}), builder.shorts(257, {1}), TiffBuilder::bytes(700, 1, packet)});
                AddToFirstTiffDirectory(bytes, {builder.longs(330, {preview})});
            });
        }},
    {"exif_user_comment",
        [](const fs::path& file, const std::string& packet) {
            testsupport::runTool(
                {"exiftool", "-q", "-overwrite_original", "-EXIF:UserComment=" + packet, file.string()});
        }},
    {"private_tag",
        [](const fs::path& file, const std::string& packet) {
            addToFile(file, [&](std::vector<uint8_t>& bytes) {
                AddToFirstTiffDirectory(bytes, {TiffBuilder::bytes(65000, 7, packet)});
            });
        }},
};

class TiffForeignPacket : public testing::TestWithParam<Place> { };

TEST_P(TiffForeignPacket, StaysByteIdenticalThroughTenSaves)
{
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path file
        = MakeTiffFixture(dir.path(), TiffFixture{.name = GetParam().name, .exifAndGps = true});
    auto record = MakeRecord(file, FileType::Tiff);
    record->Load();
    record->m_headline = "Första";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    const std::string packet = foreignPacket(record->m_uid);
    GetParam().add(file, packet);
    const size_t place = find(testsupport::readBytes(file), packet);
    ASSERT_LT(place, fs::file_size(file));
    const std::string warnings = validation(file);

    // Records of changing lengths: saves into the blank slot and appended ones.
    for (int save = 0; save < 10; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        auto next = MakeRecord(file, FileType::Tiff);
        next->Load();
        ASSERT_FALSE(next->m_readOnly);
        next->m_headline
            = "Rad " + std::to_string(save) + std::string(static_cast<size_t>(save / 3) * 900, 'x');
        ASSERT_EQ(next->Save(), HandlerResult::Success);
        EXPECT_EQ(find(testsupport::readBytes(file), packet), place);
    }
    EXPECT_EQ(validation(file), warnings);
    auto last = MakeRecord(file, FileType::Tiff);
    last->Load();
    EXPECT_EQ(last->m_headline, "Rad 9" + std::string(2700, 'x'));
    EXPECT_EQ(find(testsupport::readBytes(file), "Första"), fs::file_size(file))
        << "the first record is blanked";
}

INSTANTIATE_TEST_SUITE_P(Places, TiffForeignPacket, testing::ValuesIn(kPlaces),
    [](const testing::TestParamInfo<Place>& test) { return std::string(test.param.name); });

} // namespace
