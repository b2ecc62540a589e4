#pragma once

// The one table from format codes to codec classes: the loading and saving doors construct
// the codec object of a format here, on the stack, for one decode or encode.

#include "imaging/ByteStream.h"
#include "imaging/PictureBMP.h"
#include "imaging/PictureGIF.h"
#include "imaging/PictureICO.h"
#include "imaging/PictureJPG.h"
#include "imaging/PicturePCX.h"
#include "imaging/PictureTGA.h"
#include "imaging/PictureTIF.h"
#include "imaging/PictureType.h"
#include "imaging/PictureWBMP.h"
#include "imaging/PictureWMF.h"

#include <array>

namespace dispatch {

// The order in which detection tries the decoders: the formats with the firmest signatures
// first, the metafile (whose placeable header is only a key and a checksum) last.
inline constexpr std::array kDetectionOrder{CPictureType::Bmp, CPictureType::Jpg, CPictureType::Ico,
    CPictureType::Gif, CPictureType::Tif, CPictureType::Tga, CPictureType::Pcx, CPictureType::Wbmp,
    CPictureType::Wmf};

// Decoders that count frames or pages, so that a caller who asked for one beyond the last
// learns how many there are.
constexpr bool CountsFrames(DWORD format)
{
    return format == FormatCode(CPictureType::Ico) || format == FormatCode(CPictureType::Gif)
        || format == FormatCode(CPictureType::Tif);
}

template <class Codec> bool DecodeStream(Codec& codec, CByteStream& stream)
{
    return codec.Decode(&stream);
}

template <class Codec> bool EncodeStream(Codec& codec, CByteStream* stream)
{
    return codec.Encode(stream);
}

// Detection and dispatch force no size on a metafile.
inline bool DecodeStream(CPictureWMF& codec, CByteStream& stream)
{
    return codec.Decode(&stream, 0, 0);
}

// A new file, not a page appended to one still open.
inline bool EncodeStream(CPictureTIF& codec, CByteStream* stream)
{
    return codec.Encode(stream, false);
}

// Constructs the codec object of a format and runs the action on it; false without running
// it for a code that names no format.
template <class Action> bool WithCodec(DWORD format, Action&& action)
{
    switch (static_cast<CPictureType>(format)) {
    case CPictureType::Bmp: {
        CPictureBMP codec;
        return action(codec);
    }
    case CPictureType::Gif: {
        CPictureGIF codec;
        return action(codec);
    }
    case CPictureType::Jpg: {
        CPictureJPG codec;
        return action(codec);
    }
    case CPictureType::Ico: {
        CPictureICO codec;
        return action(codec);
    }
    case CPictureType::Tif: {
        CPictureTIF codec;
        return action(codec);
    }
    case CPictureType::Tga: {
        CPictureTGA codec;
        return action(codec);
    }
    case CPictureType::Pcx: {
        CPicturePCX codec;
        return action(codec);
    }
    case CPictureType::Wbmp: {
        CPictureWBMP codec;
        return action(codec);
    }
    case CPictureType::Wmf: {
        CPictureWMF codec;
        return action(codec);
    }
    default:
        return false;
    }
}

} // namespace dispatch
