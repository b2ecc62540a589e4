#pragma once

// The JPEG codec of the image library: decodes a JPEG stream into a picture (8-bit grey,
// 24-bit colour, or a palette when quantising) and encodes a grey or colour picture, keeping
// the EXIF block of a decoded stream for a later encode by the same object.

#include "imaging/ExifInfo.h"
#include "imaging/Picture.h"

#include <cstdio>
#include <memory>

struct JpegDecodeJob;
struct JpegEncodeJob;

class CPictureJPG : public CPicture {
public:
    using tag_ExifInfo = ::tag_ExifInfo;
    using CExifInfo = ::CExifInfo;

    // Bits of the JPEG codec option word.
    enum CodecOption : DWORD {
        JPEG_BASELINE = 0x1, // encoder: baseline quantisation tables
        JPEG_ARITHMETIC = 0x2, // encoder: arithmetic coding
        JPEG_ENCODE_GRAY = 0x4, // encoder: grey file
        JPEG_OPTIMIZE = 0x8, // encoder: optimised Huffman tables
        JPEG_PROGRESSIVE = 0x10, // encoder: simple progressive script
        JPEG_SMOOTHING = 0x40, // encoder: smoothing by the smoothing parameter
        JPEG_DECODE_GRAY = 0x80, // decoder: grey output
        JPEG_QUANTIZE = 0x100, // decoder: palette of GetJpegQuality() colours
        JPEG_DITHER = 0x200, // decoder: dither mode by the dither parameter
        JPEG_ONE_PASS = 0x400, // decoder: one-pass quantisation
        JPEG_NO_FANCY_UPSAMPLING = 0x800,
    };

    static constexpr DWORD kFormat = 3;

    CPictureJPG();
    ~CPictureJPG() override;

    bool Decode(CByteStream* stream);
    bool Decode(FILE* file);
    bool Encode(CByteStream* stream);
    bool Encode(FILE* file);
    // Walks the stream's markers into the EXIF record and returns to the starting position;
    // true when an EXIF block was read.
    bool DecodeExif(CByteStream* stream);
    bool DecodeExif(FILE* file);

    const tag_ExifInfo& GetExifInfo() const { return m_exifInfo; }

protected:
    std::unique_ptr<CExifInfo> m_exif;
    tag_ExifInfo m_exifInfo{};
    // Codec parameters: [2] is the encoder's smoothing factor (0 to 100), [4] the decoder's
    // dither mode (0 none, 1 ordered, 2 Floyd-Steinberg).
    int32_t m_params[5] = {0, 0, 0, 0, 2};

private:
    // What a decode run came to: the eighth-scale decoder may give up on data it does not
    // expect, after which the stream is decoded again by libjpeg alone.
    enum class RunOutcome { Decoded, Failed, DecodeAgain };
    RunOutcome RunDecode(JpegDecodeJob& job, CByteStream* stream, bool haveExif, bool mayDecodeEighth);
    bool DecodeEighth(JpegDecodeJob& job, CByteStream* stream, bool haveExif);
    // Fills the rows below the first decodedRows (counted from the top) with the last of them.
    void RepeatLastRow(DWORD decodedRows);
    bool RunEncode(JpegEncodeJob& job, CByteStream* stream);
    void SetResolutionFromHeader(bool haveExif, int densityUnit, unsigned xDensity, unsigned yDensity);
    bool ReinsertExif(CByteStream* stream, int32_t start);
};
