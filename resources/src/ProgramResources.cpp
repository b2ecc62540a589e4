#include "resources/ProgramResources.h"

#include "platform/resources.h"

#include <mutex>

// Generated at build time from resources.list.
platform::gdi::ResourceSet kavelProgramResources();

namespace kavel::resources {

void registerProgramResources()
{
    static std::once_flag once;
    std::call_once(once, [] { platform::gdi::registerResources(kavelProgramResources()); });
}

} // namespace kavel::resources
