#pragma once

// Adds structure to a TIFF file the way other programs leave it, by appending only: a further
// directory that an entry points to (a SubIFD holding a preview, say), and entries of the first
// directory (a copy of it with the entries added takes its place).

#include "TiffBuilder.h"

#include <cstdint>
#include <vector>

// Appends a directory of the fields (their data after it) and answers its offset.
uint32_t AppendTiffDirectory(std::vector<uint8_t>& file, TiffByteOrder order, std::vector<TiffField> fields);

// Gives the first directory the fields, through a copy of it appended with them; the header
// then points to the copy.
void AddToFirstTiffDirectory(std::vector<uint8_t>& file, std::vector<TiffField> fields);
