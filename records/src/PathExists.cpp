#include "records/PathExists.h"

#include <unistd.h>

#include <cstring>
#include <string>

bool ServerReachable(const char*)
{
    // Folders are native paths; a server name is never one the network finds.
    return false;
}

bool PathExists(const char* path)
{
    // An empty path would otherwise be taken for the root and count as existing.
    if (!path || !*path)
        return false;
    if (::access(path, F_OK) == 0)
        return true;
    if (::access((std::string(path) + "/").c_str(), F_OK) == 0)
        return true;
    const size_t length = std::strlen(path);
    if (length > 2 && path[0] == '\\' && path[1] == '\\' && !std::strpbrk(path + 2, "\\/"))
        return ServerReachable(path);
    return false;
}
