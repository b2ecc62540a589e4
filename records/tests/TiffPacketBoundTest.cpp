// A save never writes a TIFF packet larger than reading takes: its padding stops at the bound
// (a first packet gets half as much room again as its record needs, which for a record of
// 12 MB would pass it), and a record beyond the bound is refused with the file untouched.

#include "RecordTestSupport.h"
#include "TiffBuilder.h"

#include "records/HandlerResult.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"

#include "testsupport/Files.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;
constexpr uint64_t kBound = 16 * kMegabyte;

uint64_t packetLength(const std::filesystem::path& path)
{
    PosixFile file;
    TiffLayout layout;
    if (!file.open(path, PosixFile::Mode::ReadOnly)
        || ReadTiffLayout(file, 0, layout) != TiffLayoutStatus::Complete || layout.xmpEntryIndex() < 0)
        return 0;
    return layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())].length();
}

TEST(TiffPacketBound, ARecordBeyondTheBoundIsRefusedAndOnesBelowReadBackWhole)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const struct {
        size_t objectInfo;
        HandlerResult saved;
    } cases[] = {
        {10 * kMegabyte, HandlerResult::Success},
        {12 * kMegabyte, HandlerResult::Success},
        {17 * kMegabyte, HandlerResult::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectInfo);
        TiffBuilder builder(TiffByteOrder::Little);
        builder.addPage({}); // a first save: its packet's room follows the record's length
        const auto path = dir / "long.tif";
        const std::vector<uint8_t> bytes = builder.build();
        testsupport::writeBytes(path, bytes);

        auto record = MakeRecord(path, FileType::Tiff);
        record->Load();
        ASSERT_FALSE(record->m_readOnly);
        std::string text;
        for (size_t line = 0; text.size() < c.objectInfo; ++line)
            text += "Rad " + std::to_string(line) + " ur en lång inklistrad beskrivning av bilden.\n";
        record->m_headline = "Hamnen";
        record->m_objectInfo = text;
        ASSERT_EQ(record->Save(), c.saved);
        if (c.saved != HandlerResult::Success) {
            EXPECT_TRUE(testsupport::readBytes(path) == bytes);
            continue;
        }
        EXPECT_LE(packetLength(path), kBound);
        auto reread = MakeRecord(path, FileType::Tiff);
        reread->Load();
        EXPECT_FALSE(reread->m_readOnly);
        EXPECT_TRUE(reread->m_objectInfo == text) << reread->m_objectInfo.size() << " bytes read back";
        EXPECT_EQ(reread->m_headline, "Hamnen");
    }
}

} // namespace
