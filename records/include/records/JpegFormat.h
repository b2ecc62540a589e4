#pragma once

// The JPEG marker codes and segment identifiers the metadata handler works with, in one place.

#include <cstdint>
#include <string_view>

enum class JpegMarker : uint8_t {
    Temporary = 0x01, // TEM: no length
    StartOfFrame0 = 0xC0,
    HuffmanTables = 0xC4,
    ArithmeticConditioning = 0xCC,
    Restart0 = 0xD0, // RST0 to RST7 (0xD7): no length
    Restart7 = 0xD7,
    StartOfImage = 0xD8,
    EndOfImage = 0xD9,
    StartOfScan = 0xDA,
    QuantisationTables = 0xDB,
    RestartInterval = 0xDD,
    App0 = 0xE0,
    App1 = 0xE1,
    App2 = 0xE2,
    App13 = 0xED,
    App15 = 0xEF,
    Comment = 0xFE,
};

namespace JpegIdentifier {
// Identifiers end with a zero byte, which counts as part of them.
constexpr std::string_view Xmp{"http://ns.adobe.com/xap/1.0/\0", 29};
// The extension of a packet too large for one segment (ExtendedXmp.h).
constexpr std::string_view ExtendedXmp{"http://ns.adobe.com/xmp/extension/\0", 35};
constexpr std::string_view Photoshop{"Photoshop 3.0\0", 14};
constexpr std::string_view Jfif{"JFIF\0", 5};
constexpr std::string_view Exif{"Exif\0", 5};
// The multi-picture index of camera files (APP2), whose offsets count from its own header.
constexpr std::string_view MultiPicture{"MPF\0", 4};
} // namespace JpegIdentifier

namespace JpegLimits {
constexpr int64_t MaxSegmentLength = 0xFFFF;
// Marker (2 bytes) and length field (2 bytes): what a segment takes besides its length.
constexpr int64_t MarkerAndLength = 4;
// The packet bytes one standard XMP segment holds: 65,535 − 2 − 29.
constexpr int64_t MaxXmpPacket = MaxSegmentLength - 2 - static_cast<int64_t>(JpegIdentifier::Xmp.size());
} // namespace JpegLimits

// Start-of-frame codes: C0-C3, C5-C7, C9-CB, CD-CF (C4, C8 and CC are other markers).
constexpr bool IsStartOfFrame(uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers that stand alone, without a length field.
constexpr bool HasNoLength(uint8_t code)
{
    return code == static_cast<uint8_t>(JpegMarker::Temporary)
        || (code >= static_cast<uint8_t>(JpegMarker::Restart0)
            && code <= static_cast<uint8_t>(JpegMarker::Restart7));
}

constexpr bool IsApplicationSegment(uint8_t code)
{
    return code >= static_cast<uint8_t>(JpegMarker::App0) && code <= static_cast<uint8_t>(JpegMarker::App15);
}
