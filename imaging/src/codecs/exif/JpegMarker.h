#pragma once

// The marker codes of a JPEG stream that the segment walk tells apart.

#include <cstdint>

enum class JpegMarker : uint8_t {
    SOF0 = 0xC0,
    SOF15 = 0xCF,
    DHT = 0xC4,
    JPG = 0xC8,
    DAC = 0xCC,
    SOI = 0xD8,
    EOI = 0xD9,
    SOS = 0xDA,
    APP0 = 0xE0,
    APP1 = 0xE1,
    COM = 0xFE,
};

constexpr int32_t markerCode(JpegMarker marker)
{
    return static_cast<int32_t>(marker);
}

// A start-of-frame marker: C0 to CF except the table markers C4 (Huffman), C8 (reserved) and
// CC (arithmetic conditioning).
constexpr bool isStartOfFrame(int32_t code)
{
    return code >= markerCode(JpegMarker::SOF0) && code <= markerCode(JpegMarker::SOF15)
        && code != markerCode(JpegMarker::DHT) && code != markerCode(JpegMarker::JPG)
        && code != markerCode(JpegMarker::DAC);
}
