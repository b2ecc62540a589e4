#include "xmptoolkit/XmpToolkit.h"

#include "registry/NamespaceRegistry.h"
#include "startup/StartupSteps.h"
#include "startup/ToolkitLock.h"
#include "startup/WellKnownNames.h"

namespace XmpKit {
namespace {

bool g_started = false;

} // namespace

std::recursive_mutex& ToolkitMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

void Initialize()
{
    ToolkitLock lock;
    if (g_started)
        return;
    try {
        InitRegistries();
        InitRDFTables();
        g_started = true;
    } catch (...) {
        // Steps already done stay done; the next call tries again.
        g_started = false;
        throw;
    }
}

void Terminate()
{
    ToolkitLock lock;
    g_started = false;
    FreeRDFTables();
    FreeRegistries();
}

bool IsInitialized()
{
    ToolkitLock lock;
    return g_started;
}

} // namespace XmpKit
