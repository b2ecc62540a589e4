#pragma once

#include <mutex>

namespace XmpKit {

// The toolkit's process-wide state (started flag, namespace table, alias and reader tables)
// is shared by every metadata object, and metadata workers of several windows may read files
// while the editor saves. Every public entry point holds this one recursive lock for its
// whole run; internal functions assume it is held.
std::recursive_mutex& ToolkitMutex();

class ToolkitLock {
public:
    ToolkitLock()
        : m_guard(ToolkitMutex())
    { }

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};

} // namespace XmpKit
