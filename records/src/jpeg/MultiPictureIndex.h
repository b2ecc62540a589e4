#pragma once

// The multi-picture index of camera JPEGs (APP2 "MPF") lists the pictures stored after the main
// one (previews, the second eye of a stereo pair) by their offsets from the index's own header.
// When bytes between that header and those pictures are added or removed, the offsets must
// move by as much, or the pictures can no longer be found.

#include "records/FileEditing.h"

#include <cstdint>
#include <string>
#include <vector>

// The edits that add `shift` to every non-zero picture offset of the index, whose bytes (from
// its byte-order mark on) are `index` and lie in the file at `indexPosition`. Empty when the
// index lists no such picture or cannot be read.
std::vector<FileEdit> ShiftMultiPictureOffsets(
    const std::string& index, int64_t indexPosition, int64_t shift);
