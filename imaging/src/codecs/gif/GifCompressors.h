#pragma once

#include "GifCodeWriter.h"

#include <functional>

// The code-stream writers of the GIF encoder. Each reads pixels from next() until it
// returns -1 and writes a complete code stream (clear code first, end code last) that any
// LZW decoder reads back; initBits is the code size byte + 1.
using GifPixelSource = std::function<int()>;

// Ordinary LZW with a 5003-entry open-addressing hash.
void gifCompressLzw(int initBits, const GifPixelSource& next, codecio::Writer& out);
// Every pixel as its own code: larger output, no string search.
void gifCompressNone(int initBits, const GifPixelSource& next, codecio::Writer& out);
// Codes only for runs of one pixel value, built the way a decoder grows its table.
void gifCompressRle(int initBits, const GifPixelSource& next, codecio::Writer& out);
