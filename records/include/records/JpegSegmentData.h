#pragma once

// The data areas of a JPEG's segments read back: the XMP packet (which earlier writers may
// have split over several segments) and the Photoshop resource block.

#include "records/JpegStructure.h"

#include <string>
#include <vector>

class ByteSource;

// The segments' data areas joined in list order. False, with `data` emptied, when any of them
// cannot be read whole.
bool ReadSegmentData(ByteSource& source, const std::vector<JpegSegment>& segments, std::string& data);
