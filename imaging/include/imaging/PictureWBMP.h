#pragma once

// Wireless bitmaps (type 0): 1 bit per pixel, at most 255 x 255 pixels.

#include "imaging/Picture.h"

class CByteStream;

class CPictureWBMP : public CPicture {
public:
    CPictureWBMP();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);
};
