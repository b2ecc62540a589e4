/*
 * Predicts whether a rename over the file would be refused, by looking at folder permissions and
 * ownership without changing anything on disk.
 */
#include "FolderReplacement.h"

#include "records/StringFunctions.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyReason ReplacementRefusal(const std::string& path)
{
    std::error_code error;
    // Symbolic links are resolved, so the folder checked is the one holding the real file; a path
    // that cannot be resolved is used as given.
    const auto target = std::filesystem::canonical(path, error);
    const std::string file = error ? path : target.string();
    const std::string folder = error ? GetParentPath(path) : target.parent_path().string();
    // AT_EACCESS tests the effective user, the same identity compared with the owners below.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return ReadOnlyReason::FolderTakesNoFile;
    struct stat folderFacts { };
    struct stat fileFacts { };
    // What cannot be looked at is left for the save to find.
    if (::stat(folder.c_str(), &folderFacts) != 0 || ::stat(file.c_str(), &fileFacts) != 0)
        return ReadOnlyReason::None;
    const uid_t user = ::geteuid();
    const bool ownerOnly = (folderFacts.st_mode & S_ISVTX) != 0;
    if (ownerOnly && user != 0 && fileFacts.st_uid != user && folderFacts.st_uid != user)
        return ReadOnlyReason::OwnerOnlyFolder;
    return ReadOnlyReason::None;
}
