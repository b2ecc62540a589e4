// Packets saved into TIFF files of every common layout, checked by the TIFF library's own
// tools and by exiftool.
#include "TiffFixtures.h"
#include "TiffToolChecks.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Reads the layout anew on each call, because an earlier save may have moved the offsets it holds.
// The ASSERT macros need a void function, and they leave only this helper: the calling test
// carries on with its next check.
void savePacket(const std::filesystem::path& file, const std::string& packet)
{
    PosixFile io;
    ASSERT_TRUE(io.open(file.string(), PosixFile::Mode::ReadWrite));
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(io, 0, layout), TiffLayoutStatus::Complete);
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.data());
    ASSERT_EQ(WriteTiffXmpPacket(io, layout, {bytes, packet.size()}), TiffPacketWrite::Written);
}

// Uses EXPECT because ASSERT cannot return from a function with a value; after a failure the
// result means nothing, but the test is already marked as failed.
uint32_t firstDirectoryOffset(const std::filesystem::path& file)
{
    PosixFile io;
    TiffLayout layout;
    EXPECT_TRUE(io.open(file.string(), PosixFile::Mode::ReadOnly));
    EXPECT_EQ(ReadTiffLayout(io, 0, layout), TiffLayoutStatus::Complete);
    return layout.firstDirectory;
}

class TiffSaveMatrix : public testing::TestWithParam<TiffFixture> { };

TEST_P(TiffSaveMatrix, FirstSaveGrowthAndRewriteLeaveTheFileSound)
{
    for (const char* tool : {"ppm2tiff", "tiffcp", "tiffcmp", "tiffinfo", "tiffdump", "exiftool"})
        REQUIRE_TOOL(tool);
    testsupport::TempDir dir;
    const auto original = MakeTiffFixture(dir.path(), GetParam());
    // Confirms that the fixture really has the layout its row asks for. The TIFF header is 8 bytes
    // long, so offset 8 puts the directory right behind it, while a larger offset leaves room for
    // other data in between. Without this check two rows could quietly test the same layout.
    if (GetParam().firstDirectoryAt8())
        EXPECT_EQ(firstDirectoryOffset(original), 8u) << "the layout exiftool writes";
    else
        EXPECT_GT(firstDirectoryOffset(original), 8u) << "the layout libtiff writes";
    const auto saved = dir / "saved.tif";
    std::filesystem::copy_file(original, saved);

    // The traces live until the test ends, so they pile up: a failure in the last step lists all
    // three labels, and the newest one names the step.
    SCOPED_TRACE("first save");
    savePacket(saved, XmpPacketWithHeadline("H", 600));
    ExpectSavedTiffSound(original, saved, "H");

    SCOPED_TRACE("growth");
    const std::string grown = XmpPacketWithHeadline("Hälsingborg, the harbour", 1500);
    savePacket(saved, grown);
    ExpectSavedTiffSound(original, saved, "Hälsingborg, the harbour");

    SCOPED_TRACE("rewrite that fits");
    // Measured after the growth save. The next packet is asked for at the size of the one now in
    // the file, so it must go into the same room and leave the file length as it is; appending it
    // would make the file longer.
    const auto length = std::filesystem::file_size(saved);
    savePacket(saved, XmpPacketWithHeadline("H2", grown.size()));
    EXPECT_EQ(std::filesystem::file_size(saved), length);
    ExpectSavedTiffSound(original, saved, "H2");
}

// Fields left out of a row keep their defaults, and those given must follow the order of their
// declaration in TiffFixture. The lambda turns each name into part of the test name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tiff, TiffSaveMatrix,
    testing::Values(TiffFixture{.name = "intel_strips"},
        TiffFixture{.name = "motorola_strips", .bigEndian = true},
        TiffFixture{.name = "intel_first_at_8", .rewrittenByExiftool = true},
        TiffFixture{.name = "motorola_first_at_8", .bigEndian = true, .rewrittenByExiftool = true},
        TiffFixture{.name = "intel_tiles", .tiled = true},
        TiffFixture{.name = "motorola_tiles_first_at_8",
            .bigEndian = true,
            .rewrittenByExiftool = true,
            .tiled = true},
        TiffFixture{.name = "intel_three_pages", .pages = 3},
        TiffFixture{.name = "motorola_three_tiled_pages", .bigEndian = true, .tiled = true, .pages = 3},
        TiffFixture{.name = "intel_exif_gps", .exifAndGps = true},
        TiffFixture{.name = "motorola_three_tiled_pages_exif_gps",
            .bigEndian = true,
            .tiled = true,
            .pages = 3,
            .exifAndGps = true},
        TiffFixture{.name = "intel_packet_of_exiftool", .exiftoolXmp = true},
        TiffFixture{.name = "motorola_exif_gps_packet_of_exiftool",
            .bigEndian = true,
            .exifAndGps = true,
            .exiftoolXmp = true}),
    [](const testing::TestParamInfo<TiffFixture>& test) { return std::string(test.param.name); });

} // namespace
