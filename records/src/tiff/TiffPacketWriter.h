#pragma once

// Stores an XMP packet in tag 700 of a TIFF file's first directory without moving a single
// existing byte, so that image data, strips, tiles and every sub-directory keep their
// offsets, and so that a crash at any moment leaves a readable file holding either the old
// or the new packet:
// - a packet exactly as long as the old one is written over it;
// - otherwise the packet is appended at the end of the file (at an even offset), synced,
//   and only then does the tag 700 entry get its new count and offset;
// - when the first directory has no tag 700 yet, a copy of it with the new entry (in tag
//   order) is appended after the packet, synced, and the header's pointer to the first
//   directory is changed last.
// A packet of at most four bytes lives inside its entry. The space of an old packet or
// directory stays in the file, unused.

#include "tiff/RandomAccessFile.h"
#include "tiff/TiffLayout.h"

#include <cstdint>
#include <span>

enum class TiffPacketWrite {
    Written,
    NoRoom, // offsets would pass 4 GB, or the first directory has no room for one more entry
    Failed, // the file refused a write or a sync; any bytes appended were cut off again
};

// The layout must be one that ReadTiffLayout read completely; it is updated to the file's
// new structure on success.
TiffPacketWrite WriteTiffXmpPacket(
    RandomAccessFile& file, TiffLayout& layout, std::span<const uint8_t> packet);
