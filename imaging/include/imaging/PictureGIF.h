#pragma once

// GIF pictures (GIF87a and GIF89a): a decoder that composes the frames of an animation up
// to the requested one, and encoders for one picture, for a true-colour picture as tiles
// with local colour tables, and for an animation of several pictures.
// Codec option of format code 2: its low byte chooses the encoder's codes, 1 uncompressed, 2
// run-length, any other value LZW; GIF_DECODE_FRAME_ONLY is read by the decoder.

#include "imaging/Picture.h"

#include <array>
#include <cstdint>
#include <cstdio>

class CByteStream;

class CPictureGIF : public CPicture {
public:
    // Header and logical screen descriptor.
    struct tag_dscgif {
        char signature[6] = {};
        WORD screenWidth = 0;
        WORD screenHeight = 0;
        BYTE packed = 0; // bit 7 global table, bits 0-2 table size 2^(n+1)
        BYTE background = 0;
        BYTE aspect = 0;
    };
    // Image descriptor after the ',' introducer.
    struct tag_image {
        WORD left = 0;
        WORD top = 0;
        WORD width = 0;
        WORD height = 0;
        BYTE packed = 0; // bit 7 local table, bit 6 interlaced, bits 0-2 table size
    };
    // A colour table.
    struct tag_TabCol {
        WORD colorResolution = 0;
        WORD count = 0;
        std::array<rgb_color, 256> entries{};
    };
    // The graphic control extension as the codec keeps it.
    struct GraphicControl {
        BYTE flags = 0; // bit 0 transparency, bits 2-4 disposal method
        WORD delay = 0; // hundredths of a second
        BYTE transIndex = 0;
    };

    // Decoder option bit: compose the frames up to the requested one only, also in a file whose
    // frames are the tiles of one true-colour picture (which are otherwise all assembled,
    // whichever frame is asked for).
    static constexpr DWORD GIF_DECODE_FRAME_ONLY = 0x100;

    CPictureGIF();

    bool Decode(CByteStream* stream);
    bool Decode(FILE* file);
    bool Encode(CByteStream* stream);
    bool Encode(FILE* file);
    bool Encode(CByteStream* stream, CPicture** pictures, int count, bool localColorMap = false);
    bool Encode(FILE* file, CPicture** pictures, int count, bool localColorMap = false);

    void SetLoops(LONG loops) { m_loops = loops; }
    LONG GetLoops() const { return m_loops; }
    void SetDisposalMethod(LONG method) { m_disposal = method; }
    LONG GetDisposalMethod() const { return m_disposal; }
    void SetComment(const char* comment);
    void GetComment(char* buffer) const;

private:
    bool DecodeExtension(CByteStream& stream);
    int CountFrames(CByteStream& stream, const tag_dscgif& screen);
    bool EncodeOne(CByteStream& stream);
    bool EncodeRGB(CByteStream& stream);

    GraphicControl m_gce;
    char m_comment[256] = {};
    LONG m_loops = 0;
    LONG m_disposal = 0;
};
