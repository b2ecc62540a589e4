#include "xmptoolkit/XmpToolkit.h"

#include "registry/NamespaceRegistry.h"
#include "startup/StartupSteps.h"
#include "startup/ToolkitLock.h"
#include "startup/WellKnownNames.h"
#include "xmptoolkit/XmpErrors.h"

#include <atomic>
#include <mutex>

namespace XmpKit {
namespace {

std::atomic<bool> g_started = false;
// Start-ups and shut-downs one after the other. Start-up only builds missing tables, each
// under its own lock, so it runs beside the calls under way.
std::mutex g_startMutex;

enum class Hold { None, Shared, Exclusive };

// What this thread holds of the state lock, taken by its outermost entry point.
thread_local Hold t_hold = Hold::None;
thread_local unsigned t_depth = 0;

} // namespace

std::shared_mutex& ToolkitMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

ToolkitLock::ToolkitLock()
{
    if (t_depth++ > 0)
        return;
    ToolkitMutex().lock_shared();
    t_hold = Hold::Shared;
}

ToolkitLock::~ToolkitLock()
{
    if (--t_depth > 0)
        return;
    ToolkitMutex().unlock_shared();
    t_hold = Hold::None;
}

ToolkitWriteLock::ToolkitWriteLock()
{
    if (t_depth == 0) {
        ToolkitMutex().lock();
        t_hold = Hold::Exclusive;
    } else if (t_hold != Hold::Exclusive) {
        AssertFailure(); // a shared hold cannot be raised
    }
    ++t_depth;
}

ToolkitWriteLock::~ToolkitWriteLock()
{
    if (--t_depth > 0)
        return;
    ToolkitMutex().unlock();
    t_hold = Hold::None;
}

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

void Initialize()
{
    if (g_started.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> start(g_startMutex);
    if (g_started.load(std::memory_order_relaxed))
        return;
    // Steps already done stay done when one throws; the next call tries again.
    InitRegistries();
    InitRDFTables();
    g_started.store(true, std::memory_order_release);
}

void Terminate()
{
    ToolkitWriteLock lock;
    std::lock_guard<std::mutex> start(g_startMutex);
    g_started.store(false, std::memory_order_release);
    FreeRDFTables();
    FreeRegistries();
}

bool IsInitialized()
{
    return g_started.load(std::memory_order_acquire);
}

} // namespace XmpKit
