#pragma once

// A folder of the process's own for the targets that read and write real files: in
// memory-backed storage where there is one, so that syncing stays cheap, and removed with
// everything in it when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace scratchfolder {

inline const std::filesystem::path& Path(const char* name)
{
    static const std::filesystem::path path = [name] {
        const std::filesystem::path base
            = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string("kavel-") + name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered once the path is made, so that it runs before the path is destroyed.
    static const bool removedAtExit = std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }) == 0;
    (void)removedAtExit;
    return path;
}

} // namespace scratchfolder
