#include "MemoryFile.h"
#include "TiffBuilder.h"

#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes packetOf(size_t length, char fill)
{
    return Bytes(length, static_cast<uint8_t>(fill));
}

// A two-page file with out-of-line data after the first directory's entries.
Bytes twoPageFile(TiffByteOrder order, std::vector<TiffField> extra = {})
{
    TiffBuilder builder(order);
    extra.push_back(builder.shorts(258, {8, 8, 8}));
    extra.push_back(builder.text(305, "a scanner's name"));
    builder.addRawPage(extra);
    builder.addPage({builder.text(305, "page two")});
    return builder.build();
}

TiffLayout layoutOf(MemoryFile& file)
{
    TiffLayout layout;
    EXPECT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    return layout;
}

Bytes xmpPacketOf(MemoryFile& file)
{
    TiffLayout layout;
    if (ReadTiffLayout(file, 0, layout) != TiffLayoutStatus::Complete || layout.xmpEntryIndex() < 0)
        return {};
    Bytes data;
    ReadTiffTagData(
        file, layout, layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())], data);
    return data;
}

size_t countTag(const TiffDirectory& directory, uint16_t tag)
{
    return static_cast<size_t>(std::count_if(directory.entries.begin(), directory.entries.end(),
        [tag](const TiffEntry& e) { return e.tag == tag; }));
}

class PacketWriter : public testing::TestWithParam<TiffByteOrder> { };
INSTANTIATE_TEST_SUITE_P(Tiff, PacketWriter, testing::Values(TiffByteOrder::Little, TiffByteOrder::Big));

TEST_P(PacketWriter, FirstPacketGoesAtTheEndWithACopyOfTheFirstDirectory)
{
    const Bytes original = twoPageFile(GetParam());
    MemoryFile file(original);
    TiffLayout layout = layoutOf(file);
    const TiffDirectory oldFirst = layout.directories[0];
    const Bytes packet = packetOf(101, 'p'); // odd, so the directory after it needs a pad byte

    ASSERT_EQ(WriteTiffXmpPacket(file, layout, packet), TiffPacketWrite::Written);

    // Nothing that was in the file moved or changed, except the header's pointer.
    ASSERT_GT(file.bytes.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin() + 8, original.end(), file.bytes.begin() + 8));
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, file.bytes.begin()));
    // The pointer changed last, and only after everything it leads to was synced.
    ASSERT_GE(file.operations.size(), 3u);
    EXPECT_EQ(file.operations[file.operations.size() - 3], "sync");
    EXPECT_EQ(file.operations[file.operations.size() - 2], "write 4 4");
    EXPECT_EQ(file.operations.back(), "sync");

    const TiffLayout reread = layoutOf(file);
    EXPECT_EQ(reread.firstDirectory, layout.firstDirectory);
    EXPECT_EQ(reread.firstDirectory % 2, 0u);
    const TiffDirectory& first = reread.directories[0];
    EXPECT_EQ(first.next, oldFirst.next) << "the other pages stay in the chain";
    EXPECT_EQ(reread.directories.size(), 2u);
    EXPECT_EQ(countTag(first, 700), 1u);
    EXPECT_TRUE(std::is_sorted(first.entries.begin(), first.entries.end(),
        [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; }));
    for (const TiffEntry& entry : first.entries) {
        if (entry.tag == 700)
            continue;
        const TiffEntry* old = oldFirst.find(entry.tag, entry.type);
        EXPECT_TRUE(old && old->value == entry.value && old->count == entry.count) << "tag " << entry.tag;
    }
    EXPECT_EQ(first.entries.size(), oldFirst.entries.size() + 1);
    const TiffEntry& entry = *first.find(700);
    EXPECT_EQ(entry.type, 1);
    EXPECT_EQ(entry.value % 2, 0u);
    EXPECT_EQ(xmpPacketOf(file), packet);
}

TEST_P(PacketWriter, LongerPacketIsAppendedTheEntrySwitchedAfterASyncAndTheOldOneBlanked)
{
    MemoryFile file(twoPageFile(GetParam()));
    TiffLayout layout = layoutOf(file);
    ASSERT_EQ(WriteTiffXmpPacket(file, layout, packetOf(100, 'a')), TiffPacketWrite::Written);
    const Bytes before = file.bytes;
    const uint32_t firstDirectory = layout.firstDirectory;
    const TiffEntry oldEntry = layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())];
    file.operations.clear();

    const Bytes longer = packetOf(301, 'b');
    ASSERT_EQ(WriteTiffXmpPacket(file, layout, longer), TiffPacketWrite::Written);
    EXPECT_EQ(xmpPacketOf(file), longer);
    EXPECT_EQ(layoutOf(file).firstDirectory, firstDirectory);
    const uint64_t entryField
        = layout.directories[0].entryOffset(static_cast<size_t>(layout.xmpEntryIndex())) + 4;
    const std::vector<std::string> tail = {"sync", "write " + std::to_string(entryField) + " 8", "sync",
        "write " + std::to_string(oldEntry.value) + " 100", "sync"};
    ASSERT_GE(file.operations.size(), tail.size());
    EXPECT_TRUE(
        std::equal(tail.begin(), tail.end(), file.operations.end() - static_cast<ptrdiff_t>(tail.size())))
        << "the packet is synced before the switch, the switch before the old packet is blanked";
    for (size_t i = 0; i < before.size(); ++i) {
        if (i >= oldEntry.value && i < oldEntry.value + 100) {
            ASSERT_EQ(file.bytes[i], ' ') << "byte " << i << " of the old packet";
        } else if (i < entryField || i >= entryField + 8) {
            ASSERT_EQ(file.bytes[i], before[i]) << "byte " << i;
        }
    }

    // A packet exactly as long as the present one goes into the blank slot left beside it, never
    // over the live one; the file keeps its length.
    const uint32_t live = layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())].value;
    for (const char fill : {'c', 'd', 'e'}) {
        const Bytes same = packetOf(301, fill);
        const size_t length = file.bytes.size();
        file.operations.clear();
        const uint32_t present
            = layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())].value;
        ASSERT_EQ(WriteTiffXmpPacket(file, layout, same), TiffPacketWrite::Written);
        EXPECT_EQ(file.bytes.size(), length);
        EXPECT_EQ(xmpPacketOf(file), same);
        const uint32_t now = layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())].value;
        EXPECT_NE(now, present);
        EXPECT_TRUE(now == live || now == live + 301) << now;
        EXPECT_EQ(file.operations.front(), "write " + std::to_string(now) + " 301");
        EXPECT_TRUE(std::all_of(file.bytes.begin() + present, file.bytes.begin() + present + 301,
            [](uint8_t byte) { return byte == ' '; }));
    }
}

// The old packet is blanked only once the switch to the new one is on the disk: were the
// switch lost, the old entry would point at blanks.
TEST_P(PacketWriter, AFailedSyncOfTheSwitchLeavesTheOldPacketWhole)
{
    for (const size_t length : {size_t{100}, size_t{300}}) { // into the blank slot, appended
        MemoryFile file(twoPageFile(GetParam()));
        TiffLayout layout = layoutOf(file);
        ASSERT_EQ(WriteTiffXmpPacket(file, layout, packetOf(100, 'a')), TiffPacketWrite::Written);
        ASSERT_EQ(WriteTiffXmpPacket(file, layout, packetOf(100, 'b')), TiffPacketWrite::Written);
        const TiffEntry live = layout.directories[0].entries[static_cast<size_t>(layout.xmpEntryIndex())];
        file.syncsBeforeFailure = 1; // the new packet's sync succeeds, the switch's fails
        EXPECT_EQ(WriteTiffXmpPacket(file, layout, packetOf(length, 'c')), TiffPacketWrite::NotSynced);
        EXPECT_TRUE(std::all_of(file.bytes.begin() + live.value, file.bytes.begin() + live.value + 100,
            [](uint8_t byte) { return byte == 'b'; }))
            << length;
    }
}

TEST_P(PacketWriter, PacketOfAnotherWriterIsUpdatedNeverDuplicated)
{
    const struct {
        uint16_t type;
        uint16_t typeAfter;
    } cases[] = {{7, 7}, {1, 1}, {2, 1} /* ASCII is no packet type: the entry is replaced */};
    for (const auto& c : cases) {
        MemoryFile file(twoPageFile(GetParam(), {TiffBuilder::bytes(700, c.type, "<old packet/>")}));
        TiffLayout layout = layoutOf(file);
        const Bytes packet = packetOf(64, 'n');
        ASSERT_EQ(WriteTiffXmpPacket(file, layout, packet), TiffPacketWrite::Written);
        const TiffLayout reread = layoutOf(file);
        EXPECT_EQ(countTag(reread.directories[0], 700), 1u) << "type " << c.type;
        EXPECT_EQ(reread.directories[0].find(700)->type, c.typeAfter);
        EXPECT_EQ(xmpPacketOf(file), packet);
    }
}

// Power lost after any number of writes and syncs: the file still reads, with the old
// packet or the new one.
TEST_P(PacketWriter, AnInterruptedSaveLeavesTheOldOrTheNewPacket)
{
    const Bytes original = twoPageFile(GetParam(), {TiffBuilder::bytes(700, 1, "old")});
    const Bytes oldPacket{'o', 'l', 'd'};
    for (const size_t packetLength : {size_t{3}, size_t{999}}) {
        const Bytes packet = packetOf(packetLength, 'x');
        size_t steps = 0;
        {
            MemoryFile file(original);
            TiffLayout layout = layoutOf(file);
            ASSERT_EQ(WriteTiffXmpPacket(file, layout, packet), TiffPacketWrite::Written);
            steps = file.operations.size();
        }
        for (size_t crash = 0; crash <= steps; ++crash) {
            MemoryFile file(original);
            file.operationsBeforeCrash = crash;
            TiffLayout layout = layoutOf(file);
            WriteTiffXmpPacket(file, layout, packet);
            const Bytes found = xmpPacketOf(file);
            EXPECT_TRUE(found == oldPacket || found == packet) << "crash after " << crash << " of " << steps;
        }
    }
    // The same for a first packet, where the file had none.
    for (size_t crash = 0; crash < 8; ++crash) {
        MemoryFile file(twoPageFile(GetParam()));
        file.operationsBeforeCrash = crash;
        TiffLayout layout = layoutOf(file);
        WriteTiffXmpPacket(file, layout, packetOf(50, 'y'));
        const Bytes found = xmpPacketOf(file);
        EXPECT_TRUE(found.empty() || found == packetOf(50, 'y')) << "crash after " << crash;
    }
}

// TIFF data inside another file: every offset counts from where the header starts.
TEST(TiffPacketWriter, OffsetsCountFromTheHeader)
{
    Bytes bytes(101, 0xAA);
    const Bytes tiff = twoPageFile(TiffByteOrder::Big);
    bytes.insert(bytes.end(), tiff.begin(), tiff.end());
    MemoryFile file(bytes);
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(file, 101, layout), TiffLayoutStatus::Complete);
    ASSERT_EQ(layout.directories.size(), 2u);
    for (const size_t length : {size_t{80}, size_t{200}}) {
        const Bytes packet = packetOf(length, 'q');
        ASSERT_EQ(WriteTiffXmpPacket(file, layout, packet), TiffPacketWrite::Written);
        TiffLayout reread;
        ASSERT_EQ(ReadTiffLayout(file, 101, reread), TiffLayoutStatus::Complete);
        Bytes data;
        ASSERT_TRUE(ReadTiffTagData(file, reread, *reread.directories[0].find(700), data));
        EXPECT_EQ(data, packet);
    }
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 101, file.bytes.begin()));
}

TEST(TiffPacketWriter, AFailedWriteLeavesTheFileAsItWas)
{
    const Bytes original = twoPageFile(TiffByteOrder::Little);
    for (size_t allowed : {0, 1, 2}) {
        MemoryFile file(original);
        file.writesBeforeFailure = allowed;
        TiffLayout layout = layoutOf(file);
        EXPECT_EQ(WriteTiffXmpPacket(file, layout, packetOf(41, 'z')), TiffPacketWrite::Failed);
        EXPECT_EQ(file.bytes, original) << allowed << " writes allowed";
    }
}

// A file whose entry data lies over the bytes a save switches (the header's pointer to the
// first directory, or the count and offset of the packet's entry) would change in more than its
// packet: such a file is refused and left as it was.
TEST_P(PacketWriter, RefusesAFileWhoseDataLiesOverTheBytesASaveSwitches)
{
    const TiffByteOrder order = GetParam();
    const Bytes withoutPacket = twoPageFile(order);
    const Bytes withPacket = twoPageFile(order, {TiffBuilder::bytes(700, 1, std::string(40, 'x'))});
    struct Case {
        const char* name;
        const Bytes& original;
        bool intoPacketEntry; // else into the header's pointer
    };
    for (const Case& c : {Case{"no packet yet", withoutPacket, false}, Case{"a packet", withPacket, true}}) {
        MemoryFile file(c.original);
        TiffLayout layout = layoutOf(file);
        const TiffDirectory& first = layout.directories[0];
        const auto name = std::find_if(
            first.entries.begin(), first.entries.end(), [](const TiffEntry& e) { return e.tag == 305; });
        ASSERT_NE(name, first.entries.end());
        const uint64_t target = c.intoPacketEntry
            ? first.entryOffset(static_cast<size_t>(layout.xmpEntryIndex())) + 6
            : TiffHeader::FirstDirectoryField + 2;
        ByteOrder::Write32(
            file.bytes.data() + first.entryOffset(static_cast<size_t>(name - first.entries.begin())) + 8,
            static_cast<uint32_t>(target), order);
        const Bytes tangled = file.bytes;
        layout = layoutOf(file);
        file.operations.clear();

        EXPECT_EQ(WriteTiffXmpPacket(file, layout, packetOf(60, 't')), TiffPacketWrite::Tangled) << c.name;
        EXPECT_EQ(file.bytes, tangled) << c.name;
        EXPECT_TRUE(file.operations.empty()) << c.name;
    }
}

TEST(TiffPacketWriter, RefusesToPlaceDataBeyondTheReachOf32BitOffsets)
{
    class HugeFile : public MemoryFile {
    public:
        using MemoryFile::MemoryFile;
        std::optional<uint64_t> size() override { return 0xFFFFFF00u; }
    };
    HugeFile file(twoPageFile(TiffByteOrder::Big));
    TiffLayout layout = layoutOf(file);
    EXPECT_EQ(WriteTiffXmpPacket(file, layout, packetOf(1000, 'h')), TiffPacketWrite::NoRoom);
    EXPECT_TRUE(file.operations.empty());
}

} // namespace
