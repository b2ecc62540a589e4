#pragma once

// Small files of every raster format the library reads, made by the netpbm converters and
// libtiff's tools from one picture, so that the format's bytes come from outside the library.

#include "CodecTestSupport.h"
#include "imaging/PictureType.h"

#include <ostream>
#include <string>
#include <vector>

namespace formatfixtures {

struct FormatFile {
    CPictureType type;
    const char* name;
};

inline void PrintTo(const FormatFile& format, std::ostream* out)
{
    *out << format.name;
}

// The formats with a converter, in the order detection tries them.
inline const std::vector<FormatFile>& RasterFormats()
{
    static const std::vector<FormatFile> formats{{CPictureType::Bmp, "BMP"}, {CPictureType::Jpg, "JPEG"},
        {CPictureType::Ico, "ICO"}, {CPictureType::Gif, "GIF"}, {CPictureType::Tif, "TIFF"},
        {CPictureType::Tga, "TGA"}, {CPictureType::Pcx, "PCX"}, {CPictureType::Wbmp, "WBMP"}};
    return formats;
}

// The source of every file: 12 x 8 pixels of four flat colours in quarters (black and white
// halves for the 1-bit wireless bitmap), so that each format keeps them exactly, JPEG nearly.
inline void MakeSource(CPicture& picture, bool blackAndWhite)
{
    picture.Create(12, 8, 24);
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 12; ++x) {
            const bool right = x >= 6;
            const bool top = y >= 4;
            RGBQUAD c = top ? (right ? fixtures::Quad(255, 0, 0) : fixtures::Quad(0, 0, 255))
                            : (right ? fixtures::Quad(0, 255, 0) : fixtures::Quad(255, 255, 255));
            if (blackAndWhite)
                c = right ? fixtures::Quad(0, 0, 0) : fixtures::Quad(255, 255, 255);
            picture.SetPixelColor(x, y, c);
        }
}

// The file of a format made from the source picture.
inline codectest::Bytes MakeFile(CPictureType type)
{
    CPicture source;
    MakeSource(source, type == CPictureType::Wbmp);
    switch (type) {
    case CPictureType::Bmp:
        return codectest::convert({"ppmtobmp"}, codectest::toPpm(source));
    case CPictureType::Jpg:
        return codectest::convert({"cjpeg", "-quality", "95"}, codectest::toPpm(source));
    case CPictureType::Ico:
        return codectest::convert({"ppmtowinicon"}, codectest::toPpm(source));
    case CPictureType::Gif:
        return codectest::convert({"ppmtogif"}, codectest::toPpm(source));
    case CPictureType::Tga:
        return codectest::convert({"pamtotga"}, codectest::toPpm(source));
    case CPictureType::Pcx:
        return codectest::convert({"ppmtopcx"}, codectest::toPpm(source));
    case CPictureType::Wbmp:
        return codectest::convert({"pbmtowbmp"}, codectest::toPbm(source));
    case CPictureType::Tif: {
        // ppm2tiff writes to a named file rather than to its output.
        testsupport::TempDir dir;
        testsupport::writeText(dir / "in.ppm", codectest::toPpm(source));
        const auto result
            = testsupport::run({"ppm2tiff", (dir / "in.ppm").string(), (dir / "out.tif").string()});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return testsupport::readBytes(dir / "out.tif");
    }
    default:
        return {};
    }
}

} // namespace formatfixtures
