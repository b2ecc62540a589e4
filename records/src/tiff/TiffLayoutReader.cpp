#include "tiff/TiffLayoutReader.h"

#include "tiff/TiffEntryBytes.h"
#include "tiff/TiffTableReader.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool fitsIn(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

TiffLayoutStatus readHeader(RandomAccessFile& file, uint64_t base, uint64_t size, TiffLayout& layout)
{
    uint8_t header[TiffHeader::Size];
    if (!fitsIn(base, sizeof header, size) || !file.readAt(base, header, sizeof header))
        return TiffLayoutStatus::NotTiff;
    if (header[0] == TiffHeader::LittleEndianMark && header[1] == TiffHeader::LittleEndianMark)
        layout.order = TiffByteOrder::Little;
    else if (header[0] == TiffHeader::BigEndianMark && header[1] == TiffHeader::BigEndianMark)
        layout.order = TiffByteOrder::Big;
    else
        return TiffLayoutStatus::NotTiff;
    const uint16_t version = ByteOrder::Read16(header + 2, layout.order);
    if (version == TiffHeader::BigTiffVersion)
        return TiffLayoutStatus::BigTiff;
    if (version != TiffHeader::ClassicVersion)
        return TiffLayoutStatus::NotTiff;
    layout.base = base;
    layout.firstDirectory = ByteOrder::Read32(header + TiffHeader::FirstDirectoryField, layout.order);
    return TiffLayoutStatus::Complete;
}

// What reading the data that one pair of tags locates found.
enum class DataRanges {
    Noted, // every piece lies inside the file, or the same tables were read before
    Damaged, // a piece reaches past the end of the file, or the tables cannot be read
    NotRead, // the tables read before took the budget: where the data lies is not known
};

// Notes where the data that one pair of tags locates lies (their offsets and their lengths).
DataRanges readDataRanges(TiffTableReader& tables, uint64_t size, const TiffDirectory& directory,
    uint16_t offsetsTag, uint16_t lengthsTag, TiffLayout& layout)
{
    const TiffEntry* offsets = directory.find(offsetsTag);
    const TiffEntry* counts = directory.find(lengthsTag);
    if (!offsets || !counts)
        return DataRanges::Noted;
    std::vector<uint64_t> starts;
    std::vector<uint64_t> lengths;
    switch (tables.pair(*offsets, *counts, starts, lengths)) {
    case TiffTableReader::Answer::Read:
        break;
    case TiffTableReader::Answer::ReadBefore:
        return DataRanges::Noted;
    case TiffTableReader::Answer::Unreadable:
        return DataRanges::Damaged;
    case TiffTableReader::Answer::OverBudget:
        return DataRanges::NotRead;
    }
    for (size_t i = 0; i < starts.size() && i < lengths.size(); ++i) {
        if (!fitsIn(starts[i], lengths[i], size))
            return DataRanges::Damaged;
        layout.imageData.add(starts[i], lengths[i]);
    }
    return DataRanges::Noted;
}

// Notes where the directory's strips or tiles lie; false when one reaches past the end of the
// file (a file cut short) or their tables cannot be read. Tables beyond the budget leave the
// file's uses not wholly known.
bool readImageData(TiffTableReader& tables, uint64_t size, const TiffDirectory& directory, TiffLayout& layout)
{
    for (const auto& [offsetsTag, lengthsTag] : {std::pair{TiffTag::StripOffsets, TiffTag::StripByteCounts},
             std::pair{TiffTag::TileOffsets, TiffTag::TileByteCounts}})
        switch (readDataRanges(tables, size, directory, offsetsTag, lengthsTag, layout)) {
        case DataRanges::Noted:
            break;
        case DataRanges::Damaged:
            return false;
        case DataRanges::NotRead:
            layout.allUsesKnown = false;
            break;
        }
    return true;
}

// The same for a JPEG thumbnail, which no reader of the records needs: one that cannot be
// found only leaves the file's uses not wholly known.
void readThumbnail(TiffTableReader& tables, uint64_t size, const TiffDirectory& directory, TiffLayout& layout)
{
    if (readDataRanges(tables, size, directory, TiffTag::JpegInterchangeFormat,
            TiffTag::JpegInterchangeFormatLength, layout)
        != DataRanges::Noted)
        layout.allUsesKnown = false;
}

// Reads the directories of one file, each at most once, within bounds that a hostile file
// cannot stretch: their number, and entries that together take no more bytes than the file.
class DirectoryReader {
public:
    DirectoryReader(RandomAccessFile& file, const TiffLayout& layout, uint64_t size)
        : m_file(file)
        , m_layout(layout)
        , m_size(size)
    { }

    // False when the directory lies (in part) outside the file or was read before.
    bool read(uint32_t offset, TiffDirectory& directory)
    {
        if (offset < TiffHeader::Size || !m_seen.insert(offset).second || m_seen.size() > kMaxTiffDirectories)
            return false;
        uint8_t countBytes[2];
        if (!fitsIn(offset, 2, m_size) || !m_file.readAt(m_layout.base + offset, countBytes, 2))
            return false;
        const uint16_t count = ByteOrder::Read16(countBytes, m_layout.order);
        const uint64_t bodySize = kTiffEntrySize * uint64_t{count} + 4;
        m_entryBytes += kTiffEntrySize * uint64_t{count};
        if (!fitsIn(uint64_t{offset} + 2, bodySize, m_size) || m_entryBytes > m_size)
            return false;
        std::vector<uint8_t> body(static_cast<size_t>(bodySize));
        if (!m_file.readAt(m_layout.base + offset + 2, body.data(), body.size()))
            return false;
        directory.offset = offset;
        directory.entries.reserve(count);
        for (size_t i = 0; i < count; ++i)
            directory.entries.push_back(DecodeTiffEntry(body.data() + kTiffEntrySize * i, m_layout.order));
        directory.next = ByteOrder::Read32(body.data() + kTiffEntrySize * count, m_layout.order);
        return true;
    }

    bool holdsOnlyDataInside(const TiffDirectory& directory) const
    {
        return std::all_of(directory.entries.begin(), directory.entries.end(), [&](const TiffEntry& entry) {
            return entry.holdsValue() || fitsIn(entry.value, entry.length(), m_size);
        });
    }

    bool wasRead(uint32_t offset) const { return m_seen.contains(offset); }
    // No further directory may be read.
    bool full() const { return m_seen.size() >= kMaxTiffDirectories; }

private:
    RandomAccessFile& m_file;
    const TiffLayout& m_layout;
    const uint64_t m_size;
    std::unordered_set<uint32_t> m_seen;
    uint64_t m_entryBytes = 0;
};

bool pointsToDirectories(const TiffEntry& entry)
{
    return entry.tag == TiffTag::SubIfds || entry.tag == TiffTag::ExifIfd || entry.tag == TiffTag::GpsIfd
        || entry.tag == TiffTag::InteropIfd;
}

// Follows every pointer to a sub-directory, and every chain they start, from the directories
// read so far. Nothing here makes the file damaged: a save only needs to know when not all is
// known (allUsesKnown).
void readSubDirectories(TiffTableReader& tables, uint64_t size, DirectoryReader& reader, TiffLayout& layout)
{
    std::vector<uint64_t> pending;
    const auto notePointers = [&](const TiffDirectory& directory) {
        for (const TiffEntry& entry : directory.entries) {
            if (!pointsToDirectories(entry))
                continue;
            // A table of more pointers than directories may be read is refused unread.
            if (pending.size() + entry.count > kMaxTiffDirectories) {
                layout.allUsesKnown = false;
                continue;
            }
            std::vector<uint64_t> offsets;
            switch (tables.numbers(entry, offsets)) {
            case TiffTableReader::Answer::Read:
                pending.insert(pending.end(), offsets.begin(), offsets.end());
                break;
            case TiffTableReader::Answer::ReadBefore: // its directories are read or pending
                break;
            case TiffTableReader::Answer::Unreadable:
            case TiffTableReader::Answer::OverBudget:
                layout.allUsesKnown = false;
                break;
            }
        }
    };
    for (const TiffDirectory& directory : layout.directories) {
        notePointers(directory);
        readThumbnail(tables, size, directory, layout);
    }
    while (!pending.empty()) {
        if (reader.full()) {
            layout.allUsesKnown = false;
            return;
        }
        const uint64_t offset = pending.back();
        pending.pop_back();
        if (offset == 0 || (offset <= UINT32_MAX && reader.wasRead(static_cast<uint32_t>(offset))))
            continue;
        TiffDirectory directory;
        if (offset > UINT32_MAX || !reader.read(static_cast<uint32_t>(offset), directory)
            || !reader.holdsOnlyDataInside(directory) || !readImageData(tables, size, directory, layout)) {
            layout.allUsesKnown = false;
            continue;
        }
        readThumbnail(tables, size, directory, layout);
        layout.subDirectories.push_back(std::move(directory));
        const TiffDirectory& read = layout.subDirectories.back();
        if (read.next != 0)
            pending.push_back(read.next);
        notePointers(read);
    }
}

// The data bytes of an entry into a vector or a string.
template <class Bytes>
bool readTagData(RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, Bytes& data)
{
    data.clear();
    if (entry.holdsValue()) {
        uint8_t bytes[4];
        ByteOrder::Write32(bytes, entry.value, layout.order);
        data.assign(bytes, bytes + entry.length());
        return true;
    }
    const auto fileSize = file.size();
    if (!fileSize || *fileSize < layout.base || !fitsIn(entry.value, entry.length(), *fileSize - layout.base))
        return false;
    data.resize(static_cast<size_t>(entry.length()));
    if (!file.readAt(layout.base + entry.value, reinterpret_cast<uint8_t*>(data.data()), data.size())) {
        data.clear();
        return false;
    }
    return true;
}

} // namespace

TiffLayoutStatus ReadTiffLayout(RandomAccessFile& file, uint64_t base, TiffLayout& layout)
{
    layout = TiffLayout{};
    const auto fileSize = file.size();
    if (!fileSize)
        return TiffLayoutStatus::NotTiff;
    if (const auto status = readHeader(file, base, *fileSize, layout); status != TiffLayoutStatus::Complete)
        return status;
    const uint64_t size = *fileSize - base; // the TIFF data, as its offsets count

    // Directories may not overlap the header; their entries together may not take more
    // bytes than the file has, which bounds memory even when directories overlap.
    DirectoryReader reader(file, layout, size);
    TiffTableReader tables(file, layout, size);
    uint32_t offset = layout.firstDirectory;
    do {
        TiffDirectory directory;
        if (!reader.read(offset, directory))
            return TiffLayoutStatus::Damaged;
        offset = directory.next;
        layout.directories.push_back(std::move(directory));
        if (!reader.holdsOnlyDataInside(layout.directories.back()))
            return TiffLayoutStatus::Damaged;
    } while (offset != 0);
    for (const TiffDirectory& directory : layout.directories)
        if (!readImageData(tables, size, directory, layout))
            return TiffLayoutStatus::Damaged;
    readSubDirectories(tables, size, reader, layout);
    return TiffLayoutStatus::Complete;
}

bool ReadTiffTagData(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::vector<uint8_t>& data)
{
    return readTagData(file, layout, entry, data);
}

bool ReadTiffTagData(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::string& data)
{
    return readTagData(file, layout, entry, data);
}

bool TiffEntryInlineNumber(const TiffEntry& entry, TiffByteOrder order, uint32_t& number)
{
    if (!entry.holdsValue() || entry.count == 0)
        return false;
    uint8_t bytes[4];
    ByteOrder::Write32(bytes, entry.value, order);
    switch (TiffTypeSize(entry.type)) {
    case 1:
        number = bytes[0];
        return true;
    case 2:
        number = ByteOrder::Read16(bytes, order);
        return true;
    default:
        number = entry.value;
        return true;
    }
}
