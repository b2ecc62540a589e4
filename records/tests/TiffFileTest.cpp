/*
 * Checks what TIFFFile answers for good, damaged, foreign, locked and missing files. TiffBuilder,
 * hand-written byte lists or libtiff's command line tools supply the data, which goes into a
 * temporary directory owned by the fixture; a TIFFFile then opens it by path and is asked for
 * sizes, IPTC text, entries or a dump. The state that Open leaves behind decides the later
 * answers, so some tests also call the object after a failed Open or after Close. Where a write
 * must be refused, the bytes on disk are compared with those put there.
 */
#include "MemoryFile.h"
#include "TiffBuilder.h"

#include "records/HandlerResult.h"
#include "records/IptcBlocks.h"
#include "records/TiffFile.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one IPTC dataset: the marker 0x1C, record 2, dataset 105 (0x69), then a two-byte length
// with the high byte first. That high byte is fixed at 0, so the text may have at most 255 bytes.
// "Long" gives 5 + 4 = 9 bytes.
Bytes iptcHeadline(const std::string& text)
{
    Bytes block{0x1C, 0x02, 0x69, 0x00, static_cast<uint8_t>(text.size())};
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

// Builds one Photoshop image resource. Its numbers are written high byte first whatever the byte
// order of the TIFF file around it: id 1028 is 0x0404 and becomes 4, 4. The two zeros after the id
// are an empty name with its pad byte.
Bytes photoshopResources(uint16_t id, const Bytes& data)
{
    Bytes block{'8', 'B', 'I', 'M', static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0};
    const auto size = static_cast<uint32_t>(data.size());
    block.insert(block.end(),
        {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
            static_cast<uint8_t>(size)});
    block.insert(block.end(), data.begin(), data.end());
    // Resources start at even offsets, and the size field leaves the pad byte out. The header
    // takes 12 bytes, so 23 bytes of data give 12 + 23 + 1 = 36 with a size field of 23.
    if (block.size() & 1)
        block.push_back(0);
    return block;
}

// The count is the number of bytes, which holds only for types of one byte an item, such as 1
// (BYTE) and 7 (UNDEFINED). Data typed LONG needs a TiffField with its own count.
TiffField field(uint16_t tag, uint16_t type, const Bytes& data)
{
    return TiffField{tag, type, static_cast<uint32_t>(data.size()), data};
}

class TiffFileTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const Bytes& bytes)
    {
        const auto path = dir / name;
        testsupport::writeBytes(path, bytes);
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(TiffFileTest, OpenAnswersForEveryKindOfFile)
{
    TiffBuilder good(TiffByteOrder::Big);
    good.addPage({});
    Bytes circular = good.build();
    const uint32_t first = good.directoryOffsets()[0];
    // The pointer to the next directory follows the two-byte entry count and the page's six
    // entries of 12 bytes, at first + 74. Writing first there makes the directory its own
    // successor.
    ByteOrder::Write32(circular.data() + first + 2 + 12 * 6, first, TiffByteOrder::Big);
    Bytes hugeCount = good.build();
    // The last of the six entries starts at first + 62; its count comes after the two-byte tag and
    // the two-byte type, at first + 66.
    ByteOrder::Write32(hugeCount.data() + first + 2 + 12 * 5 + 4, 0xFFFFFFFF, TiffByteOrder::Big);

    const struct {
        const char* name;
        Bytes bytes;
        HandlerResult result;
    } cases[] = {
        {"good.tif", good.build(), HandlerResult::Success},
        {"jpeg.tif", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1},
            HandlerResult::NotSupported},
        {"big.tif", {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}, HandlerResult::NotSupported},
        {"empty.tif", {}, HandlerResult::NotSupported},
        {"circular.tif", circular, HandlerResult::BadFile},
        {"huge_count.tif", hugeCount, HandlerResult::BadFile},
    };
    for (const auto& c : cases) {
        const auto path = write(c.name, c.bytes);
        TIFFFile file;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(file.Open(path.string(), 0), c.result) << c.name;
        // A guard against a walk without end, loose enough for a starved machine under the sanitizers.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
        // A file that was found but refused still occupies the object, so a second Open answers
        // AlreadyOpen even after NotSupported or BadFile.
        EXPECT_EQ(file.Open(path.string(), 0), HandlerResult::AlreadyOpen) << c.name;
        // Whatever went wrong, the file is never written.
        EXPECT_EQ(
            file.WriteXmpData(), c.result == HandlerResult::Success ? HandlerResult::NotSupported : c.result)
            << c.name;
        EXPECT_EQ(testsupport::readBytes(path), c.bytes) << c.name;
    }
    TIFFFile missing;
    // Unlike the refused files above, a file that cannot be opened leaves the object closed, and
    // the later calls answer NotOpen.
    EXPECT_EQ(missing.Open((dir / "missing.tif").string(), 0), HandlerResult::CannotOpen);
    EXPECT_EQ(missing.ReadXmpData(), HandlerResult::NotOpen);
    EXPECT_EQ(missing.WriteXmpData(), HandlerResult::NotOpen);
}

TEST_F(TiffFileTest, ImageSizeFromShortOrLongEntriesInEitherByteOrder)
{
    for (const auto order : {TiffByteOrder::Little, TiffByteOrder::Big}) {
        TiffBuilder builder(order);
        // 70000 is above 65535 and needs a LONG. The SHORT width fills only the first two bytes of
        // the four-byte value field, so in a big-endian file a reader that ignored the type would
        // get 1024 * 65536 = 67108864.
        builder.addRawPage({builder.shorts(256, {1024}), builder.longs(257, {70000})});
        const auto path = write("size.tif", builder.build());
        TIFFFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        int32_t width = 0, height = 0;
        EXPECT_EQ(file.GetImageSize(width, height), HandlerResult::Success);
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 70000);
    }
    TiffBuilder noSize(TiffByteOrder::Little);
    noSize.addRawPage({noSize.text(305, "no size at all")});
    const auto path = write("nosize.tif", noSize.build());
    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    // Starting from 0 shows that the -1 for a missing size is set by GetImageSize and not left
    // over.
    int32_t width = 0, height = 0;
    file.GetImageSize(width, height);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

TEST_F(TiffFileTest, WidthOfAWidePictureMadeByLibtiff)
{
    REQUIRE_TOOL("ppm2tiff");
    REQUIRE_TOOL("tiffcp");
    const auto ppm = dir / "wide.ppm";
    // One row of 70000 RGB pixels, three bytes each: a width that no SHORT can hold, in a file of
    // only some 210 kB.
    testsupport::writeText(ppm, "P6\n70000 1\n255\n" + std::string(70000 * 3, '\x40'));
    ASSERT_EQ(testsupport::run({"ppm2tiff", ppm.string(), (dir / "wide.tif").string()}).exitCode, 0);
    ASSERT_EQ(testsupport::run({"tiffcp", "-B", (dir / "wide.tif").string(), (dir / "wide_mm.tif").string()})
                  .exitCode,
        0);
    for (const char* name : {"wide.tif", "wide_mm.tif"}) {
        TIFFFile file;
        ASSERT_EQ(file.Open((dir / name).string(), 0), HandlerResult::Success) << name;
        int32_t width = 0, height = 0;
        file.GetImageSize(width, height);
        EXPECT_EQ(width, 70000) << name;
        EXPECT_EQ(height, 1) << name;
    }
}

TEST_F(TiffFileTest, ReadOnlyFileStaysByteIdentical)
{
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({});
    const Bytes bytes = builder.build();
    const auto path = write("locked.tif", bytes);
    // The default option of permissions() replaces the whole mode, so nobody keeps a write bit.
    // This has to come after write(), which creates the file.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(file.SetText("Headline", "H"), HandlerResult::ReadOnly);
    EXPECT_EQ(file.WriteXmpData(), HandlerResult::ReadOnly);
    // No ReadXmpData call has gone before, and here the answer is NotFound, where WriteXmpData
    // reports ReadOnly.
    EXPECT_EQ(file.WriteIfLoaded(), HandlerResult::NotFound);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

TEST_F(TiffFileTest, IptcFromItsOwnTagOrElseFromThePhotoshopResources)
{
    // The IPTC resource after another one, as Photoshop writes them.
    Bytes resources = photoshopResources(1005, {0, 1, 2, 3});
    const Bytes iptcResource = photoshopResources(1028, iptcHeadline("From the resources"));
    // The first resource takes 12 + 4 = 16 bytes, so the IPTC one is found only by a reader that
    // steps over it by its size.
    resources.insert(resources.end(), iptcResource.begin(), iptcResource.end());
    Bytes iptcAsLongs = iptcHeadline("Long");
    // Nine bytes are filled up with zeros to 12, which is three LONGs. The same bytes go into
    // files of both orders, so the reader must multiply the count by four, leave the bytes
    // unswapped and put up with the zeros at the end.
    iptcAsLongs.resize(12);

    const struct {
        const char* what;
        std::vector<TiffField> fields;
        const char* headline;
    } cases[] = {
        {"tag 33723", {field(33723, 7, iptcHeadline("From the IPTC tag"))}, "From the IPTC tag"},
        {"tag 33723 typed LONG", {TiffField{33723, 4, 3, iptcAsLongs}}, "Long"},
        {"resource 1028 in tag 34377", {field(34377, 1, resources)}, "From the resources"},
        {"both: the tag wins",
            {field(33723, 7, iptcHeadline("Tag")),
                field(34377, 1, photoshopResources(1028, iptcHeadline("Resource")))},
            "Tag"},
    };
    for (const auto& c : cases) {
        for (const auto order : {TiffByteOrder::Little, TiffByteOrder::Big}) {
            TiffBuilder builder(order);
            builder.addPage(c.fields);
            const auto path = write("iptc.tif", builder.build());
            TIFFFile file;
            ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success) << c.what;
            std::string text;
            EXPECT_EQ(file.GetIPTCText(IptcDataset::Headline, text), HandlerResult::Success) << c.what;
            EXPECT_EQ(text, c.headline) << c.what;
        }
    }
    // A page with neither tag must give NotFound, not Success with an empty text.
    TiffBuilder none(TiffByteOrder::Little);
    none.addPage({});
    const auto path = write("none.tif", none.build());
    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    std::string text;
    EXPECT_EQ(file.GetIPTCText(IptcDataset::Headline, text), HandlerResult::NotFound);
}

TEST_F(TiffFileTest, EntriesAreFoundByTagAndType)
{
    TiffBuilder builder(TiffByteOrder::Big);
    builder.addRawPage(
        {builder.shorts(256, {300}), builder.text(305, "scanner name"), builder.shorts(258, {8, 8, 8})});
    const Bytes bytes = builder.build();
    const auto path = write("entries.tif", bytes);
    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);

    uint64_t length = 0, offset = 0;
    ASSERT_EQ(file.FindEntry(305, 2, length, offset), HandlerResult::Success);
    // Twelve characters and the closing NUL, which ASCII entries count. The comparison below takes
    // only the 12 characters.
    EXPECT_EQ(length, 13u);
    EXPECT_EQ(std::string(
                  bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + 12)),
        "scanner name");
    // Type 0 matches an entry of whatever type. Three SHORTs take 6 bytes, too many for the
    // four-byte value field, so there is an offset to report.
    EXPECT_EQ(file.FindEntry(258, 0, length, offset), HandlerResult::Success)
        << "three SHORTs live elsewhere";
    // The entry exists, but its single SHORT lies inside the entry itself, so there is no data
    // elsewhere to point to. Asked for as a LONG in the next check, the same tag counts as absent.
    EXPECT_EQ(file.FindEntry(256, 3, length, offset), HandlerResult::NotSupported);
    EXPECT_EQ(file.FindEntry(256, 4, length, offset), HandlerResult::NotFound);

    uint32_t value = 0;
    EXPECT_EQ(file.GetEntryValue(256, 3, value), HandlerResult::Success);
    EXPECT_EQ(value, 300u);
    // GetEntryValue is the counterpart of FindEntry: it answers only for a value held in the
    // entry, so the three SHORTs are refused here.
    EXPECT_EQ(file.GetEntryValue(258, 3, value), HandlerResult::NotSupported);
    EXPECT_EQ(file.GetEntryValue(999, 0, value), HandlerResult::NotFound);

    EXPECT_EQ(file.Close(), HandlerResult::Success);
    EXPECT_EQ(file.Close(), HandlerResult::NotOpen);
    EXPECT_EQ(file.FindEntry(305, 2, length, offset), HandlerResult::NotFound)
        << "the structure is forgotten";
    EXPECT_EQ(file.ReadXmpData(), HandlerResult::NotOpen);
}

TEST_F(TiffFileTest, PrintDumpsTheStructure)
{
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({});
    const auto path = write("print.tif", builder.build());
    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    // Print writes to standard output, so the capture must begin before it and end before the
    // checks, whose own messages would otherwise be swallowed.
    testing::internal::CaptureStdout();
    file.Print();
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find("File: " + path.string() + "\nIntel format file\n1 IFD's\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("There are 6 IFD entries"), std::string::npos) << dump;
}

} // namespace
