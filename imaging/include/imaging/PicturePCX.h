#pragma once

// PCX files: packed 1, 2, 4 and 8-bit pixels, up to four planes of 1 bit, and three or four
// planes of 8 bits (true colour, with alpha). All run-length encoded.

#include "imaging/Picture.h"

class CByteStream;

class CPicturePCX : public CPicture {
public:
    CPicturePCX();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);
};
