#pragma once

// Names of TIFF tags and field types for the structure dump.

#include <cstdint>

// "Unknown Tag ID" for a tag the table does not hold.
const char* GetTIFFTagName(uint16_t tag);
// "Unknown type" for a type outside 1 to 12.
const char* GetTIFFTypeName(uint16_t type);
