#pragma once

// Windows metafiles (with the placeable header before their records) and enhanced metafiles,
// played by the drawing layer onto an off-screen bitmap of the screen's depth cleared to the
// window colour. Metafiles are read only; sizes are capped at 4000 x 4000 pixels.

#include "imaging/Picture.h"

#include <cstdint>

class CByteStream;

class CPictureWMF : public CPicture {
public:
    static constexpr DWORD kFormat = 9;

    // The header before a placeable metafile's records.
    struct PlaceableHeader {
        DWORD key = 0; // 0x9AC6CDD7
        WORD handle = 0;
        SHORT left = 0; // bounding box in the records' units
        SHORT top = 0;
        SHORT right = 0;
        SHORT bottom = 0;
        WORD unitsPerInch = 0;
        DWORD reserved = 0;
        WORD checksum = 0; // exclusive or of the ten words before it
    };

    CPictureWMF();

    // A forced width or height above 0 replaces the metafile's own.
    bool Decode(CByteStream* stream, int32_t forcedWidth = 0, int32_t forcedHeight = 0);
    // Always false: metafiles cannot be written.
    bool Encode(CByteStream* stream);

protected:
    // 1 when the key, the checksum and the units per inch are right, else 0.
    static int CheckPlaceableHeader(const PlaceableHeader& header);
    // Null unless the stream holds a valid placeable metafile where it stands.
    HENHMETAFILE ReadPlaceableMetafile(CByteStream* stream, PlaceableHeader& header);
    // Null unless the stream holds a whole enhanced metafile where it stands.
    HENHMETAFILE ReadEnhancedMetafile(CByteStream* stream, ENHMETAHEADER& header);
    static void ShrinkToLimit(int32_t& width, int32_t& height);
};
