#pragma once

#include <cstdint>
#include <string>

namespace XmpKit {

// Appends the UTF-8 form of a code point (1 to 4 bytes; up to 0x10FFFF, surrogates included).
void AppendUtf8(std::string& out, uint32_t codePoint);

// True for the code points XML 1.0 allows in a document: tab, LF, CR, 0x20-0xD7FF,
// 0xE000-0xFFFD and 0x10000-0x10FFFF.
bool IsXmlChar(uint32_t codePoint);

} // namespace XmpKit
