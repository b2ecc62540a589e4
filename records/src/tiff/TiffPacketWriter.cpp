#include "tiff/TiffPacketWriter.h"

#include "tiff/TiffEntryBytes.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

// TIFF wants every offset on a word (even) boundary.
uint64_t evenUp(uint64_t offset)
{
    return offset + (offset & 1);
}

std::vector<uint8_t> encodeDirectory(const TiffDirectory& directory, TiffByteOrder order)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(directory.byteSize()));
    ByteOrder::Write16(bytes.data(), static_cast<uint16_t>(directory.entries.size()), order);
    for (size_t i = 0; i < directory.entries.size(); ++i)
        EncodeTiffEntry(directory.entries[i], bytes.data() + 2 + kTiffEntrySize * i, order);
    ByteOrder::Write32(bytes.data() + bytes.size() - 4, directory.next, order);
    return bytes;
}

// The first directory with its tag 700 entry (of whatever type) replaced by one for the
// packet, kept in ascending tag order.
TiffDirectory withPacketEntry(const TiffDirectory& directory, uint32_t count, uint32_t offset)
{
    TiffDirectory copy = directory;
    std::erase_if(copy.entries, [](const TiffEntry& e) { return e.tag == TiffTag::XmlPacket; });
    const TiffEntry entry{TiffTag::XmlPacket, static_cast<uint16_t>(TiffType::Byte), count, offset};
    const auto place = std::find_if(copy.entries.begin(), copy.entries.end(),
        [](const TiffEntry& e) { return e.tag > TiffTag::XmlPacket; });
    copy.entries.insert(place, entry);
    return copy;
}

// Appends to the end of the file, and cuts everything appended off again unless the new
// bytes were put in use.
class Appender {
public:
    Appender(RandomAccessFile& file, uint64_t end)
        : m_file(file)
        , m_originalEnd(end)
        , m_end(end)
    { }

    ~Appender()
    {
        if (!m_committed && m_end != m_originalEnd)
            m_file.truncate(m_originalEnd);
    }

    // Adds the bytes at the first even position (a zero byte fills the gap) and gives it.
    bool add(std::span<const uint8_t> bytes, uint64_t& position)
    {
        const uint64_t end = m_end;
        position = evenUp(end);
        m_end = position + bytes.size();
        const uint8_t zero = 0;
        if (position != end && !m_file.writeAt(end, &zero, 1))
            return false;
        return m_file.writeAt(position, bytes.data(), bytes.size());
    }
    void commit() { m_committed = true; }

private:
    RandomAccessFile& m_file;
    const uint64_t m_originalEnd;
    uint64_t m_end;
    bool m_committed = false;
};

// Writes the few bytes that put the appended ones in use. When the write fails and the bytes
// there are still the old ones, the appended bytes are cut off again; otherwise they stay, as
// the file may use them.
bool switchTo(RandomAccessFile& file, uint64_t at, const uint8_t* bytes, size_t length, Appender& appender)
{
    std::vector<uint8_t> old(length);
    if (!file.readAt(at, old.data(), length))
        return false;
    if (file.writeAt(at, bytes, length)) {
        appender.commit();
        return file.sync();
    }
    std::vector<uint8_t> present(length);
    if (!file.readAt(at, present.data(), length) || present != old)
        appender.commit();
    return false;
}

} // namespace

TiffPacketWrite WriteTiffXmpPacket(
    RandomAccessFile& file, TiffLayout& layout, std::span<const uint8_t> packet)
{
    if (layout.directories.empty())
        return TiffPacketWrite::NoRoom;
    TiffDirectory& first = layout.directories.front();
    const int index = layout.xmpEntryIndex();

    if (index >= 0) {
        TiffEntry& entry = first.entries[static_cast<size_t>(index)];
        if (!entry.holdsValue() && entry.length() == packet.size()) {
            if (!file.writeAt(layout.base + entry.value, packet.data(), packet.size()) || !file.sync())
                return TiffPacketWrite::Failed;
            return TiffPacketWrite::Written;
        }
    }

    const auto end = file.size();
    if (!end)
        return TiffPacketWrite::Failed;
    // Room for the packet, and for a new first directory one entry longer than the old.
    const uint64_t needed = evenUp(evenUp(*end) + packet.size()) + first.byteSize() + kTiffEntrySize;
    if (packet.size() > kMaxOffset || needed - layout.base > kMaxOffset)
        return TiffPacketWrite::NoRoom;
    if (index < 0 && first.entries.size() >= std::numeric_limits<uint16_t>::max())
        return TiffPacketWrite::NoRoom;

    Appender appender(file, *end);
    const auto count = static_cast<uint32_t>(packet.size());
    uint32_t value = 0; // the packet itself when it fits in the entry, else where it lies
    if (packet.size() <= 4) {
        uint8_t bytes[4] = {};
        std::copy(packet.begin(), packet.end(), bytes);
        value = ByteOrder::Read32(bytes, layout.order);
    } else {
        uint64_t packetPosition = 0;
        if (!appender.add(packet, packetPosition) || !file.sync())
            return TiffPacketWrite::Failed;
        value = static_cast<uint32_t>(packetPosition - layout.base);
    }

    if (index >= 0) {
        // Count and value are the entry's last eight bytes: one small write switches from
        // the old packet to the new.
        TiffEntry entry = first.entries[static_cast<size_t>(index)];
        entry.count = count;
        entry.value = value;
        uint8_t bytes[kTiffEntrySize];
        EncodeTiffEntry(entry, bytes, layout.order);
        const uint64_t at = layout.base + first.entryOffset(static_cast<size_t>(index)) + 4;
        if (!switchTo(file, at, bytes + 4, 8, appender))
            return TiffPacketWrite::Failed;
        first.entries[static_cast<size_t>(index)] = entry;
        return TiffPacketWrite::Written;
    }

    TiffDirectory copy = withPacketEntry(first, count, value);
    const auto bytes = encodeDirectory(copy, layout.order);
    uint64_t directoryPosition = 0;
    if (!appender.add(bytes, directoryPosition) || !file.sync())
        return TiffPacketWrite::Failed;
    copy.offset = static_cast<uint32_t>(directoryPosition - layout.base);
    uint8_t pointer[4];
    ByteOrder::Write32(pointer, copy.offset, layout.order);
    if (!switchTo(file, layout.base + TiffHeader::FirstDirectoryField, pointer, 4, appender))
        return TiffPacketWrite::Failed;
    layout.firstDirectory = copy.offset;
    first = std::move(copy);
    return TiffPacketWrite::Written;
}
