#include "tiff/TiffLayoutReader.h"

#include "tiff/TiffEntryBytes.h"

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

// The numbers of a SHORT or LONG entry; false for another type or unreadable data.
bool readNumbers(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::vector<uint64_t>& numbers)
{
    const auto type = static_cast<TiffType>(entry.type);
    if (type != TiffType::Short && type != TiffType::Long)
        return false;
    std::vector<uint8_t> data;
    if (!ReadTiffTagData(file, layout, entry, data))
        return false;
    const size_t width = type == TiffType::Short ? 2 : 4;
    numbers.clear();
    for (size_t at = 0; at + width <= data.size(); at += width)
        numbers.push_back(width == 2 ? ByteOrder::Read16(data.data() + at, layout.order)
                                     : ByteOrder::Read32(data.data() + at, layout.order));
    return true;
}

// Notes where the directory's strips or tiles lie; false when one reaches past the end of the
// file (a file cut short) or their tables cannot be read.
bool readImageData(RandomAccessFile& file, uint64_t size, const TiffDirectory& directory, TiffLayout& layout)
{
    const uint16_t pairs[][2] = {
        {TiffTag::StripOffsets, TiffTag::StripByteCounts}, {TiffTag::TileOffsets, TiffTag::TileByteCounts}};
    for (const auto& pair : pairs) {
        const TiffEntry* offsets = directory.find(pair[0]);
        const TiffEntry* counts = directory.find(pair[1]);
        if (!offsets || !counts)
            continue;
        std::vector<uint64_t> starts;
        std::vector<uint64_t> lengths;
        if (!readNumbers(file, layout, *offsets, starts) || !readNumbers(file, layout, *counts, lengths))
            return false;
        for (size_t i = 0; i < starts.size() && i < lengths.size(); ++i) {
            if (!fitsIn(starts[i], lengths[i], size))
                return false;
            layout.imageData.push_back({starts[i], lengths[i]});
        }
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
    std::unordered_set<uint32_t> seen;
    uint64_t entryBytes = 0;
    uint32_t offset = layout.firstDirectory;
    do {
        if (offset < TiffHeader::Size || !seen.insert(offset).second || seen.size() > kMaxTiffDirectories)
            return TiffLayoutStatus::Damaged;
        uint8_t countBytes[2];
        if (!fitsIn(offset, 2, size) || !file.readAt(base + offset, countBytes, 2))
            return TiffLayoutStatus::Damaged;
        const uint16_t count = ByteOrder::Read16(countBytes, layout.order);
        const uint64_t bodySize = kTiffEntrySize * uint64_t{count} + 4;
        entryBytes += kTiffEntrySize * uint64_t{count};
        if (!fitsIn(uint64_t{offset} + 2, bodySize, size) || entryBytes > size)
            return TiffLayoutStatus::Damaged;
        std::vector<uint8_t> body(static_cast<size_t>(bodySize));
        if (!file.readAt(base + offset + 2, body.data(), body.size()))
            return TiffLayoutStatus::Damaged;

        TiffDirectory directory;
        directory.offset = offset;
        directory.entries.reserve(count);
        for (size_t i = 0; i < count; ++i)
            directory.entries.push_back(DecodeTiffEntry(body.data() + kTiffEntrySize * i, layout.order));
        directory.next = ByteOrder::Read32(body.data() + kTiffEntrySize * count, layout.order);
        offset = directory.next;
        layout.directories.push_back(std::move(directory));

        for (const TiffEntry& entry : layout.directories.back().entries)
            if (!entry.holdsValue() && !fitsIn(entry.value, entry.length(), size))
                return TiffLayoutStatus::Damaged;
    } while (offset != 0);
    for (const TiffDirectory& directory : layout.directories)
        if (!readImageData(file, size, directory, layout))
            return TiffLayoutStatus::Damaged;
    return TiffLayoutStatus::Complete;
}

bool ReadTiffTagData(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::vector<uint8_t>& data)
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
    if (!file.readAt(layout.base + entry.value, data.data(), data.size())) {
        data.clear();
        return false;
    }
    return true;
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
