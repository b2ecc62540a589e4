/*
 * Sets up the window system's own classes, holds the display that output goes to, and returns the
 * whole system to its starting state. The first call of ensureSystemClasses hooks into GDI, and a
 * later call registers the classes again once a reset has dropped them. The display sits in one
 * slot behind a mutex and is replaced as a whole; beeps and debug text go to whichever display is
 * there at the time.
 */
#include "Classes.h"
#include "Hooks.h"
#include "Lifetime.h"
#include "MessageQueue.h"
#include "Painting.h"
#include "Timers.h"
#include "UiState.h"
#include "platform/desktopwindowmanager.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"
#include "platform/userresources.h"

#include <cstdio>
#include <mutex>

namespace platform::user {

// The clipboard forgets what it holds (Clipboard.cpp).
void resetClipboard();

namespace {

struct DisplaySlot {
    std::mutex mutex;
    std::shared_ptr<Display> display = std::make_shared<Display>();
};

DisplaySlot& displaySlot()
{
    static DisplaySlot slot;
    return slot;
}

} // namespace

void ensureSystemClasses()
{
    // Kept apart from the class check below: the provider and listener are installed once per
    // process, while the classes can be registered again after resetWindowSystem.
    static bool providerInstalled = false;
    if (!providerInstalled) {
        installWindowDCProvider();
        gdi::setSysColorChangeListener([] {
            // The handles are collected before the first message goes out, and a handler may
            // destroy windows further along, so each one is checked again.
            for (HWND h : windowsBelow(desktopHandle()))
                if (IsWindow(h) && !isDesktop(h))
                    SendMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
            RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        });
        providerInstalled = true;
    }
    if (findClass(kDesktopClass))
        return;
    WNDCLASSEXA desktop;
    desktop.lpszClassName = kDesktopClass;
    desktop.lpfnWndProc = DefWindowProcA; // the desktop only paints its colour
    // A class brush may be a system colour index plus one, which keeps index 0 distinct from a
    // null brush.
    desktop.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BACKGROUND + 1));
    registerSystemClass(desktop);
    registerMoreSystemClasses();
}

bool inModalLoop()
{
    return ui().modalDepth > 0;
}

void setDisplay(std::shared_ptr<Display> d)
{
    std::lock_guard lock(displaySlot().mutex);
    // Null puts a plain Display back, so display() has an object to dereference at any time.
    displaySlot().display = d ? std::move(d) : std::make_shared<Display>();
}

Display& display()
{
    std::lock_guard lock(displaySlot().mutex);
    return *displaySlot().display;
}

void resetWindowSystem()
{
    dropAllWindows();
    resetHooks();
    resetTimers();
    resetQueues();
    resetUiState();
    resetClasses();
    resetClipboard();
    clearResourceScripts();
    setClock(nullptr);
    setDisplay(nullptr);
    setStallTimeout(2000);
    setDesktopMoveSize(nullptr);
    gdi::setScreenSize(gdi::screenSurface()->width(), gdi::screenSurface()->height());
}

} // namespace platform::user

using namespace platform::user;

BOOL MessageBeep(UINT kind)
{
    display().beep(kind);
    return TRUE;
}

void OutputDebugStringA(LPCSTR text)
{
    if (text)
        display().debugOutput(text);
}
