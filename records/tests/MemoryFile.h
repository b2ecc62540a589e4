#pragma once

// A RandomAccessFile over bytes in memory. It counts what is read, and can be told to stop
// storing writes after a number of write and sync operations, as a machine that loses power
// would.

#include "tiff/RandomAccessFile.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

class MemoryFile : public RandomAccessFile {
public:
    explicit MemoryFile(std::vector<uint8_t> contents = {})
        : bytes(std::move(contents))
    { }

    std::vector<uint8_t> bytes;
    uint64_t bytesRead = 0;
    std::vector<std::string> operations; // "write <offset> <length>", "sync", "truncate <length>"
    size_t operationsBeforeCrash = std::numeric_limits<size_t>::max();
    size_t writesBeforeFailure = std::numeric_limits<size_t>::max(); // then writes report failure
    size_t syncsBeforeFailure = std::numeric_limits<size_t>::max(); // then syncs report failure

    std::optional<uint64_t> size() override { return bytes.size(); }

    bool readAt(uint64_t offset, uint8_t* data, size_t length) override
    {
        if (offset > bytes.size() || length > bytes.size() - offset)
            return false;
        std::memcpy(data, bytes.data() + offset, length);
        bytesRead += length;
        return true;
    }

    bool writeAt(uint64_t offset, const uint8_t* data, size_t length) override
    {
        if (writesBeforeFailure == 0)
            return false;
        --writesBeforeFailure;
        operations.push_back("write " + std::to_string(offset) + " " + std::to_string(length));
        if (crashed())
            return true; // the caller never learns that the bytes were lost
        if (bytes.size() < offset + length)
            bytes.resize(offset + length);
        std::memcpy(bytes.data() + offset, data, length);
        return true;
    }

    bool truncate(uint64_t length) override
    {
        operations.push_back("truncate " + std::to_string(length));
        if (!crashed())
            bytes.resize(length);
        return true;
    }

    bool sync() override
    {
        operations.push_back("sync");
        if (syncsBeforeFailure == 0)
            return false;
        --syncsBeforeFailure;
        return true;
    }

private:
    bool crashed() const { return operations.size() > operationsBeforeCrash; }
};
