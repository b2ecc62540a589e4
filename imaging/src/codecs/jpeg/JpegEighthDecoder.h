#pragma once

// A JPEG decode at an eighth of the size, for thumbnails. libjpeg needs only the DC term of a
// luma block at that scale (and four terms a row of a 4:2:0 chroma block), but still decodes
// every coefficient of the picture into blocks it zeroes first; most of a thumbnail's time
// went there. This decoder walks the entropy-coded data itself, skipping the terms it does not
// need with one table look-up each, and gives the very pixels libjpeg's 1/8 decode gives.
//
// It takes what libjpeg takes most often from cameras and scanners: one baseline or extended
// Huffman scan of 8-bit samples holding every component, grey, or YCbCr at 4:4:4 or 4:2:0.
// Anything else, and any fault in the data, makes it answer false before a row is given, or
// false after some rows: the caller then decodes the file again with libjpeg, which gives its
// own result and messages for damaged data.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include <jpeglib.h>

class CJpegEighthDecoder {
public:
    // Reads up to `size` bytes of the entropy-coded data that follow those already given;
    // returns how many, 0 at the end.
    using ReadMore = std::function<size_t(uint8_t* buffer, size_t size)>;
    // Takes output row y (0 at the top) of `width` pixels: grey bytes, or blue, green, red.
    using TakeRow = std::function<void(uint32_t y, const uint8_t* pixels)>;

    // Whether a stream whose header libjpeg has read (the markers up to the scan's start) is one
    // this decoder takes.
    static bool Takes(const jpeg_decompress_struct& cinfo);

    // Decodes the scan: `start` holds the first `count` bytes after the scan header (what
    // libjpeg read ahead), `more` gives the rest. False where the data is not as expected or
    // `stopped` answered true between rows of blocks.
    static bool Decode(const jpeg_decompress_struct& cinfo, const uint8_t* start, size_t count,
        const ReadMore& more, const TakeRow& take, const std::function<bool()>& stopped);
};
