// Files whose structures point at the same bytes many times over (directories sharing one strip
// table, or one table of SubIFD offsets) and files with many leftover copies of their record:
// reading them costs work that follows the file's size, and a save changes nothing but the
// record's own bytes.

#include "MemoryFile.h"
#include "RecordTestSupport.h"

#include "records/HandlerResult.h"

#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include "testsupport/SharedTiffStructures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using sharedtiff::Bytes;
using sharedtiff::Holders;

constexpr char kUid[] = "uuid:0b3e5f27-8c14-4d6a-b2f9-71e0c4a5d8b3";

std::string recordPacket(const std::string& headline)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
           "rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:kv='"
        + std::string(OwnSchema::Namespace) + "' kv:UID='" + kUid + "' photoshop:Headline='" + headline
        + "'/></rdf:RDF></x:xmpmeta>" + std::string(100, ' ') + "<?xpacket end='w'?>";
}

// A stale copy of the record that nothing points to.
std::string leftoverPacket()
{
    return "<?xpacket begin=''?><r xmlns:kv='" + std::string(OwnSchema::Namespace) + "' kv:UID='" + kUid
        + "'>Gammal rubrik</r><?xpacket end='w'?>";
}

constexpr int kMaxPointers = static_cast<int>(kMaxTiffDirectories);

struct Shape {
    const char* name;
    std::function<Bytes()> make;
    bool allUsesKnown;
    size_t subDirectories;
};

const Shape kShapes[] = {
    {"strip_table_under_subifds",
        [] { return sharedtiff::SharedStripTables(recordPacket("Hamnen"), 1000, 1024, Holders::SubIfds); },
        true, 999},
    {"strip_table_in_the_main_chain",
        [] { return sharedtiff::SharedStripTables(recordPacket("Hamnen"), 1000, 1024, Holders::MainChain); },
        true, 0},
    {"subifd_table_of_few_directories",
        [] { return sharedtiff::SharedPointerTable(recordPacket("Hamnen"), 1000, 2000, 40); }, true, 40},
    // More pointers than directories are ever read: refused before it is read.
    {"subifd_table_beyond_the_bound",
        [] { return sharedtiff::SharedPointerTable(recordPacket("Hamnen"), 50, kMaxPointers + 1, 1); }, false,
        0},
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class TiffSharedStructures : public testing::TestWithParam<Shape> { };
INSTANTIATE_TEST_SUITE_P(Shapes, TiffSharedStructures, testing::ValuesIn(kShapes),
    [](const testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

// Reading each table once keeps the bytes read near the file's size; reading it for every
// directory that points at it would take a thousand times as many.
TEST_P(TiffSharedStructures, ReadsEachTableOnce)
{
    const Bytes bytes = GetParam().make();
    MemoryFile file(bytes);
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    EXPECT_EQ(layout.allUsesKnown, GetParam().allUsesKnown);
    EXPECT_EQ(layout.subDirectories.size(), GetParam().subDirectories);
    EXPECT_LE(file.bytesRead, 2 * bytes.size());
    // Every strip lies in the four pixel bytes.
    const std::vector<TiffRange> strips = layout.imageData.ranges();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].offset, 8u);
    EXPECT_EQ(strips[0].length, 4u);
}

// The stretches a save may change: the old packet (only when every use of the file is known),
// the count and offset of the tag 700 entry, and the leftovers given.
void expectOnlyOwnBytesChanged(const Bytes& before, const Bytes& after, const TiffRangeSet& own)
{
    ASSERT_GE(after.size(), before.size());
    size_t changed = 0;
    for (size_t at = 0; at < before.size(); ++at)
        if (before[at] != after[at] && !own.overlaps(at, 1) && ++changed <= 5)
            ADD_FAILURE() << "the byte at " << at << " changed";
}

TiffRangeSet ownBytes(const Bytes& bytes, bool withPacket)
{
    MemoryFile file(bytes);
    TiffLayout layout;
    EXPECT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    const int index = layout.xmpEntryIndex();
    EXPECT_GE(index, 0);
    TiffRangeSet own;
    if (index < 0)
        return own;
    const TiffEntry& entry = layout.directories[0].entries[static_cast<size_t>(index)];
    own.add(layout.directories[0].entryOffset(static_cast<size_t>(index)) + 4, 8);
    if (withPacket)
        own.add(entry.value, entry.length());
    return own;
}

TEST_P(TiffSharedStructures, SavesChangeOnlyTheRecord)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = dir / "shared.tif";
    const Bytes before = GetParam().make();
    testsupport::writeBytes(path, before);
    auto record = MakeRecord(path, FileType::Tiff);
    record->Load();
    ASSERT_FALSE(record->m_readOnly);
    ASSERT_EQ(record->m_headline, "Hamnen");
    record->m_headline = "Kajen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    // The old packet goes only where nothing unknown may read it.
    expectOnlyOwnBytesChanged(
        before, testsupport::readBytes(path), ownBytes(before, GetParam().allUsesKnown));
    auto reread = MakeRecord(path, FileType::Tiff);
    reread->Load();
    EXPECT_FALSE(reread->m_readOnly);
    EXPECT_EQ(reread->m_headline, "Kajen");
}

// Directories whose strip tables overlap in ever new ways (each a strip shorter than the last)
// share no table: what is read of them is bounded by the file's size, and the strips beyond
// that bound leave the file's uses not wholly known.
TEST(TiffSharedTables, OverlappingTablesAreReadWithinTheFilesSize)
{
    Bytes bytes = sharedtiff::SharedStripTables(recordPacket("Hamnen"), 1000, 1024, Holders::MainChain);
    {
        MemoryFile file(bytes);
        TiffLayout layout;
        ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
        ASSERT_EQ(layout.directories.size(), 1000u);
        for (size_t d = 1; d < layout.directories.size(); ++d)
            for (size_t e = 0; e < 2; ++e)
                ByteOrder::Write32(bytes.data() + layout.directories[d].entryOffset(e) + 4,
                    static_cast<uint32_t>(1024 - d), layout.order);
    }
    MemoryFile file(bytes);
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    EXPECT_FALSE(layout.allUsesKnown);
    EXPECT_LE(file.bytesRead, 3 * bytes.size());
}

// Twenty thousand stale copies of the record are blanked by the save that finds them, and all
// of them are put on the disk by one sync.
TEST(TiffLeftovers, AreBlankedWithOneSyncForAll)
{
    const std::string leftover = leftoverPacket();
    const Bytes before = sharedtiff::WithLeftovers(recordPacket("Hamnen"), leftover, 20000);
    MemoryFile file(before);
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    const TiffRangeSet own = ownBytes(before, true);
    const size_t copiesAt = before.size() - 20000 * leftover.size();
    const std::string packet = recordPacket("Kajen");
    ASSERT_EQ(
        WriteTiffXmpPacket(file, layout, {reinterpret_cast<const uint8_t*>(packet.data()), packet.size()}, {},
            {OwnSchema::Namespace, kUid, "rdf:about=''"}),
        TiffPacketWrite::Written);

    EXPECT_LE(std::count(file.operations.begin(), file.operations.end(), "sync"), 3);
    TiffRangeSet changeable = own;
    changeable.add(copiesAt, before.size() - copiesAt);
    expectOnlyOwnBytesChanged(before, file.bytes, changeable);
    EXPECT_TRUE(std::all_of(file.bytes.begin() + static_cast<std::ptrdiff_t>(copiesAt),
        file.bytes.begin() + static_cast<std::ptrdiff_t>(before.size()),
        [](uint8_t byte) { return byte == ' '; }));
}

} // namespace
