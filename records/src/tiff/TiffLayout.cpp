/*
 * Answers questions about a layout that is already filled in: which entry carries a tag, and which
 * bytes the structure occupies, worked out anew from the directories at each call.
 */
#include "tiff/TiffLayout.h"

const TiffEntry* TiffLayout::find(uint16_t tag, uint16_t type) const
{
    for (const TiffDirectory& directory : directories)
        if (const TiffEntry* entry = directory.find(tag, type))
            return entry;
    return nullptr;
}

int TiffLayout::xmpEntryIndex() const
{
    // front() on an empty vector is undefined, so this check must come first.
    if (directories.empty())
        return -1;
    const auto& entries = directories.front().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto type = static_cast<TiffType>(entries[i].type);
        if (entries[i].tag == TiffTag::XmlPacket && (type == TiffType::Byte || type == TiffType::Undefined))
            return static_cast<int>(i);
    }
    return -1;
}

int TiffLayout::packetEntryIndex() const
{
    if (directories.empty())
        return -1;
    const auto& entries = directories.front().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].tag == TiffTag::XmlPacket)
            return static_cast<int>(i);
    }
    return -1;
}

bool TiffLayout::inUse(uint64_t at, uint64_t size) const
{
    // Builds the whole set for one test; to test many stretches, keep one usedRanges() result.
    return usedRanges().overlaps(at, size);
}

TiffRangeSet TiffLayout::usedRanges() const
{
    // Works on a copy, so imageData itself keeps only image bytes.
    TiffRangeSet used = imageData;
    used.add(0, TiffHeader::Size);
    for (const auto* list : {&directories, &subDirectories})
        for (const TiffDirectory& directory : *list) {
            used.add(directory.offset, directory.byteSize());
            // An entry that holds its value has data there, not an offset, and its bytes already
            // count with the directory.
            for (const TiffEntry& entry : directory.entries)
                if (!entry.holdsValue())
                    used.add(entry.value, entry.length());
        }
    return used;
}
