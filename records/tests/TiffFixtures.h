#pragma once

// TIFF files made at test time by the usual writers, in the layouts real scans come in.

#include <filesystem>
#include <ostream>
#include <string>

struct TiffFixture {
    const char* name = "";
    bool bigEndian = false;
    bool rewrittenByExiftool = false; // the first directory at offset 8, the data after it
    bool tiled = false;
    int pages = 1;
    bool exifAndGps = false; // EXIF and GPS directories added (which also rewrites the file)
    bool exiftoolXmp = false; // a packet another program wrote, with a headline "Old"

    // Every rewrite by exiftool puts the first directory at offset 8.
    bool firstDirectoryAt8() const { return rewrittenByExiftool || exifAndGps || exiftoolXmp; }
};

inline void PrintTo(const TiffFixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

// Makes the fixture as dir/<name>.tif; throws with the tool's message when a step fails.
std::filesystem::path MakeTiffFixture(const std::filesystem::path& dir, const TiffFixture& fixture);

// A complete XMP packet with the headline, padded with blanks to at least the length.
std::string XmpPacketWithHeadline(const std::string& headline, size_t length);
