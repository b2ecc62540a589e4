#include "MetadataFileLock.h"

std::unique_lock<std::mutex> LockMetadataFiles()
{
    static std::mutex mutex;
    return std::unique_lock(mutex);
}
