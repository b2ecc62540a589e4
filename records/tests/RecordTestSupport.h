#pragma once

// Helpers the record loading and saving tests share.

#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/OwnSchema.h"

#include "TestSettings.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>

// A record of a file or folder, as the folder listing makes it.
inline std::unique_ptr<CImageData> MakeRecord(const std::filesystem::path& path, int32_t type)
{
    return std::make_unique<CImageData>(path.string(), path.filename().string(), type, nullptr, nullptr);
}

// A folder holding a folder file with the given contents.
inline std::filesystem::path MakeFolderWithFile(
    const std::filesystem::path& folder, const std::string& contents)
{
    std::filesystem::create_directories(folder);
    testsupport::writeText(folder / OwnSchema::FolderFileName, contents);
    return folder;
}
