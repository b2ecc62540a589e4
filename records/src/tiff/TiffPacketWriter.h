#pragma once

// Stores an XMP packet in tag 700 of a TIFF file's first directory without moving a single
// existing byte, so that image data, strips, tiles and every sub-directory keep their
// offsets, and without ever writing over the live packet, so that a crash at any moment
// leaves a readable file holding either the old or the new packet:
// - a packet as long as the old one goes into the blank slot beside it that an earlier save
//   left, when nothing points into that slot;
// - otherwise the packet is appended at the end of the file (at an even offset), followed by
//   a blank slot as long for the next save;
// - once the new packet is synced, the tag 700 entry gets its new count and offset, and once
//   that is synced, the old packet is overwritten with blanks, so that removed values leave
//   the file (and the blanks become the next save's slot when they lie beside it);
// - when the first directory has no tag 700 yet, a copy of it with the new entry (in tag
//   order) is appended after the packet, synced, and the header's pointer to the first
//   directory is changed last.
// A packet of at most four bytes lives inside its entry.
// After a switch, stale copies of the record that nothing points to any more (a former packet
// whose blanking failed, the new packet of a save killed before its switch) are found in the
// stretches that nothing in any directory points into, and blanked as well; they are known by
// marks that only the record's own packets hold. Nothing else there is ever touched.

#include "tiff/RandomAccessFile.h"
#include "tiff/TiffLayout.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

enum class TiffPacketWrite {
    Written,
    NoRoom, // offsets would pass 4 GB, or the first directory has no room for one more entry
    Failed, // the file refused a write or a sync; the old packet is in use, any bytes appended
            // were cut off again
    NotSynced, // the new packet is in use, but the sync after the switch failed (or the switch's
               // write failed in a way that leaves it unknown): it may not outlast a crash
    Changed, // the check before the switch found the file changed by another: the old packet is
             // in use
    Tangled, // the bytes that would switch to the new packet are also an entry's data, a strip or
             // a tile: nothing was written
};

// What tells a stale copy of the record being written from anything else in unused space.
// A packet, whole or cut short, that holds the own schema's namespace and the record's UID is
// one. So is a packet cut short that holds the text beginning every description the program
// writes and no UID but the record's: its descriptions come in the order of their namespaces,
// and a save killed early leaves those before the one with the UID. Without a namespace and a
// UID no leftover is taken for one.
struct TiffRecordMarks {
    std::string ns;
    std::string uid;
    std::string about;
};

// Asked just before the switch whether the file may still be switched (nobody else changed it).
using TiffSwitchCheck = std::function<bool()>;

// The layout must be one that ReadTiffLayout read completely; it is updated to the file's
// new structure on success.
TiffPacketWrite WriteTiffXmpPacket(RandomAccessFile& file, TiffLayout& layout,
    std::span<const uint8_t> packet, const TiffSwitchCheck& mayStillSwitch = {},
    const TiffRecordMarks& ownMarks = {});
