#pragma once

// Tag numbers and value formats of an EXIF block (those of the EXIF and TIFF standards).

#include <cstdint>

enum class ExifTag : uint16_t {
    Make = 0x010F,
    Model = 0x0110,
    Orientation = 0x0112,
    XResolution = 0x011A,
    YResolution = 0x011B,
    ResolutionUnit = 0x0128,
    ThumbnailOffset = 0x0201,
    ThumbnailLength = 0x0202,
    ExposureTime = 0x829A,
    FNumber = 0x829D,
    ExifIfd = 0x8769,
    ExposureProgram = 0x8822,
    IsoSpeedRatings = 0x8827,
    ExifVersion = 0x9000,
    DateTimeOriginal = 0x9003,
    CompressedBitsPerPixel = 0x9102,
    ShutterSpeedValue = 0x9201,
    ApertureValue = 0x9202,
    BrightnessValue = 0x9203,
    ExposureBiasValue = 0x9204,
    MaxApertureValue = 0x9205,
    SubjectDistance = 0x9206,
    MeteringMode = 0x9207,
    LightSource = 0x9208,
    Flash = 0x9209,
    FocalLength = 0x920A,
    UserComment = 0x9286,
    PixelXDimension = 0xA002,
    PixelYDimension = 0xA003,
    InteroperabilityIfd = 0xA005,
    FocalPlaneXResolution = 0xA20E,
    FocalPlaneYResolution = 0xA20F,
    FocalPlaneResolutionUnit = 0xA210,
};

enum class ExifFormat : int32_t {
    None = 0,
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SignedByte = 6,
    Undefined = 7,
    SignedShort = 8,
    SignedLong = 9,
    SignedRational = 10,
    Float = 11,
    Double = 12,
};

constexpr int32_t kExifFormatCount = 13;

// Bytes per component of each format, by format code.
constexpr uint32_t kExifFormatBytes[kExifFormatCount] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Inches per unit of a resolution-unit tag (1 none, 2 inch, 3 cm, 4 mm, 5 µm); 0 for others.
constexpr float resolutionUnitInches(int32_t unit)
{
    switch (unit) {
    case 1:
    case 2:
        return 1.0f;
    case 3:
        return 0.3937007784843445f;
    case 4:
        return 0.03937007859349251f;
    case 5:
        return 3.937007932108827e-05f;
    default:
        return 0.0f;
    }
}
