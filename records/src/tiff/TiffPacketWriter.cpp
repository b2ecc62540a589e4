#include "tiff/TiffPacketWriter.h"

#include "tiff/TiffEntryBytes.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();
constexpr uint8_t kBlank = ' ';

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
    uint64_t end() const { return m_end; }

private:
    RandomAccessFile& m_file;
    const uint64_t m_originalEnd;
    uint64_t m_end;
    bool m_committed = false;
};

enum class Switch {
    NotMade, // the bytes there are still the old ones
    Made, // the new bytes are in place (see `synced` for whether they are on the disk)
    Unknown, // the write failed and the bytes there cannot be told
};

// Writes the few bytes that put the new ones in use. Once the appended bytes may be in use
// they are no longer cut off again.
Switch switchTo(RandomAccessFile& file, uint64_t at, const uint8_t* bytes, size_t length, Appender& appender,
    bool& synced)
{
    synced = false;
    std::vector<uint8_t> old(length);
    if (!file.readAt(at, old.data(), length))
        return Switch::NotMade;
    if (file.writeAt(at, bytes, length)) {
        appender.commit();
        synced = file.sync();
        return Switch::Made;
    }
    std::vector<uint8_t> present(length);
    if (file.readAt(at, present.data(), length) && present == old)
        return Switch::NotMade;
    appender.commit();
    return Switch::Unknown;
}

// Blanks are synced by the caller, once for all it blanks.
bool writeBlanks(RandomAccessFile& file, uint64_t at, uint64_t length)
{
    constexpr uint64_t kPiece = 1 << 20;
    const std::vector<uint8_t> blanks(static_cast<size_t>(std::min(length, kPiece)), kBlank);
    for (uint64_t done = 0; done < length;) {
        const auto piece = static_cast<size_t>(std::min(length - done, kPiece));
        if (!file.writeAt(at + done, blanks.data(), piece))
            return false;
        done += piece;
    }
    return true;
}

// Takes a slot written for a save that did not switch to it out of use again.
void blankSlot(RandomAccessFile& file, uint64_t at, uint64_t length)
{
    if (writeBlanks(file, at, length))
        file.sync();
}

// The blank stretch beside the live packet that a former save left, when it can take the
// new packet: nothing of the structure points into it, and all that does point anywhere is
// known. From the start of the TIFF data; 0 for none. False when the file cannot be read.
bool findDeadSlot(RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, uint64_t fileSize,
    uint64_t& found)
{
    found = 0;
    // Something not known may point into the slot.
    if (!layout.allUsesKnown)
        return true;
    const uint64_t live = entry.value;
    const uint64_t length = entry.length();
    const TiffRangeSet used = layout.usedRanges();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (const uint64_t slot : {live + length, live >= length ? live - length : 0}) {
        if (slot < TiffHeader::Size || slot + length > fileSize - layout.base || used.overlaps(slot, length))
            continue;
        if (!file.readAt(layout.base + slot, bytes.data(), bytes.size()))
            return false;
        if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == kBlank; })) {
            found = slot;
            return true;
        }
    }
    return true;
}

// Whether the bytes a switch changes are also read as something else: an entry's data, a strip
// or tile, or another directory. In a file tangled like that the switch would change more than
// where the packet lies, so the file is left as it is.
bool sharedWithData(const TiffLayout& layout, uint64_t at, uint64_t size)
{
    const auto overlaps = [&](const TiffRange& range) { return range.overlaps(at, size); };
    for (const auto* list : {&layout.directories, &layout.subDirectories})
        for (const TiffDirectory& directory : *list) {
            // The first directory itself holds the bytes a switch changes.
            if (&directory != &layout.directories.front()
                && overlaps({directory.offset, directory.byteSize()}))
                return true;
            for (const TiffEntry& entry : directory.entries)
                if (!entry.holdsValue() && overlaps({entry.value, entry.length()}))
                    return true;
        }
    return layout.imageData.overlaps(at, size);
}

// Overwrites a packet no entry points to any more with blanks, so that the values it held
// leave the file; false when nothing was written. Only in a file every use of which is known:
// another structure may still read the packet. Its failure leaves the new packet in use all
// the same; the next save finds the packet again (blankDeadPackets).
bool blankOut(
    RandomAccessFile& file, const TiffLayout& layout, const TiffRangeSet& used, const TiffRange& former)
{
    return layout.allUsesKnown && former.length > 0 && !used.overlaps(former.offset, former.length)
        && writeBlanks(file, layout.base + former.offset, former.length);
}

// The stretches of the TIFF data that nothing the structure knows points into, in order.
std::vector<TiffRange> unusedStretches(const TiffRangeSet& used, uint64_t dataSize)
{
    std::vector<TiffRange> unused;
    uint64_t at = 0;
    for (const TiffRange& range : used.ranges()) {
        if (range.offset > at && at < dataSize)
            unused.push_back({at, std::min(range.offset, dataSize) - at});
        at = std::max(at, range.offset + range.length);
    }
    if (at < dataSize)
        unused.push_back({at, dataSize - at});
    return unused;
}

// A packet in a stretch: from its begin instruction to the close of its end instruction, or,
// for one cut short (a save killed while writing it), to where its text stops: the next begin
// instruction, a zero byte or the stretch's end.
struct PacketText {
    size_t offset = 0;
    std::string_view text;
    bool whole = false;
};

std::vector<PacketText> packetsIn(std::string_view bytes)
{
    constexpr std::string_view kBegin = "<?xpacket begin=";
    constexpr std::string_view kEnd = "<?xpacket end=";
    constexpr std::string_view kClose = "?>";
    std::vector<PacketText> packets;
    for (size_t begin = bytes.find(kBegin); begin != std::string_view::npos;) {
        const size_t next = bytes.find(kBegin, begin + kBegin.size());
        std::string_view text = bytes.substr(begin, next == std::string_view::npos ? next : next - begin);
        text = text.substr(0, text.find('\0'));
        const size_t end = text.find(kEnd);
        const size_t close = end == std::string_view::npos ? end : text.find(kClose, end + kEnd.size());
        const bool whole = close != std::string_view::npos;
        packets.push_back({begin, whole ? text.substr(0, close + kClose.size()) : text, whole});
        begin = next;
    }
    return packets;
}

// Whether every UID the text holds, as an attribute or an element, is the record's (one cut
// off in its value included).
bool namesNoOtherUid(std::string_view text, const std::string& uid)
{
    constexpr std::string_view kName = "UID";
    for (size_t at = text.find(kName); at != std::string_view::npos; at = text.find(kName, at + 1)) {
        std::string_view value = text.substr(at + kName.size());
        if (value.starts_with("='") || value.starts_with("=\""))
            value.remove_prefix(2);
        else if (value.starts_with(">"))
            value.remove_prefix(1);
        else
            continue;
        // An element's end tag, followed by the next tag or white space, names no value.
        if (!value.empty() && (value.front() == '<' || value.front() == ' ' || value.front() == '\n'))
            continue;
        value = value.substr(0, uid.size());
        if (value != std::string_view(uid).substr(0, value.size()))
            return false;
    }
    return true;
}

bool isOwn(const PacketText& packet, const TiffRecordMarks& marks)
{
    const auto holds
        = [&](const std::string& mark) { return packet.text.find(mark) != std::string_view::npos; };
    if (holds(marks.ns) && holds(marks.uid))
        return true;
    return !packet.whole && !marks.about.empty() && holds(marks.about)
        && namesNoOtherUid(packet.text, marks.uid);
}

// Blanks the packets in stretches nothing points into that are stale copies of this record
// (TiffRecordMarks tells them): a former packet whose blanking failed, or the new packet of a
// save killed before its switch, would otherwise keep the values it held in the file for good.
// Whatever else lies there is never touched, whatever it holds: the structures of other
// programs (a maker note's, say) may point there in ways not known. Nothing is blanked in a
// file not every use of which is known, and stretches longer than a packet's slots ever are
// (image data the structure does not describe) are not read.
// Answers whether anything was written.
bool blankDeadPackets(RandomAccessFile& file, const TiffLayout& layout, const TiffRangeSet& used,
    const TiffRecordMarks& ownMarks)
{
    constexpr uint64_t kLongestStretch = 64 << 20;
    constexpr size_t kShortestPacket = 16;
    const auto size = file.size();
    if (ownMarks.ns.empty() || ownMarks.uid.empty() || !layout.allUsesKnown || !size || *size < layout.base)
        return false;
    // Copies side by side (as many killed saves leave them) are blanked by one write.
    TiffRangeSet stale;
    for (const TiffRange& stretch : unusedStretches(used, *size - layout.base)) {
        if (stretch.length < kShortestPacket || stretch.length > kLongestStretch)
            continue;
        std::string bytes(static_cast<size_t>(stretch.length), '\0');
        if (!file.readAt(
                layout.base + stretch.offset, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))
            continue;
        for (const PacketText& packet : packetsIn(bytes))
            if (isOwn(packet, ownMarks))
                stale.add(stretch.offset + packet.offset, packet.text.size());
    }
    bool written = false;
    for (const TiffRange& range : stale.ranges())
        written = writeBlanks(file, layout.base + range.offset, range.length) || written;
    return written;
}

// Another program changed the file after the new bytes were appended: they are cut off again
// only while nothing follows them, so that nothing the other program added goes.
TiffPacketWrite changedBeforeSwitch(RandomAccessFile& file, Appender& appender)
{
    if (file.size() != appender.end())
        appender.commit();
    return TiffPacketWrite::Changed;
}

// The switch made: the former packet and any other dead one are blanked, with one sync for
// all of them.
TiffPacketWrite afterSwitch(RandomAccessFile& file, const TiffLayout& layout, const TiffRange& former,
    const TiffRecordMarks& ownMarks)
{
    const TiffRangeSet used = layout.usedRanges();
    const bool blanked = blankOut(file, layout, used, former);
    if (blankDeadPackets(file, layout, used, ownMarks) || blanked)
        file.sync();
    return TiffPacketWrite::Written;
}

} // namespace

TiffPacketWrite WriteTiffXmpPacket(RandomAccessFile& file, TiffLayout& layout,
    std::span<const uint8_t> packet, const TiffSwitchCheck& mayStillSwitch, const TiffRecordMarks& ownMarks)
{
    const auto switchAllowed = [&] { return !mayStillSwitch || mayStillSwitch(); };
    if (layout.directories.empty())
        return TiffPacketWrite::NoRoom;
    TiffDirectory& first = layout.directories.front();
    const int index = layout.xmpEntryIndex();

    const auto end = file.size();
    if (!end)
        return TiffPacketWrite::Failed;
    if (index >= 0 ? sharedWithData(layout, first.entryOffset(static_cast<size_t>(index)) + 4, 8)
                   : sharedWithData(layout, TiffHeader::FirstDirectoryField, 4))
        return TiffPacketWrite::Tangled;
    // The packet that is live now, blanked once the new one is in use.
    TiffRange former;
    if (index >= 0 && !first.entries[static_cast<size_t>(index)].holdsValue())
        former = {first.entries[static_cast<size_t>(index)].value,
            first.entries[static_cast<size_t>(index)].length()};

    if (index >= 0 && former.length == packet.size()) {
        // The blank slot a former save left beside the live packet takes the new one.
        TiffEntry entry = first.entries[static_cast<size_t>(index)];
        uint64_t slot = 0;
        if (!findDeadSlot(file, layout, entry, *end, slot))
            return TiffPacketWrite::Failed;
        if (slot != 0) {
            if (!file.writeAt(layout.base + slot, packet.data(), packet.size()) || !file.sync()) {
                blankSlot(file, layout.base + slot, packet.size());
                return TiffPacketWrite::Failed;
            }
            entry.value = static_cast<uint32_t>(slot);
            uint8_t bytes[kTiffEntrySize];
            EncodeTiffEntry(entry, bytes, layout.order);
            Appender nothing(file, *end);
            if (!switchAllowed()) {
                blankSlot(file, layout.base + slot, packet.size());
                return TiffPacketWrite::Changed;
            }
            bool synced = false;
            const uint64_t at = layout.base + first.entryOffset(static_cast<size_t>(index)) + 4;
            switch (switchTo(file, at, bytes + 4, 8, nothing, synced)) {
            case Switch::NotMade:
                blankSlot(file, layout.base + slot, packet.size());
                return TiffPacketWrite::Failed;
            case Switch::Unknown:
                return TiffPacketWrite::NotSynced;
            case Switch::Made:
                break;
            }
            first.entries[static_cast<size_t>(index)] = entry;
            if (!synced)
                return TiffPacketWrite::NotSynced;
            return afterSwitch(file, layout, former, ownMarks);
        }
    }

    // Room for the packet and a blank slot as long for the next save, and for a new first
    // directory one entry longer than the old.
    const uint64_t needed = evenUp(evenUp(*end) + 2 * packet.size()) + first.byteSize() + kTiffEntrySize;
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
        std::vector<uint8_t> region(packet.begin(), packet.end());
        region.resize(2 * packet.size(), kBlank);
        uint64_t packetPosition = 0;
        if (!appender.add(region, packetPosition) || !file.sync())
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
        if (!switchAllowed())
            return changedBeforeSwitch(file, appender);
        bool synced = false;
        switch (switchTo(file, at, bytes + 4, 8, appender, synced)) {
        case Switch::NotMade:
            return TiffPacketWrite::Failed;
        case Switch::Unknown:
            return TiffPacketWrite::NotSynced;
        case Switch::Made:
            break;
        }
        first.entries[static_cast<size_t>(index)] = entry;
        // Only a switch on the disk lets the old packet go: after a crash the old entry could
        // come back.
        if (!synced)
            return TiffPacketWrite::NotSynced;
        return afterSwitch(file, layout, former, ownMarks);
    }

    // A packet typed otherwise gives way to the new one and is blanked like any former one.
    const int other = layout.packetEntryIndex();
    if (other >= 0 && !first.entries[static_cast<size_t>(other)].holdsValue())
        former = {first.entries[static_cast<size_t>(other)].value,
            first.entries[static_cast<size_t>(other)].length()};
    TiffDirectory copy = withPacketEntry(first, count, value);
    const auto bytes = encodeDirectory(copy, layout.order);
    uint64_t directoryPosition = 0;
    if (!appender.add(bytes, directoryPosition) || !file.sync())
        return TiffPacketWrite::Failed;
    copy.offset = static_cast<uint32_t>(directoryPosition - layout.base);
    uint8_t pointer[4];
    ByteOrder::Write32(pointer, copy.offset, layout.order);
    if (!switchAllowed())
        return changedBeforeSwitch(file, appender);
    bool synced = false;
    switch (switchTo(file, layout.base + TiffHeader::FirstDirectoryField, pointer, 4, appender, synced)) {
    case Switch::NotMade:
        return TiffPacketWrite::Failed;
    case Switch::Unknown:
        return TiffPacketWrite::NotSynced;
    case Switch::Made:
        break;
    }
    layout.firstDirectory = copy.offset;
    first = std::move(copy);
    if (!synced)
        return TiffPacketWrite::NotSynced;
    return afterSwitch(file, layout, former, ownMarks);
}
