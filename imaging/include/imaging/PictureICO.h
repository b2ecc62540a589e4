#pragma once

// Windows icon files: the picture of one directory entry (the picture's frame) with its
// AND mask turned into transparency; the encoder writes one icon of up to 255 x 255 pixels.

#include "imaging/Picture.h"

class CByteStream;

class CPictureICO : public CPicture {
public:
    CPictureICO();

    bool Decode(CByteStream* stream);
    bool Encode(CByteStream* stream);
};
