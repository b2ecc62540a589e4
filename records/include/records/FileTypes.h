#pragma once

// File-type codes, their texts, and the table of file extensions the program lists.

#include <array>
#include <cstdint>
#include <string>

namespace FileType {
constexpr int32_t Unknown = 0;
constexpr int32_t Folder = 1;
constexpr int32_t Jpeg = 2;
constexpr int32_t Pdf = 3;
constexpr int32_t Tiff = 4;
} // namespace FileType

struct FileExtensionRow {
    int32_t type = FileType::Unknown;
    uint32_t fourCC = 0;
    std::array<const char*, 5> extensions{}; // "" ends the row's list
};

// TIFF, JPEG and PDF, in this order; letter case matters.
extern const std::array<FileExtensionRow, 3> g_fileExtensions;

// "FOLD", "JPEG", "PDF", "TIFF", or "????" for any other code.
const char* GetTypeCode(int32_t type);
// "Fold", "JPEG", "PDF", "Tiff", or "???" for any other code.
const char* GetFileTypeName(int32_t type);
// The type whose extension ends the path exactly (letter case included), else 0.
int32_t GetFileTypeFromExtension(const std::string& path);
constexpr bool IsFolderType(int32_t type)
{
    return type == FileType::Folder;
}
