#pragma once

// Whether a JPEG's compressed picture is followed by its end-of-image marker. Data may follow
// the marker: another picture, a chain of trailer records that end with the tag 0xA1B2C3D4,
// or appended text that ends with '>'. Only the file's end is read.

#include <cstdint>
#include <string>

class ByteSource;

// True when the marker is found after `scanDataPosition`; otherwise false with the reason in
// `failure`.
bool CheckEndOfImage(ByteSource& source, int64_t scanDataPosition, int64_t fileSize, std::string& failure);
