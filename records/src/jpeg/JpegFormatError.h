#pragma once

// Raised inside the JPEG structure walk when the file breaks a rule of the format; the walk
// catches it and records the text as the reason it stopped.

#include <stdexcept>

class JpegFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
