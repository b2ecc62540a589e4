#pragma once

// Functions for the toolkit's clients that need no metadata object of their own.

#include <cstdint>
#include <string>

class XmpMetadata;

namespace XmpUtility {

// Builds the xpacket frame around a serialized packet body. The header carries the UTF-8
// signature, the packet id and, when given, the encoding name; the trailer says whether the
// packet may be rewritten in place. With a packet, it becomes header, newline, body, padding
// and trailer. A padding of 0 or more is the number of padding bytes; a negative padding asks
// for a total length of -padding bytes and throws xmp_bad_number (leaving the packet as it
// was) when the unpadded packet is longer. The padding is runs of at most 100 spaces separated
// by newlines and ends with a newline when there is room for one.
void WrapInXPacket(const std::string& encoding, bool writable, int32_t padding, const std::string& newline,
    std::string& header, std::string& trailer, std::string* packet);

// Splits a path at its last "/" into the parent path and the last step, and reads the last
// step's selector: "*[3]" gives index 3, "*[last()]" index 0, "*[@xml:lang='fr']" selector
// name "@xml:lang" and value "fr". The index is -1 without an index selector; an index that
// does not fit in 32 bits throws xmp_bad_number.
void SplitPath(const std::string& path, std::string& parent, std::string& last, int32_t& index,
    std::string& selectorName, std::string& selectorValue);

// True when a step after the first selects an item by language; the language is stored when
// asked for. Without a metadata object: XmpKit::not_implemented.
bool IsAltByLang(const XmpMetadata* metadata, const std::string& schemaNS, const std::string& path,
    std::string* language = nullptr);

// Joins the values of an unordered or ordered array's items with the separator; a missing
// property gives the empty text. An alternative array or an item that is no simple value
// throws xmp_bad_type, a property that is no array xmp_no_match.
void JoinArrayItems(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& arrayPath,
    const std::string& separator, std::string& text);

// True when the path names a property (or an attribute) of the object; never throws.
bool PropertyExists(const XmpMetadata& metadata, const std::string& path, const std::string& schemaNS);

} // namespace XmpUtility
