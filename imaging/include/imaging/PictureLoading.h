#pragma once

// Decoding a picture file for the screen. A file's header may declare a size whose pixels
// would take gigabytes; the header is read first, and a picture larger than the cap is
// refused before any memory is taken for its pixels.

#include "imaging/Picture.h"

#include <cstdint>

// The most pixels (width times height at the file's full size, whatever the JPEG scale) a
// picture may have to be decoded.
constexpr uint64_t kMaxDecodedPixels = 100'000'000;

// Decodes the file into `picture` (format 0 detects it; `jpegScale` 1, 2, 4 or 8 shrinks a
// JPEG as it is decoded; a non-empty `shrinkBox` lets a TIFF page shrink to fit it as it is
// decoded, see CPicture::LoadShrunk). False, with `picture` empty, when the file cannot be
// read, is of no known format, holds more than kMaxDecodedPixels pixels, or the picture's stop
// flag was raised. A GIF gives its first frame alone (CPictureGIF::GIF_DECODE_FRAME_ONLY).
bool LoadPictureFile(
    CPicture& picture, const char* path, DWORD format = 0, BYTE jpegScale = 0, SIZE shrinkBox = SIZE{0, 0});
