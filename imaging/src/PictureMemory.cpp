/*
 * Forwards picture block allocation and release to the platform's zeroed-block pair, adding
 * nothing.
 */
#include "imaging/PictureMemory.h"

#include "platform/zeroedblock.h"

void* AllocatePictureMemory(size_t bytes, bool hugePages)
{
    return platform::AllocateZeroedBlock(bytes, hugePages);
}

void ReleasePictureMemory(void* block)
{
    platform::ReleaseZeroedBlock(block);
}
