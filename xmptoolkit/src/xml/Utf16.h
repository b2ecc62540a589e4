#pragma once

#include <cstdint>
#include <stdexcept>

namespace XmpKit {

// "Empty target buffer." or "Bad UTF-16 sequence."
class illegal_utf_sequence : public std::runtime_error {
public:
    explicit illegal_utf_sequence(const char* message)
        : std::runtime_error(message)
    { }
};

struct Utf16Conversion {
    const uint16_t* source; // the first code unit not converted
    uint8_t* target; // the first byte not written
};

// Converts UTF-16 code units to UTF-8. Surrogate pairs become one code point. A lone
// surrogate is a bad sequence in strict mode and is encoded as it stands when lenient (a high
// surrogate at the very end is encoded in both modes). A character that does not fit in the
// target ends the conversion without error, before that character.
Utf16Conversion ConvertUTF16toUTF8(const uint16_t* sourceStart, const uint16_t* sourceEnd,
    uint8_t* targetStart, uint8_t* targetEnd, bool lenient);

} // namespace XmpKit
