/*
 * Maps a numeric file type to a new, separate handler that the caller owns; a type without a case
 * gives a null pointer, so test the result before use.
 */
#include "records/MetadataFileFactory.h"

#include "records/FileTypes.h"
#include "records/FolderFile.h"
#include "records/JPEGFile.h"
#include "records/PdfFile.h"
#include "records/TiffFile.h"

std::unique_ptr<MetadataFile> CreateMetadataFile(int32_t type)
{
    switch (type) {
    case FileType::Folder:
        return std::make_unique<FolderFile>();
    case FileType::Pdf:
        return std::make_unique<PDFFile>();
    case FileType::Jpeg:
        return std::make_unique<JPEGFile>();
    case FileType::Tiff:
        return std::make_unique<TIFFFile>();
    default:
        return nullptr;
    }
}
