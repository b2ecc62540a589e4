#pragma once

// Small files that declare large pictures and cost far more to decode than their bytes
// suggest, made byte by byte for the tests, the benchmarks and the fuzz seeds that check the
// decoders' bounds. Each is a valid file of its format.

#include <cstdint>
#include <vector>

namespace hostilepictures {

using Bytes = std::vector<uint8_t>;

// A GIF of a `width` x `height` screen without a global colour table: a first frame of one
// pixel, then `frames` - 1 frames over the whole screen that hold no pixel data (about 20 bytes
// each), each restoring the screen to its background and with a transparent index.
Bytes EmptyFramesGif(uint16_t width, uint16_t height, int frames);

// A baseline JPEG of `components` components (1 or 3, no subsampling) declaring `width` x
// `height` whose entropy-coded data, `dataBytes` long, covers a small part of it: every block it
// covers is mid grey.
Bytes ShortBaselineJpeg(uint16_t width, uint16_t height, int dataBytes, int components = 1);

// The same with data for every block: a whole scan of flat mid grey, five bits a block (a
// 20000 x 15000 colour scan in 8.8 MB).
Bytes FlatBaselineJpeg(uint16_t width, uint16_t height, int components);

// A baseline colour JPEG of one flat colour that is not grey (about red 196, green 125, blue
// 181), five bits a block as above, so that a picture shown is told from a grey background.
Bytes FlatColourJpeg(uint16_t width, uint16_t height);

// A progressive JPEG of `components` components (1 or 3, no subsampling): a DC scan over
// every block, then `acScans` AC scans taking the components in turn, each a few end-of-band
// runs over all of a component's blocks.
Bytes ManyScanJpeg(uint16_t width, uint16_t height, int components, int acScans);

// A 24-bit bitmap file declaring `width` x `height` whose pixel data is `dataBytes` long.
Bytes ShortBitmap(int32_t width, int32_t height, int dataBytes);

} // namespace hostilepictures
