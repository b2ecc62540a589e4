#include "MemoryFile.h"
#include "TiffAppending.h"
#include "TiffBuilder.h"

#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include <algorithm>
#include <functional>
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

constexpr char kOwnNamespace[] = "http://ns.kavel.se/kavel/1.0/";
constexpr char kUid[] = "uuid:6f1c2a";
const TiffRecordMarks kOwnMarks{kOwnNamespace, kUid, "rdf:about='Kavel XMP'"};

// A packet in the words a save writes one: a secret text in one description, the namespace and
// the UID in the next; without its end instruction when cut short.
std::string packetText(
    const std::string& ns, const std::string& uid, bool whole = true, const std::string& about = "Kavel XMP")
{
    const std::string text = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                             "xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                             "22-rdf-syntax-ns#'><rdf:Description rdf:about='"
        + about + "' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:Headline='Hemlig "
        + "uppgift'/><rdf:Description rdf:about='" + about + "' xmlns:kv='" + ns + "' kv:UID='" + uid
        + "' kv:Matter='Hemlig'/></rdf:RDF></x:xmpmeta>";
    return whole ? text + std::string(40, ' ') + "<?xpacket end='w'?>" : text;
}

// The same cut short in the midst of its UID.
std::string packetCutInItsUid(const std::string& about = "Kavel XMP")
{
    const std::string text = packetText(kOwnNamespace, kUid, false, about);
    return text.substr(0, text.find("kv:UID='") + 12);
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Where the text lies in the file, or the file's size.
size_t find(const Bytes& file, const std::string& text)
{
    // Compared as bytes: a char of a UTF-8 text may be negative.
    const auto sameByte = [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); };
    return static_cast<size_t>(
        std::search(file.begin(), file.end(), text.begin(), text.end(), sameByte) - file.begin());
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

// Packets that nothing points to leave the file only when they are stale copies of the record
// being written (they hold its marks: the own namespace and its UID), whole or cut short by a
// save that was killed; the rest of what lies there stays as it is, byte for byte.
TEST_P(PacketWriter, OnlyStaleCopiesOfTheRecordLeaveSpaceNothingPointsTo)
{
    const struct {
        const char* what;
        std::string text;
        bool blanked;
    } cases[] = {
        {"the record's packet", packetText(kOwnNamespace, kUid), true},
        {"the record's packet cut short", packetText(kOwnNamespace, kUid, false), true},
        {"another record's packet", packetText(kOwnNamespace, "uuid:99aa"), false},
        {"the record's packet cut short in its UID", packetCutInItsUid(), true},
        {"another record's packet cut short", packetText(kOwnNamespace, "uuid:99aa", false), false},
        {"another program's packet cut short", packetCutInItsUid("urn:other"), false},
        {"a packet of another schema", packetText("http://ns.example.org/other/", kUid), false},
        {"the marks outside a packet", std::string(kOwnNamespace) + " kv:UID='" + kUid + "' Hemlig", false},
    };
    Bytes original = twoPageFile(GetParam(), {TiffBuilder::bytes(700, 1, packetText(kOwnNamespace, kUid))});
    std::vector<size_t> places;
    for (const auto& c : cases) {
        // Binary data with a zero byte between them, as a file's free space holds.
        original.insert(original.end(), {0x00, 0x9F, 0x00, 0x01});
        places.push_back(original.size());
        original.insert(original.end(), c.text.begin(), c.text.end());
    }
    MemoryFile file(original);
    TiffLayout layout = layoutOf(file);
    ASSERT_EQ(WriteTiffXmpPacket(file, layout, packetOf(900, 'n'), {}, kOwnMarks), TiffPacketWrite::Written);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto place = file.bytes.begin() + static_cast<ptrdiff_t>(places[i]);
        const Bytes found(place, place + static_cast<ptrdiff_t>(cases[i].text.size()));
        EXPECT_EQ(found, cases[i].blanked ? Bytes(cases[i].text.size(), ' ') : bytesOf(cases[i].text))
            << cases[i].what;
        EXPECT_EQ(place[-1], original[places[i] - 1]) << cases[i].what << ": the byte before it";
    }

    // Without the record's marks nothing but the former packet is blanked.
    MemoryFile unmarked(original);
    layout = layoutOf(unmarked);
    ASSERT_EQ(WriteTiffXmpPacket(unmarked, layout, packetOf(900, 'n')), TiffPacketWrite::Written);
    EXPECT_TRUE(std::equal(original.begin() + static_cast<ptrdiff_t>(places[0]), original.end(),
        unmarked.bytes.begin() + static_cast<ptrdiff_t>(places[0])));
}

// Whatever any directory points to stays as it is, even a copy of the record's own packet:
// data of the first directory's entries, of sub-directories (previews, EXIF, GPS and their
// Interoperability directory, each with the chain it starts), their strips and thumbnails.
TEST_P(PacketWriter, PacketsThatAnyDirectoryPointsToAreNeverTouched)
{
    const TiffByteOrder order = GetParam();
    const TiffBuilder builder(order);
    using Structure = std::function<void(Bytes&, const std::string&)>;
    const auto pointedFrom = [&](uint16_t tag, std::vector<TiffField> fields, uint16_t type = 4) {
        return [=](Bytes& file, const std::string& text) {
            std::vector<TiffField> all = fields;
            all.push_back(TiffBuilder::bytes(700, 1, text));
            const uint32_t offset = AppendTiffDirectory(file, order, all);
            TiffField pointer = builder.longs(tag, {offset});
            pointer.type = type;
            AddToFirstTiffDirectory(file, {pointer});
        };
    };
    const struct {
        const char* what;
        Structure add;
    } cases[] = {
        {"a private tag",
            [&](Bytes& file, const std::string& text) {
                AddToFirstTiffDirectory(file, {TiffBuilder::bytes(65000, 7, text)});
            }},
        {"a SubIFD", pointedFrom(330, {builder.shorts(256, {4})})},
        {"a SubIFD typed IFD", pointedFrom(330, {builder.shorts(256, {4})}, 13)},
        {"the EXIF directory's user comment",
            [&](Bytes& file, const std::string& text) {
                const std::string comment = std::string("ASCII\0\0\0", 8) + text;
                const uint32_t exif
                    = AppendTiffDirectory(file, order, {TiffBuilder::bytes(37510, 7, comment)});
                AddToFirstTiffDirectory(file, {builder.longs(34665, {exif})});
            }},
        {"the GPS directory", pointedFrom(34853, {builder.shorts(0, {2})})},
        {"the Interoperability directory of the EXIF one",
            [&](Bytes& file, const std::string& text) {
                const uint32_t interop = AppendTiffDirectory(file, order, {TiffBuilder::bytes(2, 7, text)});
                const uint32_t exif = AppendTiffDirectory(file, order, {builder.longs(40965, {interop})});
                AddToFirstTiffDirectory(file, {builder.longs(34665, {exif})});
            }},
        {"the next directory of a SubIFD's chain",
            [&](Bytes& file, const std::string& text) {
                const uint32_t second = AppendTiffDirectory(file, order, {TiffBuilder::bytes(700, 1, text)});
                const uint32_t first = AppendTiffDirectory(file, order, {builder.shorts(256, {4})});
                ByteOrder::Write32(file.data() + first + 2 + 12, second, order);
                AddToFirstTiffDirectory(file, {builder.longs(330, {first})});
            }},
        {"a preview's strip",
            [&](Bytes& file, const std::string& text) {
                const auto strip = static_cast<uint32_t>(file.size());
                file.insert(file.end(), text.begin(), text.end());
                const uint32_t preview = AppendTiffDirectory(file, order,
                    {builder.longs(273, {strip}), builder.longs(279, {static_cast<uint32_t>(text.size())})});
                AddToFirstTiffDirectory(file, {builder.longs(330, {preview})});
            }},
        {"a thumbnail",
            [&](Bytes& file, const std::string& text) {
                const auto start = static_cast<uint32_t>(file.size());
                file.insert(file.end(), text.begin(), text.end());
                const uint32_t thumbnail = AppendTiffDirectory(file, order,
                    {builder.longs(513, {start}), builder.longs(514, {static_cast<uint32_t>(text.size())})});
                AddToFirstTiffDirectory(file, {builder.longs(330, {thumbnail})});
            }},
    };
    const std::string own = packetText(kOwnNamespace, kUid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes original
            = twoPageFile(order, {TiffBuilder::bytes(700, 1, packetText(kOwnNamespace, kUid, true))});
        original[find(original, "Hemlig")] = 'h'; // the live packet is told apart from the copy
        c.add(original, own);
        const size_t place = find(original, own);
        ASSERT_LT(place, original.size());
        MemoryFile file(original);
        TiffLayout layout = layoutOf(file);
        for (const size_t length : {size_t{600}, size_t{600}, size_t{1500}, size_t{1500}})
            ASSERT_EQ(WriteTiffXmpPacket(file, layout, packetOf(length, 'n'), {}, kOwnMarks),
                TiffPacketWrite::Written);
        EXPECT_EQ(find(file.bytes, own), place);
        EXPECT_EQ(find(file.bytes, "hemlig"), file.bytes.size()) << "the former packet is blanked";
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
