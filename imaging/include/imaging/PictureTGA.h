#pragma once

// Truevision TGA files: colour-mapped, true-colour and grey pictures, plain or run-length
// encoded, at 8, 15, 16, 24 and 32 bits. The encoder writes uncompressed 8, 24 or 32 bits.

#include "imaging/Picture.h"

#include <cstdint>

class CByteStream;

class CPictureTGA : public CPicture {
public:
    CPictureTGA();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);
};
