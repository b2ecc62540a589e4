/*
 * Converts one character at a time through AppendUtf8 and returns how far it got in both buffers,
 * so a caller can go on from there.
 */
#include "xml/Utf16.h"

#include "text/Utf8.h"

#include <cstring>
#include <string>

namespace XmpKit {
namespace {

bool isHigh(uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

Utf16Conversion ConvertUTF16toUTF8(
    const uint16_t* source, const uint16_t* sourceEnd, uint8_t* target, uint8_t* targetEnd, bool lenient)
{
    // Comes before the target check, so empty input is fine even without a buffer.
    if (source >= sourceEnd)
        return {source, target};
    if (target >= targetEnd)
        throw illegal_utf_sequence("Empty target buffer.");
    while (source < sourceEnd) {
        uint32_t codePoint = *source;
        size_t units = 1;
        if (isHigh(*source) && source + 1 < sourceEnd) {
            if (isLow(source[1])) {
                // For 0xD83D 0xDE00: 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
                codePoint
                    = (static_cast<uint32_t>(*source) - 0xD800) * 0x400 + (source[1] - 0xDC00) + 0x10000;
                units = 2;
            } else if (!lenient) {
                throw illegal_utf_sequence("Bad UTF-16 sequence.");
            }
        } else if (isLow(*source) && !lenient) {
            throw illegal_utf_sequence("Bad UTF-16 sequence.");
        }
        std::string bytes;
        AppendUtf8(bytes, codePoint);
        // Neither pointer has moved yet for this character, so no part of it is written.
        if (bytes.size() > static_cast<size_t>(targetEnd - target))
            break;
        std::memcpy(target, bytes.data(), bytes.size());
        target += bytes.size();
        source += units;
    }
    return {source, target};
}

} // namespace XmpKit
