#pragma once

// A record's load and save hold the lock of its file for the whole life of their handler: two
// threads of the process never work on one file at once (a load never sees a save half done),
// while other files are read and written beside it. The lock is known by the path as the
// record gives it.

#include <string>

class MetadataFileLock {
public:
    explicit MetadataFileLock(const std::string& path);
    ~MetadataFileLock();
    MetadataFileLock(const MetadataFileLock&) = delete;
    MetadataFileLock& operator=(const MetadataFileLock&) = delete;

    struct Entry; // one file's lock, shared by the threads that use the file

private:
    std::string m_path;
    Entry* m_entry = nullptr; // owned by the table of locks in use
};
