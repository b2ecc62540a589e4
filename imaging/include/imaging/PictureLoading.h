#pragma once

// Decoding a picture file for the screen. A file's header may declare a size whose pixels
// would take gigabytes; what is bounded is the picture the decode makes, at the scale it
// decodes: a large scan shown small is read small (a JPEG by libjpeg's scaling, a TIFF page
// shrunk a band of rows at a time), while a picture that would be larger than the cap is
// refused before any memory is taken for its pixels. A JPEG whose data ends early ends its
// decode there, so a few bytes declaring a vast picture cost no more than their bytes.

#include "imaging/Picture.h"

#include <cstdint>

// The most pixels a decoded picture may hold, counted at the scale it is decoded at: 300 MB
// at 24 bits.
constexpr uint64_t kMaxDecodedPixels = 100'000'000;

// `scale` (1, 2, 4 or 8), raised as far as it takes for the picture a width x height JPEG
// decodes to at it (each side rounded up) to hold no more than kMaxDecodedPixels; 8 where no
// scale does. A view asking for more than the cap allows gets the largest picture it does.
BYTE ScaleWithinCap(DWORD width, DWORD height, BYTE scale);

// Decodes the file into `picture` (format 0 detects it). `scale` 1, 2, 4 or 8 shrinks the
// picture by that much as it is decoded: a JPEG by libjpeg's scaling, a TIFF page (format 0)
// fitted into its size at that scale. A non-empty `shrinkBox` instead lets a TIFF page shrink
// to fit the box (see CPicture::LoadShrunk); a JPEG still decodes at `scale`. False, with
// `picture` empty, when the file cannot be read, is of no known format, would give more than
// kMaxDecodedPixels pixels, or the picture's stop flag was raised. A GIF gives its first frame
// alone (CPictureGIF::GIF_DECODE_FRAME_ONLY).
bool LoadPictureFile(
    CPicture& picture, const char* path, DWORD format = 0, BYTE scale = 0, SIZE shrinkBox = SIZE{0, 0});
