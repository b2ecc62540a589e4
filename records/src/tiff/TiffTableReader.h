#pragma once

// Reads the tables of numbers that directory entries point to (strip and tile offsets and
// lengths, the offsets of sub-directories) for the layout reader, so that its work follows the
// file's size and not how often the file's structures point at the same bytes: a table is read
// at most once however many directories share it, and the tables read together take no more
// bytes than the file has.

#include "tiff/RandomAccessFile.h"
#include "tiff/TiffLayout.h"

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

class TiffTableReader {
public:
    TiffTableReader(RandomAccessFile& file, const TiffLayout& layout, uint64_t size)
        : m_file(file)
        , m_layout(layout)
        , m_size(size)
    { }

    enum class Answer {
        Read, // the numbers are there
        ReadBefore, // the same table was asked for before: what it held was taken then
        Unreadable, // not a table of SHORT or LONG numbers, or it lies outside the file
        OverBudget, // the tables read so far already took as many bytes as the file has
    };

    // The numbers of a SHORT or LONG entry (an IFD entry's as LONG), unless the same table
    // (type, count and offset) was asked for before.
    Answer numbers(const TiffEntry& entry, std::vector<uint64_t>& numbers);
    // The numbers of two entries that belong together (a strip table and the strips'
    // lengths), unless the same pair was asked for before.
    Answer pair(const TiffEntry& first, const TiffEntry& second, std::vector<uint64_t>& firstNumbers,
        std::vector<uint64_t>& secondNumbers);

private:
    using Key = std::tuple<uint16_t, uint32_t, uint32_t>; // type, count, offset or value

    static Key keyOf(const TiffEntry& entry) { return {entry.type, entry.count, entry.value}; }
    Answer read(const TiffEntry& entry, std::vector<uint64_t>& numbers);

    RandomAccessFile& m_file;
    const TiffLayout& m_layout;
    const uint64_t m_size;
    uint64_t m_bytesRead = 0;
    std::set<Key> m_tablesAsked;
    std::set<std::pair<Key, Key>> m_pairsAsked;
};
