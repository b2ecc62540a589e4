#include "MetadataFileLock.h"

#include <mutex>
#include <unordered_map>

struct MetadataFileLock::Entry {
    std::mutex mutex;
    int users = 0; // threads that hold the lock or wait for it
};

namespace {

// The locks of the files in use; an entry goes with its last user, so the table stays as small
// as the number of files being read or written at once.
struct LockTable {
    std::mutex mutex;
    std::unordered_map<std::string, MetadataFileLock::Entry> entries;
};

LockTable& lockTable()
{
    static LockTable table;
    return table;
}

} // namespace

MetadataFileLock::MetadataFileLock(const std::string& path)
    : m_path(path)
{
    LockTable& table = lockTable();
    {
        std::lock_guard<std::mutex> hold(table.mutex);
        m_entry = &table.entries[m_path]; // a node's address stays put while it is in the map
        ++m_entry->users;
    }
    m_entry->mutex.lock();
}

MetadataFileLock::~MetadataFileLock()
{
    m_entry->mutex.unlock();
    LockTable& table = lockTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    if (--m_entry->users == 0)
        table.entries.erase(m_path);
}
