#pragma once

// A text picture of a TIFF file's structure for diagnosis: the header, every directory and
// every entry, with the data of the entries that matter to the records (strip arrays, the
// XMP packet, IPTC and Photoshop blocks, texts, fractions) shown in full.

#include "tiff/RandomAccessFile.h"
#include "tiff/TiffLayout.h"

#include <ostream>
#include <string>

void DumpTiff(RandomAccessFile& file, const TiffLayout& layout, const std::string& path, std::ostream& out);
