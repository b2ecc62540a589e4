#pragma once

// Reads a TIFF file's header and its chain of directories, trusting nothing in the file:
// every offset and length is checked against the file's size in 64-bit arithmetic, a chain
// that comes back to a directory already read or grows past a bound is refused, and no
// buffer is made larger than the file. Its work follows the file's size: every directory and
// table is read at most once, however many structures point at it.

#include "tiff/RandomAccessFile.h"
#include "tiff/TiffLayout.h"

#include <string>
#include <vector>

enum class TiffLayoutStatus {
    Complete, // header and every directory read, every entry's data inside the file
    NotTiff, // no classic TIFF header (also a file too short to hold one)
    BigTiff, // the 64-bit variant, which this program does not handle
    Damaged, // a directory, an entry's data, a strip or a tile lies outside the file, or the chain loops
};

// More pages than any scan has; the bound ends a hostile chain of small directories.
constexpr size_t kMaxTiffDirectories = 10000;

// Fills layout with what could be read; on any status but Complete it holds the directories
// read before the fault.
TiffLayoutStatus ReadTiffLayout(RandomAccessFile& file, uint64_t base, TiffLayout& layout);

// The data bytes of an entry: the entry's own value bytes when it holds its value, else the
// bytes at its offset. False when they do not lie inside the file.
bool ReadTiffTagData(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::vector<uint8_t>& data);
bool ReadTiffTagData(
    RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::string& data);

// The first number of an entry that holds its value: BYTE, SBYTE and UNDEFINED give the first
// byte, SHORT and SSHORT the first 16-bit number, any other type the 32-bit value. False when
// the entry's data lives elsewhere.
bool TiffEntryInlineNumber(const TiffEntry& entry, TiffByteOrder order, uint32_t& number);
