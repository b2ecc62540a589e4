#pragma once

// The work a progressive JPEG asks for before any of it is done. Each scan is a pass over every
// block of its components, so a few dozen bytes a scan can hold seconds of work over a large
// picture; the markers of the whole stream tell how much, for the price of reading it once.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

class CByteStream;

// The blocks that the scans of the stream pass over, summed, from `start` (the start of image)
// to the end of image or of the stream; counting stops once the sum passes `limit`. The blocks
// of a component come from `cinfo`, whose header libjpeg has read. The stream is left where it
// stood.
uint64_t JpegScanBlocks(
    CByteStream& stream, int32_t start, const jpeg_decompress_struct& cinfo, uint64_t limit);
