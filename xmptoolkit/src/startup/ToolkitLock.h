#pragma once

#include <shared_mutex>

namespace XmpKit {

// The toolkit's process-wide state is the started flag, the namespace table and the alias
// tables. Metadata objects on several threads (the metadata workers, the editor) parse, query
// and serialise at the same time: every public entry point holds the state lock shared for its
// whole run, which keeps the alias tables and the tables' existence fixed under it. Shut-down
// and alias registration hold it exclusively and so wait for the calls under way. The namespace
// table, which parsing grows, and the building of missing tables have locks of their own.
//
// A thread's nested entry points take nothing more. A thread that holds the lock shared cannot
// take it exclusively: that is an internal failure (xmp_assert_failure), not a deadlock.
std::shared_mutex& ToolkitMutex();

class ToolkitLock {
public:
    ToolkitLock();
    ~ToolkitLock();
    ToolkitLock(const ToolkitLock&) = delete;
    ToolkitLock& operator=(const ToolkitLock&) = delete;
};

class ToolkitWriteLock {
public:
    ToolkitWriteLock();
    ~ToolkitWriteLock();
    ToolkitWriteLock(const ToolkitWriteLock&) = delete;
    ToolkitWriteLock& operator=(const ToolkitWriteLock&) = delete;
};

} // namespace XmpKit
