/*
 * Assembles little-endian TIFF files in one growing byte vector. Each builder starts with the
 * header, pixels and packet, appends tables and directories, and keeps the offsets these return
 * for the entries that point at them. What is pointed at is mostly written first; links that can
 * only be known later, such as the header's and those of the main chain, are patched in place.
 */
#include "testsupport/SharedTiffStructures.h"

#include "testsupport/LittleEndianBytes.h"

namespace sharedtiff {

namespace {

using littleendian::Put16;
using littleendian::Put32;

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kByte = 1;
// The header takes bytes 0 to 7, so the pixels fill 8 to 11 and the packet starts at 12.
constexpr uint32_t kPixels = 8; // four grey pixels right after the header

// One 12-byte directory entry. By the TIFF rules the value holds the data itself when it fits in
// four bytes, and otherwise the data's offset.
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// TIFF wants directories and out-of-line values to begin at even offsets, so an odd length gets
// one zero byte.
void evenUp(Bytes& bytes)
{
    if (bytes.size() & 1)
        bytes.push_back(0);
}

// Overwrites four bytes that must already exist; the vector does not grow here.
void put32At(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends a directory of the entries (in the order given, which must be the tags' order) and
// answers its offset.
uint32_t putDirectory(Bytes& bytes, const std::vector<Entry>& entries, uint32_t next = 0)
{
    evenUp(bytes);
    const auto offset = static_cast<uint32_t>(bytes.size());
    Put16(bytes, static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        Put16(bytes, entry.tag);
        Put16(bytes, entry.type);
        Put32(bytes, entry.count);
        // Written as 32 bits even for a SHORT: in little-endian order its number then lands in the
        // first two bytes, where readers look for it.
        Put32(bytes, entry.value);
    }
    Put32(bytes, next);
    return offset;
}

// Where the next directory's offset of the directory at `offset` lies.
size_t nextField(const Bytes& bytes, uint32_t offset)
{
    // Reads the entry count back from the directory. With 2 entries at offset 100 the field lies
    // at 100 + 2 + 24 = 126.
    const size_t count = bytes[offset] | bytes[offset + 1] << 8;
    return offset + 2 + 12 * count;
}

uint32_t putLongs(Bytes& bytes, const std::vector<uint32_t>& values)
{
    evenUp(bytes);
    const auto offset = static_cast<uint32_t>(bytes.size());
    for (const uint32_t value : values)
        Put32(bytes, value);
    return offset;
}

// The header, the pixels and the packet.
Bytes start(const std::string& packet, uint32_t& packetAt)
{
    // Bytes 4 to 7, the first directory's offset, stay zero until putFirstDirectory fills them in.
    Bytes bytes = {'I', 'I', 42, 0, 0, 0, 0, 0, 0x10, 0x50, 0x90, 0xD0};
    packetAt = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), packet.begin(), packet.end());
    return bytes;
}

// The first directory with the entries given between the picture's and the packet's, linked
// from the header.
uint32_t putFirstDirectory(
    Bytes& bytes, const std::string& packet, uint32_t packetAt, const std::vector<Entry>& between)
{
    // Describes a 4 x 1 picture of 8 bits a pixel in one strip. Tags must ascend, so the entries
    // passed in between need tags above 279 and below 700, in order.
    std::vector<Entry> entries = {{256, kShort, 1, 4}, {257, kShort, 1, 1}, {258, kShort, 1, 8},
        {262, kShort, 1, 1}, {273, kLong, 1, kPixels}, {279, kLong, 1, 4}};
    entries.insert(entries.end(), between.begin(), between.end());
    entries.push_back({700, kByte, static_cast<uint32_t>(packet.size()), packetAt});
    const uint32_t offset = putDirectory(bytes, entries);
    put32At(bytes, 4, offset);
    return offset;
}

} // namespace

Bytes SharedStripTables(const std::string& packet, int directories, int items, Holders holders)
{
    uint32_t packetAt = 0;
    Bytes bytes = start(packet, packetAt);
    // Strips of one byte each, cycling over the four pixels: 6 items start at 8, 9, 10, 11, 8, 9.
    std::vector<uint32_t> starts;
    for (int i = 0; i < items; ++i)
        starts.push_back(kPixels + static_cast<uint32_t>(i % 4));
    const uint32_t startsAt = putLongs(bytes, starts);
    const uint32_t lengthsAt = putLongs(bytes, std::vector<uint32_t>(static_cast<size_t>(items), 1));
    const auto count = static_cast<uint32_t>(items);
    // With two or more items the data exceeds four bytes, so readers take these values as offsets
    // of the tables; a single item would be read from the entry itself.
    const std::vector<Entry> sharing = {{273, kLong, count, startsAt}, {279, kLong, count, lengthsAt}};

    std::vector<uint32_t> sharers;
    for (int i = 1; i < directories; ++i)
        sharers.push_back(putDirectory(bytes, sharing));
    if (holders == Holders::MainChain) {
        // The sharers were written with a next offset of 0. Each is linked from the one before it,
        // and the last keeps its 0, which ends the chain.
        const uint32_t first = putFirstDirectory(bytes, packet, packetAt, {});
        uint32_t previous = first;
        for (const uint32_t sharer : sharers) {
            put32At(bytes, nextField(bytes, previous), sharer);
            previous = sharer;
        }
        return bytes;
    }
    const uint32_t table = putLongs(bytes, sharers);
    putFirstDirectory(bytes, packet, packetAt, {{330, kLong, static_cast<uint32_t>(sharers.size()), table}});
    return bytes;
}

Bytes SharedPointerTable(const std::string& packet, int directories, int pointers, int subDirectories)
{
    uint32_t packetAt = 0;
    Bytes bytes = start(packet, packetAt);
    std::vector<uint32_t> named;
    for (int i = 0; i < subDirectories; ++i)
        named.push_back(putDirectory(bytes, {{256, kShort, 1, 4}}));
    std::vector<uint32_t> offsets;
    // With 5 pointers and 2 directories the table names the first, second, first, second, first.
    // The number of directories must not be 0 when there are pointers.
    for (int i = 0; i < pointers; ++i)
        offsets.push_back(named[static_cast<size_t>(i % subDirectories)]);
    const uint32_t table = putLongs(bytes, offsets);
    const Entry pointer{330, kLong, static_cast<uint32_t>(pointers), table};
    uint32_t previous = putFirstDirectory(bytes, packet, packetAt, {pointer});
    for (int i = 1; i < directories; ++i) {
        const uint32_t directory = putDirectory(bytes, {pointer});
        put32At(bytes, nextField(bytes, previous), directory);
        previous = directory;
    }
    return bytes;
}

Bytes PacketSharedWithBrokenSubIfd(const std::string& packet)
{
    uint32_t packetAt = 0;
    Bytes bytes = start(packet, packetAt);
    constexpr uint16_t kUndefined = 7;
    constexpr uint32_t kPastTheEnd = 0x10000000;
    const uint32_t subIfd = putDirectory(bytes,
        {{256, kShort, 1, 4}, {700, kByte, static_cast<uint32_t>(packet.size()), packetAt},
            {33723, kUndefined, 100, kPastTheEnd}});
    // A single offset fits in the entry, so the value is the SubIFD's own offset and no table is
    // needed.
    putFirstDirectory(bytes, packet, packetAt, {{330, kLong, 1, subIfd}});
    return bytes;
}

Bytes WithLeftovers(const std::string& packet, const std::string& leftover, int copies)
{
    uint32_t packetAt = 0;
    Bytes bytes = start(packet, packetAt);
    putFirstDirectory(bytes, packet, packetAt, {});
    // Appending after the directory moves nothing, so the offsets already written stay valid.
    for (int i = 0; i < copies; ++i)
        bytes.insert(bytes.end(), leftover.begin(), leftover.end());
    return bytes;
}

} // namespace sharedtiff
