/*
 * Adds directories to a TIFF held in memory without moving a byte of it, so that the offsets
 * already in it stay right. Both public functions bring their fields into tag order as two
 * parallel lists, entries and data, and appendDirectory writes the long values and then the table
 * at the end of the file. For the first directory, the header's pointer is turned to the new table
 * last.
 */
#include "TiffAppending.h"

#include "MemoryFile.h"

#include "tiff/TiffLayoutReader.h"

#include <algorithm>
#include <stdexcept>

namespace {

// TIFF wants values and directories to begin at even offsets.
void evenUp(std::vector<uint8_t>& file)
{
    if (file.size() & 1)
        file.push_back(0);
}

// Appends the entries' data that does not fit in them, and then the directory.
uint32_t appendDirectory(std::vector<uint8_t>& file, TiffByteOrder order,
    const std::vector<TiffEntry>& entries, const std::vector<std::vector<uint8_t>>& data)
{
    // One per entry: the value itself when it fits in four bytes, otherwise the offset of the
    // data.
    std::vector<uint32_t> values;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (data[i].size() <= 4) {
            std::vector<uint8_t> inline4 = data[i];
            inline4.resize(4);
            // Empty data marks an entry kept from an existing directory, whose value or offset is
            // carried over.
            values.push_back(data[i].empty() ? entries[i].value : ByteOrder::Read32(inline4.data(), order));
            continue;
        }
        evenUp(file);
        values.push_back(static_cast<uint32_t>(file.size()));
        file.insert(file.end(), data[i].begin(), data[i].end());
    }
    evenUp(file);
    const auto offset = static_cast<uint32_t>(file.size());
    // Two entries take 2 + 24 + 4 = 30 bytes. The last four stay zero, which means no further
    // directory.
    file.resize(file.size() + 2 + 12 * entries.size() + 4);
    uint8_t* p = file.data() + offset;
    ByteOrder::Write16(p, static_cast<uint16_t>(entries.size()), order);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* e = p + 2 + 12 * i;
        ByteOrder::Write16(e, entries[i].tag, order);
        ByteOrder::Write16(e + 2, entries[i].type, order);
        ByteOrder::Write32(e + 4, entries[i].count, order);
        ByteOrder::Write32(e + 8, values[i], order);
    }
    return offset;
}

} // namespace

uint32_t AppendTiffDirectory(std::vector<uint8_t>& file, TiffByteOrder order, std::vector<TiffField> fields)
{
    std::sort(
        fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    std::vector<TiffEntry> entries;
    std::vector<std::vector<uint8_t>> data;
    for (const TiffField& field : fields) {
        entries.push_back({field.tag, field.type, field.count, 0});
        data.push_back(field.data);
    }
    return appendDirectory(file, order, entries, data);
}

void AddToFirstTiffDirectory(std::vector<uint8_t>& file, std::vector<TiffField> fields)
{
    MemoryFile memory(file);
    TiffLayout layout;
    if (ReadTiffLayout(memory, 0, layout) != TiffLayoutStatus::Complete)
        throw std::runtime_error("not a TIFF file that reads whole");
    const TiffDirectory& first = layout.directories.front();
    std::vector<TiffEntry> entries = first.entries;
    // The entries kept point where they did: their data stays where it is.
    std::vector<std::vector<uint8_t>> data(entries.size());
    for (const TiffField& field : fields) {
        entries.push_back({field.tag, field.type, field.count, 0});
        data.push_back(field.data);
    }
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted so that each entry keeps its data; for equal tags the entry already there
    // comes first.
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].tag < entries[b].tag; });
    std::vector<TiffEntry> sortedEntries;
    std::vector<std::vector<uint8_t>> sortedData;
    for (const size_t i : order) {
        sortedEntries.push_back(entries[i]);
        sortedData.push_back(data[i]);
    }
    const uint32_t offset = appendDirectory(file, layout.order, sortedEntries, sortedData);
    // The copy takes over the link to the second directory, or the later pages would be lost.
    ByteOrder::Write32(file.data() + offset + 2 + 12 * sortedEntries.size(), first.next, layout.order);
    ByteOrder::Write32(file.data() + 4, offset, layout.order);
}
