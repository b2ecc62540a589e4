/*
 * Translates file types into short texts and finds a file's type from the ending of its path. One
 * table holds the endings for the lookup, while the two text functions use their own switches and
 * answer unknown types with question marks.
 */
#include "records/FileTypes.h"

#include "records/FourCC.h"
#include "records/StringFunctions.h"

// Empty strings fill each row up to five endings, and the lookup skips them.
const std::array<FileExtensionRow, 3> g_fileExtensions = {{
    {FileType::Tiff, FourCC("TIFF"), {".tif", ".tiff", ".TIF", ".TIFF", ""}},
    {FileType::Jpeg, FourCC("JPEG"), {".jpg", ".jpeg", ".JPG", ".JPEG", ""}},
    {FileType::Pdf, FourCC("PDF "), {".pdf", ".PDF", "", "", ""}},
}};

// "PDF" has three letters here, whereas the table's code pads it with a space.
const char* GetTypeCode(int32_t type)
{
    switch (type) {
    case FileType::Folder:
        return "FOLD";
    case FileType::Jpeg:
        return "JPEG";
    case FileType::Pdf:
        return "PDF";
    case FileType::Tiff:
        return "TIFF";
    default:
        return "????";
    }
}

const char* GetFileTypeName(int32_t type)
{
    switch (type) {
    case FileType::Folder:
        return "Fold";
    case FileType::Jpeg:
        return "JPEG";
    case FileType::Pdf:
        return "PDF";
    case FileType::Tiff:
        return "Tiff";
    default:
        return "???";
    }
}

// Goes by the path's text alone, without opening the file: "scan.tif" gives Tiff. Folder has no
// row, so it is never returned.
int32_t GetFileTypeFromExtension(const std::string& path)
{
    for (const auto& row : g_fileExtensions)
        for (const char* extension : row.extensions)
            if (*extension && EndsWith(path, extension))
                return row.type;
    return FileType::Unknown;
}
