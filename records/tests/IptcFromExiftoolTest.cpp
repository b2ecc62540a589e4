/*
 * Makes small JPEGs with cjpeg, lets exiftool write IPTC datasets into them and checks that the
 * texts read back as UTF-8. The file's bytes pass through photoshopBlock, which joins the APP13
 * data, and then iptcOf, which finds the IPTC resource inside it. The result keeps both the block
 * and the range, and single datasets are read from there. One file declares no character set, the
 * other declares UTF-8.
 */
#include "records/IptcBlocks.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A small grey JPEG made by the JPEG encoder from a PPM picture.
void makeJpeg(const std::filesystem::path& jpeg)
{
    const std::filesystem::path ppm = jpeg.string() + ".ppm";
    std::string picture = "P6\n8 8\n255\n" + std::string(8 * 8 * 3, '\x80');
    testsupport::writeText(ppm, picture);
    const auto result = testsupport::run({"cjpeg", "-outfile", jpeg.string(), ppm.string()});
    // ASSERT_EQ leaves the function without a value, so this helper has to stay void.
    ASSERT_EQ(result.exitCode, 0) << result.errors;
}

// The data of every APP13 "Photoshop 3.0" segment before the scan, joined.
Bytes photoshopBlock(const Bytes& jpeg)
{
    // The closing zero byte belongs to the identifier. Without the explicit 14 the string would
    // end before it, at 13 characters.
    static const std::string kIdentifier("Photoshop 3.0\0", 14);
    Bytes block;
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const uint8_t marker = jpeg[pos + 1];
        // Big-endian, and it counts its own two bytes but not the marker: a length of 16 means 14
        // data bytes and the next segment 18 bytes further on.
        const size_t length = static_cast<size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (marker == 0xDA || length < 2 || pos + 2 + length > jpeg.size())
            break;
        const auto data = jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 4);
        const auto end = jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length);
        if (marker == 0xED && length - 2 >= kIdentifier.size()
            && std::equal(kIdentifier.begin(), kIdentifier.end(), data))
            block.insert(block.end(), data + static_cast<std::ptrdiff_t>(kIdentifier.size()), end);
        pos += 2 + length;
    }
    return block;
}

// The resource is kept as an offset into the block, not as a pointer, so it stays right when the
// struct is copied or assigned.
struct Iptc {
    Bytes photoshop;
    int64_t offset = -1;
    uint64_t length = 0;

    std::string text(int dataset)
    {
        std::string value;
        const int result = GetIPTCDataset(photoshop.data() + offset, length, dataset, value);
        return result == 0 ? value : "(result " + std::to_string(result) + ")";
    }
};

Iptc iptcOf(const std::filesystem::path& jpeg)
{
    Iptc iptc;
    iptc.photoshop = photoshopBlock(testsupport::readBytes(jpeg));
    iptc.length = iptc.photoshop.size();
    // The length goes in as the size of the whole block; afterwards it is used as the length of
    // the resource alone.
    iptc.offset = Find8BIMResource(iptc.photoshop.data(), PhotoshopResource::IptcNaa, &iptc.length);
    return iptc;
}

} // namespace

TEST(IptcFromExiftool, DatasetsOfARealWriterReadAsUtf8)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    testsupport::TempDir dir;

    const auto latin = dir / "latin.jpg";
    makeJpeg(latin);
    auto result = testsupport::run({"exiftool", "-q", "-overwrite_original", "-IPTC:Headline=Hamnen i Lund",
        "-IPTC:Keywords=hamn", "-IPTC:Keywords=1923", "-IPTC:DateCreated=1923:04:15",
        "-IPTC:Caption-Abstract=G\xC3\xB6teborg \xE2\x80\x93 hamnen", latin.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    Iptc iptc = iptcOf(latin);
    ASSERT_GE(iptc.offset, 0) << "the writer's IPTC resource";
    // The writer stored the caption in Windows-1252 (no 1:90).
    const Bytes raw(iptc.photoshop.begin() + iptc.offset, iptc.photoshop.begin() + iptc.offset + iptc.length);
    // In UTF-8 the second letter would be the two bytes C3 B6. Finding the single F6 shows that
    // the reader had to convert the text.
    const Bytes latinName = {'G', 0xF6, 't', 'e', 'b', 'o', 'r', 'g'};
    EXPECT_NE(std::search(raw.begin(), raw.end(), latinName.begin(), latinName.end()), raw.end());

    EXPECT_EQ(iptc.text(IptcDataset::Headline), "Hamnen i Lund");
    EXPECT_EQ(iptc.text(IptcDataset::DateCreated), "1923-04-15");
    EXPECT_EQ(iptc.text(IptcDataset::Caption), "G\xC3\xB6teborg \xE2\x80\x93 hamnen");
    std::vector<std::string> keywords;
    std::string text;
    EXPECT_EQ(GetIPTCDataset(iptc.photoshop.data() + iptc.offset, iptc.length, IptcDataset::Keywords, text,
                  [&keywords](const std::string& k) { keywords.push_back(k); }),
        0);
    EXPECT_EQ(keywords, (std::vector<std::string>{"hamn", "1923"}));

    const auto utf8 = dir / "utf8.jpg";
    makeJpeg(utf8);
    // The snowman, E2 98 83, has no place in Windows-1252, so it only survives if the declared
    // character set is followed.
    result = testsupport::run({"exiftool", "-q", "-overwrite_original", "-IPTC:CodedCharacterSet=UTF8",
        "-IPTC:Caption-Abstract=G\xC3\xB6teborg \xE2\x98\x83", utf8.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    iptc = iptcOf(utf8);
    ASSERT_GE(iptc.offset, 0);
    EXPECT_EQ(iptc.text(IptcDataset::Caption), "G\xC3\xB6teborg \xE2\x98\x83");
    // No headline was written to this file, so text() gives the failing result's number in place
    // of a value.
    EXPECT_EQ(iptc.text(IptcDataset::Headline), "(result 7)");
}
