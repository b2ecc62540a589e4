#pragma once

// Text as the packet writer puts it into XML: bytes that are no valid UTF-8 or no character
// XML allows become U+FFFD, so that the toolkit never writes a packet that it, or another
// reader, cannot read back; then the markup characters are escaped.

#include <string>
#include <string_view>

namespace XmpKit {

// Element content: CR is always written as "&#xD;" (a reader would fold it into LF); LF as
// "&#xA;" when the newline flags ask for it.
void AppendContent(std::string& out, std::string_view text, unsigned newlineFlags);

// An attribute value: TAB, LF and CR are written as references, since readers turn them into
// spaces.
void AppendAttributeValue(std::string& out, std::string_view text);

// True when the name can be written as an element name and read back as the same name.
bool IsXmlName(std::string_view name);

// True when the text holds a TAB, LF or CR byte.
bool HasLineBreakOrTab(std::string_view text);

} // namespace XmpKit
