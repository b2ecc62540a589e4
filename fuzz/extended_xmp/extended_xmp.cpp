// Puts together a JPEG packet's extension from any bytes and merges it into a main packet: the
// input is a main packet, then extension segments' data, each part preceded by its length in
// two bytes (big-endian). The GUID sought is the first part's.

#include "records/ExtendedXmp.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    SplitExtendedXmp(pieces[0], 200);
    SplitExtendedXmp(pieces[0], 200, RecordExtensionMove);
    return 0;
}
