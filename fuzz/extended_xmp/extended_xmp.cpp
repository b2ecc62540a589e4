// A JPEG packet's extension from both sides. Reading: any bytes put together as extension parts
// and merged into a main packet. Writing: a record the record layer read from the first part,
// serialized as the JPEG handler serializes it and split for a main packet of a size the input
// chooses; the split must keep the main body within that size, name its extension by its
// digest, cut it into segments within a JPEG segment's length that put it together again, and
// rejoin to the same record, the properties that never leave still in the main packet alone.
//
// The input is a main packet, then extension segments' data, each part preceded by its length
// in two bytes (big-endian). The GUID sought is the first part's; the last byte of the input
// chooses the main body's size, as a share of the record's.

#include "../PropertyLines.h"
#include "records/ExtendedXmp.h"
#include "records/JpegFormat.h"
#include "records/Md5.h"
#include "records/XmpClient.h"

#include "xmptoolkit/XmpMetadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The record layer's reading of a packet (an rdf:RDF anywhere); null when it does not read.
std::unique_ptr<XmpMetadata> read(std::string_view packet)
{
    std::unique_ptr<XmpMetadata> metadata = MakeNewXmpMetadata("Kavel XMP");
    if (!metadata)
        return nullptr;
    try {
        metadata->parse(packet.data(), packet.size(), true);
    } catch (const std::exception&) {
        return nullptr;
    }
    return metadata;
}

std::string note(const XmpMetadata& metadata)
{
    std::string guid;
    uint32_t form = 0;
    try {
        return metadata.get(ExtendedXmp::NoteNamespace, ExtendedXmp::GuidProperty, guid, form) ? guid : "";
    } catch (const std::exception&) {
        return {};
    }
}

// The record's value of each property that never leaves the main packet.
std::set<std::string> neverLeaving(const std::set<std::string>& lines)
{
    std::set<std::string> kept;
    for (const std::string& line : lines) {
        const size_t space = line.find(' ');
        const size_t end = line.find(" = ");
        const std::string path = line.substr(space + 1, end - space - 1);
        if (path.find('/') == std::string::npos && path.find('[') == std::string::npos
            && RecordExtensionMove(line.substr(0, space), path.substr(path.find(':') + 1))
                == ExtensionMove::Never)
            kept.insert(line);
    }
    return kept;
}

void checkSplit(std::string_view packet, uint8_t share)
{
    const std::unique_ptr<XmpMetadata> record = read(packet);
    if (!record)
        return;
    // As the JPEG handler writes it: the extension is named anew (a record that never named
    // one has no such namespace, which the toolkit refuses).
    try {
        record->remove(ExtendedXmp::NoteNamespace, ExtendedXmp::GuidProperty);
    } catch (const std::exception&) { }
    std::string body;
    SerializeToString(*record, body, 1, 0);
    if (body.empty())
        return;
    const size_t limit = body.size() * (share % 16 + 1) / 17;
    const auto split = SplitExtendedXmp(body, limit, RecordExtensionMove);
    if (!split)
        return;
    require(split->mainBody.size() <= limit);
    require(split->guid.size() == ExtendedXmp::GuidLength && split->guid == Md5Hex(split->extension));

    // The segments, walked as a reader walks them.
    const std::string segments = MakeExtendedXmpSegments(split->guid, split->extension);
    std::vector<ExtendedXmpPart> parts;
    for (size_t at = 0; at < segments.size();) {
        require(segments.size() - at >= 4 && segments.compare(at, 2, "\xFF\xE1") == 0);
        const size_t length
            = static_cast<uint8_t>(segments[at + 2]) << 8 | static_cast<uint8_t>(segments[at + 3]);
        require(length >= 2 + JpegIdentifier::ExtendedXmp.size()
            && static_cast<int64_t>(length) <= JpegLimits::MaxSegmentLength
            && segments.size() - at - 2 >= length);
        const std::string_view data = std::string_view(segments).substr(at + 4, length - 2);
        require(data.substr(0, JpegIdentifier::ExtendedXmp.size()) == JpegIdentifier::ExtendedXmp);
        const auto part = ParseExtendedXmpPart(data.substr(JpegIdentifier::ExtendedXmp.size()));
        require(part.has_value());
        parts.push_back(*part);
        at += 2 + length;
    }
    require(AssembleExtendedXmp(split->guid, parts) == split->extension);

    // The main packet alone names the extension and holds the record's identity.
    const std::set<std::string> whole = PropertyLines(*record);
    const std::unique_ptr<XmpMetadata> main = read(split->mainBody);
    require(main && note(*main) == split->guid);
    const std::set<std::string> mainLines = PropertyLines(*main);
    for (const std::string& line : neverLeaving(whole))
        require(mainLines.count(line) == 1);

    // Main packet and extension rejoin to the record.
    const auto merged = MergeExtendedXmp(split->mainBody, split->extension);
    require(merged.has_value());
    const std::unique_ptr<XmpMetadata> rejoined = read(*merged);
    require(rejoined && note(*rejoined) == split->guid);
    rejoined->remove(ExtendedXmp::NoteNamespace, ExtendedXmp::GuidProperty);
    require(PropertyLines(*rejoined) == whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    for (size_t at = 0; at + 2 <= input.size();) {
        const size_t length = static_cast<uint8_t>(input[at]) << 8 | static_cast<uint8_t>(input[at + 1]);
        at += 2;
        pieces.push_back(input.substr(at, length));
        at += std::min(length, input.size() - at);
    }
    if (pieces.empty())
        return 0;
    std::vector<ExtendedXmpPart> parts;
    for (size_t i = 1; i < pieces.size(); ++i)
        if (auto part = ParseExtendedXmpPart(pieces[i]))
            parts.push_back(std::move(*part));
    const std::string guid = parts.empty() ? std::string() : parts.front().guid;
    const auto extension = AssembleExtendedXmp(guid, parts);
    // Merging and splitting see any text, with or without a whole extension.
    const auto merged = MergeExtendedXmp(pieces[0], extension ? std::string_view(*extension) : input);
    if (merged)
        SplitExtendedXmp(*merged, merged->size() / 2);
    SplitExtendedXmp(pieces[0], 200, RecordExtensionMove);

    checkSplit(pieces[0], data[size - 1]);
    return 0;
}
