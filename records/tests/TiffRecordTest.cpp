// Records of TIFF files loaded and saved as the browser and the editor do.
#include "TiffBuilder.h"
#include "TiffFixtures.h"
#include "TiffToolChecks.h"

#include "records/HandlerResult.h"

#include "RecordTestSupport.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(TiffRecord, SavedRecordReadsBackAndLeavesThePictureAlone)
{
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto original
        = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan", .bigEndian = true, .exifAndGps = true});
    const auto path = dir / "record.tif";
    std::filesystem::copy_file(original, path);

    auto record = MakeRecord(path, FileType::Tiff);
    record->Load();
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
    EXPECT_FALSE(record->m_readOnly);
    EXPECT_EQ(record->m_width, 48);
    EXPECT_EQ(record->m_height, 32);
    record->m_headline = "Hamnen i Göteborg";
    record->m_parish = "Masthugget";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    ExpectSavedTiffSound(original, path, "Hamnen i Göteborg");

    auto again = MakeRecord(path, FileType::Tiff);
    again->Load();
    EXPECT_EQ(again->m_headline, "Hamnen i Göteborg");
    EXPECT_EQ(again->m_parish, "Masthugget");
    EXPECT_EQ(again->m_uid, record->m_uid);
}

TEST(TiffRecord, FilesThatMustNotBeWrittenStayByteIdentical)
{
    TestSettings settings;
    testsupport::TempDir dir;
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({});
    builder.addPage({});
    const auto good = builder.build();
    auto circular = good;
    const uint32_t second = builder.directoryOffsets()[1];
    ByteOrder::Write32(
        circular.data() + second + 2 + 12 * 6, builder.directoryOffsets()[0], TiffByteOrder::Little);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readOnly;
        int saveResult;
    } cases[] = {
        {"locked.tif", good, true, HandlerResult::ReadOnly},
        {"circular.tif", circular, true, HandlerResult::BadFile},
        {"bigtiff.tif", {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}, true,
            HandlerResult::NotSupported},
    };
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        testsupport::writeBytes(path, c.bytes);
        if (c.readOnly) {
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        auto record = MakeRecord(path, FileType::Tiff);
        record->Load();
        EXPECT_EQ(record->m_readOnly, c.readOnly) << c.name;
        record->m_headline = "Hamnen";
        EXPECT_EQ(record->Save(), c.saveResult) << c.name;
        EXPECT_EQ(testsupport::readBytes(path), c.bytes) << c.name;
    }
}

} // namespace
