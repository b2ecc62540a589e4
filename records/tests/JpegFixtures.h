#pragma once

// JPEG files for the metadata handler's tests, made at test time by the JPEG encoder and the
// metadata tool, and small byte-level edits of them.

#include "records/JpegStructure.h"

#include "testsupport/Tools.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace jpegfixtures {

using Bytes = std::vector<uint8_t>;

using testsupport::runTool;

// A 64 × 48 picture encoded with the given encoder options.
void makeJpeg(const std::filesystem::path& jpeg, const std::vector<std::string>& encoderOptions = {},
    int width = 64, int height = 48);

// A colour profile of `size` bytes, enough for the metadata tool to embed it (a large one
// takes several APP2 segments).
void makeColourProfile(const std::filesystem::path& icc, size_t size);

// An encoded picture given EXIF, a colour profile over several segments and IPTC by the
// metadata tool, as a camera or a scanner program leaves it.
void makeCameraLikeJpeg(const std::filesystem::path& jpeg);

// The metadata tool's validation warnings, one line each.
std::set<std::string> warnings(const std::filesystem::path& jpeg);

// One tag's value as the metadata tool prints it ("" when it has none).
std::string toolValue(const std::filesystem::path& file, const std::string& tag);

// A whole segment: FF, the marker, the length, the data.
Bytes segment(uint8_t marker, std::string_view data);
// The bytes with `inserted` placed at `position`.
Bytes insertAt(const Bytes& bytes, size_t position, const Bytes& inserted);
// The position after the start of image and the first `count` segments.
size_t afterSegments(const Bytes& jpeg, int count);
// The position of the first segment with this marker, or npos.
size_t findSegment(const Bytes& jpeg, uint8_t marker);

JpegLayout walk(const Bytes& jpeg);
JpegLayout walkFile(const std::filesystem::path& jpeg);

// A whole XMP packet of exactly `total` bytes (0: unpadded) whose only value is the
// photoshop Headline.
std::string makePacket(const std::string& headline, int64_t total = 0);

} // namespace jpegfixtures
