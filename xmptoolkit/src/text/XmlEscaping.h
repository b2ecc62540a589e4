#pragma once

#include <string>
#include <string_view>

namespace XmpKit {

// Newline flags of the packet writer: which line-break bytes are written as references.
enum NewlineFlags : unsigned {
    EscapeCR = 1, // CR becomes "&#xD;"
    EscapeLF = 2, // LF becomes "&#xA;"
};

// Writes & < > ' " as references, and CR and LF as references when the flags ask for it.
std::string EscapeText(std::string_view text, unsigned newlineFlags);

// Decodes the predefined entities and numeric character references once. Answers false and
// leaves out untouched when the text holds no "&". A reference that names a character XML
// does not allow, has a digit invalid for its base, or overflows stays as it was written, as
// does an "&" that does not start a reference.
bool UnescapeXML(std::string_view text, std::string& out);

} // namespace XmpKit
