#pragma once

// The marker structure of a JPEG file from its start of image to its start of scan: where the
// XMP packet and the Photoshop resources lie, where a first packet goes, the picture's size,
// and whether the file is sound enough to be written. The walk reads only the segment headers
// it needs and a little of the file's end, never the compressed picture.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ByteSource;

// One segment; every field is -1 while unset.
struct JpegSegment {
    int64_t lengthPosition = -1; // the 2-byte length field
    int64_t segmentLength = -1; // the field's value, which counts itself
    int64_t dataPosition = -1; // the first byte after the identifier
    int64_t dataLength = -1; // segment length − 2 − identifier length

    int64_t markerPosition() const { return lengthPosition - 2; }
    int64_t end() const { return lengthPosition + segmentLength; }
};

enum class JpegWalkEnd {
    NotJpeg, // the file does not begin with FF D8
    Failed, // a damaged or unsupported structure; `failure` says why
    Complete, // the walk reached the start of scan and the image ends properly
};

struct JpegLayout {
    JpegWalkEnd end = JpegWalkEnd::Failed;
    std::string failure;
    int64_t fileSize = -1;

    std::vector<JpegSegment> xmpSegments; // in file order
    std::vector<JpegSegment> extendedXmpSegments; // the packet's extension, in file order
    std::vector<JpegSegment> photoshopSegments; // APP13 "Photoshop 3.0", in file order
    JpegSegment lastApplicationSegment; // only its length position and length are set
    JpegSegment multiPictureSegment; // the first APP2 "MPF"; its data is the index

    // Where a first packet goes: after the start of image and the APP0 and Exif APP1
    // segments that follow it, before every other segment (so that indexes such as the
    // multi-picture APP2, which count from their own place to data after the picture, stay
    // true).
    int64_t firstPacketPosition = -1;
    int64_t scanDataPosition = -1; // the first byte after the start-of-scan header

    uint16_t width = 0; // from the last start of frame
    uint16_t height = 0;
    uint8_t componentCount = 0;
    std::array<uint8_t, 4> componentIds{};
    bool jfifSeen = false;

    bool complete() const { return end == JpegWalkEnd::Complete; }
};

JpegLayout WalkJpeg(ByteSource& source);
