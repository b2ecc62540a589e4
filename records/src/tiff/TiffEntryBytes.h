/*
 * Converts a directory entry between its stored bytes and a TiffEntry; p must have room for
 * kTiffEntrySize bytes.
 */
#pragma once

// The 12 bytes of a directory entry: tag, type, count, value or offset.

#include "records/TiffEntry.h"
#include "tiff/TiffByteOrder.h"

constexpr size_t kTiffEntrySize = 12;

inline TiffEntry DecodeTiffEntry(const uint8_t* p, TiffByteOrder order)
{
    TiffEntry entry;
    entry.tag = ByteOrder::Read16(p, order);
    entry.type = ByteOrder::Read16(p + 2, order);
    entry.count = ByteOrder::Read32(p + 4, order);
    // Kept as one 32-bit number whatever the type, so encoding in the same order restores the same
    // four bytes.
    entry.value = ByteOrder::Read32(p + 8, order);
    return entry;
}

inline void EncodeTiffEntry(const TiffEntry& entry, uint8_t* p, TiffByteOrder order)
{
    ByteOrder::Write16(p, entry.tag, order);
    ByteOrder::Write16(p + 2, entry.type, order);
    ByteOrder::Write32(p + 4, entry.count, order);
    ByteOrder::Write32(p + 8, entry.value, order);
}
