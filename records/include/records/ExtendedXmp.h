#pragma once

// A JPEG's XMP packet that does not fit one segment: the main packet (in the standard XMP
// segment) names its extension by a GUID in xmpNote:HasExtendedXMP, and the extension, a
// serialized XMP tree of its own, follows in segments "http://ns.adobe.com/xmp/extension/"
// that each carry the GUID, the extension's full length and the offset of their part. The
// GUID is the MD5 digest of the extension as 32 upper-case hexadecimal digits.
//
// The functions here work on texts and bytes only; the JPEG handler reads and writes the
// segments. Every input may come from a damaged or hostile file: nothing is trusted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ExtendedXmp {
constexpr char NoteNamespace[] = "http://ns.adobe.com/xmp/note/";
constexpr char GuidProperty[] = "HasExtendedXMP";
constexpr size_t GuidLength = 32;
// GUID, full length and offset in front of each part.
constexpr size_t PartHeaderLength = GuidLength + 8;
// The most extension bytes one segment carries.
constexpr size_t MaxPartLength = 65000;
// A larger record is refused when writing and ignored when reading.
constexpr size_t MaxLength = 16 * 1024 * 1024;
} // namespace ExtendedXmp

// One segment's part of an extension.
struct ExtendedXmpPart {
    std::string guid;
    uint32_t fullLength = 0;
    uint32_t offset = 0;
    std::string data;
};

// The part in a segment's data (the bytes after its identifier); nothing when it is too short.
std::optional<ExtendedXmpPart> ParseExtendedXmpPart(std::string_view segmentData);

// The extension the GUID names, from the parts that carry it: they must agree on the full
// length, cover it exactly when put in offset order (a repeated part is ignored), and have the
// GUID as digest. Nothing when any of that fails.
std::optional<std::string> AssembleExtendedXmp(
    std::string_view guid, const std::vector<ExtendedXmpPart>& parts);

// The main packet with the extension's properties added: the children of the extension's
// rdf:RDF go into the main packet's rdf:RDF. Nothing when either has no rdf:RDF element that
// can be found.
std::optional<std::string> MergeExtendedXmp(std::string_view mainPacket, std::string_view extension);

// How readily a top-level property leaves the main packet for the extension when a record
// does not fit one segment: the earlier groups go first, the largest property of a group first.
// The Kept groups hold what a reader of the main packet alone should still find; they leave
// only when everything before them has left and the main packet still does not fit, and only
// as many as must: of those that left, the last to leave come back while the main packet holds
// them.
enum class ExtensionMove { Never, First, Then, Last, KeptFirst, KeptSecond, KeptThird, KeptLast };
using ExtensionMoveOrder = std::function<ExtensionMove(std::string_view ns, std::string_view name)>;

// The archive record's order. Other programs' properties go first, then the largest of the
// record's lists (events and relations, multi and map items), then its other properties. The
// keywords, object information, matter and headline stay, so that a reader of the main packet
// alone, or of a file whose extension was lost, still finds them, unless they alone do not
// fit: then they leave in that order. The UID and object type never leave.
ExtensionMove RecordExtensionMove(std::string_view ns, std::string_view name);

// A serialized XMP tree cut in two for a main packet whose body takes at most `mainLimit`
// bytes: top-level properties written as elements move into the extension in the given order
// (every one alike when none is given) until the rest fits, and the main body gets one more
// rdf:Description that names the extension. Where that is not enough (a record of very many
// namespaces, each in a description of its own), whole rdf:Descriptions move too, with their
// short values and namespace declarations, each after its own properties' group; one that
// holds a property that never leaves stays. Nothing when even the smallest main body does
// not fit, or the text has no rdf:RDF element.
struct ExtendedXmpSplit {
    std::string mainBody;
    std::string extension;
    std::string guid;
};
std::optional<ExtendedXmpSplit> SplitExtendedXmp(
    std::string_view body, size_t mainLimit, const ExtensionMoveOrder& order = {});

// The whole APP1 segments that carry the extension, in offset order.
std::string MakeExtendedXmpSegments(std::string_view guid, std::string_view extension);
