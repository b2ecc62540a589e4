// A save blanks the record's former packet only when every use of the file is known: a
// structure that cannot be read (an entry whose data lies past the end, a directory beyond any
// bound) may still read the packet, which then stays byte for byte.

#include "MemoryFile.h"
#include "RecordTestSupport.h"
#include "TiffAppending.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "tiff/TiffLayoutReader.h"

#include "testsupport/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kByte = 1;
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kUndefined = 7;

// Appends a directory of entries whose values are given as they stand, and answers its offset.
uint32_t appendRawDirectory(Bytes& bytes, const std::vector<TiffEntry>& entries)
{
    if (bytes.size() & 1)
        bytes.push_back(0);
    const auto offset = static_cast<uint32_t>(bytes.size());
    littleendian::Put16(bytes, static_cast<uint32_t>(entries.size()));
    for (const TiffEntry& entry : entries) {
        littleendian::Put16(bytes, entry.tag);
        littleendian::Put16(bytes, entry.type);
        littleendian::Put32(bytes, entry.count);
        littleendian::Put32(bytes, entry.value);
    }
    littleendian::Put32(bytes, 0);
    return offset;
}

struct Packet {
    uint32_t offset;
    uint32_t length;
};

// Makes the first directory's SubIFD, given the bytes and where the packet lies; answers its
// offset.
using SubIfd = std::function<uint32_t(Bytes&, const Packet&)>;

struct Case {
    const char* name;
    SubIfd subIfd;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Data that lies far past the end of any of these files.
constexpr uint32_t kPastTheEnd = 0x10000000;

const Case kCases[] = {
    {"sharing_the_packet_with_an_entry_past_the_end",
        [](Bytes& bytes, const Packet& packet) {
            return appendRawDirectory(bytes,
                {{256, kShort, 1, 4}, {700, kByte, packet.length, packet.offset},
                    {33723, kUndefined, 100, kPastTheEnd}});
        }},
    {"over_an_unreadable_directory_sharing_the_packet",
        [](Bytes& bytes, const Packet& packet) {
            const uint32_t below = appendRawDirectory(
                bytes, {{700, kByte, packet.length, packet.offset}, {33723, kUndefined, 100, kPastTheEnd}});
            return appendRawDirectory(bytes, {{256, kShort, 1, 4}, {330, kLong, 1, below}});
        }},
    {"over_more_directories_than_are_read",
        [](Bytes& bytes, const Packet& packet) {
            const uint32_t below = appendRawDirectory(bytes, {{700, kByte, packet.length, packet.offset}});
            const auto table = static_cast<uint32_t>(bytes.size());
            for (size_t i = 0; i <= kMaxTiffDirectories; ++i)
                littleendian::Put32(bytes, below);
            return appendRawDirectory(bytes,
                {{256, kShort, 1, 4}, {330, kLong, static_cast<uint32_t>(kMaxTiffDirectories + 1), table}});
        }},
};

class TiffUnknownUses : public testing::TestWithParam<Case> { };
INSTANTIATE_TEST_SUITE_P(Cases, TiffUnknownUses, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST_P(TiffUnknownUses, KeepThePacketTheSubIfdMayRead)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const std::string text = XmpPacketWithHeadline("Hamnen", 600);
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(700, kByte, text)});
    Bytes bytes = builder.build();
    Packet packet{};
    {
        MemoryFile file(bytes);
        TiffLayout layout;
        ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
        const TiffEntry* entry = layout.find(700);
        ASSERT_TRUE(entry);
        packet = {entry->value, entry->count};
    }
    const uint32_t subIfd = GetParam().subIfd(bytes, packet);
    AddToFirstTiffDirectory(bytes, {builder.longs(330, {subIfd})});
    const auto path = dir / "shared.tif";
    testsupport::writeBytes(path, bytes);

    for (const char* headline : {"Kajen", "Kajen i dimma"}) {
        SCOPED_TRACE(headline);
        auto record = MakeRecord(path, FileType::Tiff);
        record->Load();
        ASSERT_FALSE(record->m_readOnly);
        record->m_headline = headline;
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        const Bytes after = testsupport::readBytes(path);
        EXPECT_TRUE(std::equal(bytes.begin() + packet.offset, bytes.begin() + packet.offset + packet.length,
            after.begin() + packet.offset));
        auto reread = MakeRecord(path, FileType::Tiff);
        reread->Load();
        EXPECT_EQ(reread->m_headline, headline);
    }
}

} // namespace
