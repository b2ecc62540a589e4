#pragma once

// Windows device-independent bitmap files: 1, 4 and 8 bits (plain, RLE8, RLE4), 16 and 32
// bits (with bit fields, their masks after a 40-byte header or inside the 52- to 124-byte
// ones), 24 bits; files with or without the 14-byte file header, bottom-up or top-down. The encoder writes
// the picture's own packed bitmap behind a file header.

#include "imaging/Picture.h"

class CByteStream;

class CPictureBMP : public CPicture {
public:
    CPictureBMP();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);

protected:
    // Reads the information header (40-byte, 12-byte core or a longer one) into its 40-byte
    // form and fills in a missing image size and colour count.
    bool ReadBitmapInfo(CByteStream* stream, BITMAPINFOHEADER* header);
};
