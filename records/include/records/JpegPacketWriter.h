#pragma once

// Storing an XMP packet in a JPEG file. A packet always goes into one standard APP1 segment,
// which is all that other readers understand, so it holds at most 65,504 bytes. Every change
// writes a new file beside the original and renames it over the original (FileEditing.h), so
// the live packet is never written over. There the packet takes the place of the present packet (joining a
// packet that earlier versions split over several segments into one), or, for a first packet, goes after the
// start of image and the leading APP0 and Exif APP1 segments. The compressed picture and every other segment
// stay byte for byte as they were.

#include "records/FileEditing.h"
#include "records/JpegStructure.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

enum class PacketWriteResult {
    Written,
    NotSynced, // written, but the folder's sync failed after the rename
    ReadOnly, // the file or its folder cannot be written
    TooLarge, // the packet does not fit one segment (or is empty); nothing written
    Unsound, // the walk did not reach a whole picture; nothing written
    FileChanged, // the file is not as walked; nothing written
    WriteFailed, // nothing written
    CannotOpen, // the file could not be opened again to be replaced; nothing written
    ReadFailed, // the file, or the new file, could not be read; nothing written
};

// The step by which a first packet's length grows: half as much again as the body, even, so
// that later saves usually fit in place.
int64_t FirstPacketStep(int64_t bodyLength);

// The total length to give a packet whose unpadded length is `unpadded`: the smallest multiple
// of `step` that holds it, but never more than one segment holds; -1 when the packet cannot
// fit one segment or the step is not positive.
int64_t ChoosePacketLength(int64_t unpadded, int64_t step);

// The whole APP1 segment for a packet: marker, length, identifier and packet.
std::string MakeXmpSegment(std::string_view packet);

// Writes the packet into the file the layout describes; the observer sees the steps of the
// replacement.
PacketWriteResult WriteJpegPacket(const std::filesystem::path& path, const JpegLayout& layout,
    const std::string& packet, const ReplaceObserver& observer = {});
// The same with the packet's extension: whole segments (ExtendedXmp.h) that follow the
// packet's segment. The file's former extension segments go in any case. The guard says what
// the file must still be (FileEditing.h).
PacketWriteResult WriteJpegPacket(const std::filesystem::path& path, const JpegLayout& layout,
    const std::string& packet, const std::string& extensionSegments, const ReplaceObserver& observer,
    const ReplaceGuard& guard = {});
