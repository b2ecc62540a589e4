#pragma once

// Wireless bitmaps (type 0): 1 bit per pixel, the sides as the format's multi-byte integers.
// The decoder reads sides up to 65535, the encoder writes pictures of at most 255 x 255.

#include "imaging/Picture.h"

class CByteStream;

class CPictureWBMP : public CPicture {
public:
    CPictureWBMP();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);
};
