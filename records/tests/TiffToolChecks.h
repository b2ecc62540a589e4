#pragma once

// What the standard TIFF tools and exiftool say about a saved file, compared with its
// original: every page's picture unchanged, no complaint from the TIFF library, the headline
// readable, EXIF and GPS values unchanged, and exactly one XMP tag.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Fails the current test with the tool's words for every difference found.
void ExpectSavedTiffSound(
    const std::filesystem::path& original, const std::filesystem::path& saved, const std::string& headline);

// The photoshop:Headline that exiftool reads from the file ("" when none).
std::string ExiftoolHeadline(const std::filesystem::path& file);
