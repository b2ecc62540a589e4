/*
 * Reports how many drawing or window-system objects are live by adding up the counts of their
 * owners, and answers only for the current process's pseudo handle.
 */
#include "platform/guiresources.h"

#include "Window.h"
#include "platform/gdicounts.h"

namespace platform::user {
size_t liveMenuCount();
size_t liveAcceleratorTableCount();
size_t liveHookCount();
} // namespace platform::user

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

DWORD GetGuiResources(HANDLE process, DWORD flags)
{
    using namespace platform::user;
    if (process != GetCurrentProcess())
        return 0;
    switch (flags) {
    case GR_GDIOBJECTS:
        return static_cast<DWORD>(platform::gdi::liveGdiObjectCount());
    case GR_USEROBJECTS:
        // Icons are counted by the drawing layer but reported as user objects.
        return static_cast<DWORD>(windowTable().size() + liveMenuCount() + platform::gdi::liveIconCount()
            + liveHookCount() + liveAcceleratorTableCount());
    default:
        return 0;
    }
}
