#pragma once

// Makes the metadata-file handler for a record's file type.

#include "records/MetadataFile.h"

#include <cstdint>
#include <memory>

// FolderFile for a folder, PDFFile for a PDF, JPEGFile and TIFFFile for those files; null for
// any other type.
std::unique_ptr<MetadataFile> CreateMetadataFile(int32_t type);
