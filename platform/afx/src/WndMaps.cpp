/*
 * Finds the CWnd for a window handle in two tables, one for registered objects and one for
 * wrappers made on demand.
 */
#include "WndMaps.h"

#include "platform/afx/TempObjects.h"

#include <unordered_map>

namespace {

// Stands for a window nobody wrapped; it must leave the window alone when it goes.
class TemporaryWnd : public CWnd {
public:
    // Runs before the CWnd destructor, which therefore finds no handle to act on.
    ~TemporaryWnd() override { m_hWnd = nullptr; }
};

std::unordered_map<HWND, CWnd*>& permanentMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

platform::afx::TempMap<HWND, TemporaryWnd>& temporaryMap()
{
    static platform::afx::TempMap<HWND, TemporaryWnd> map;
    return map;
}

} // namespace

namespace platform::afx {

CWnd* permanentWindow(HWND window)
{
    const auto found = permanentMap().find(window);
    return found == permanentMap().end() ? nullptr : found->second;
}

void addPermanentWindow(HWND window, CWnd* object)
{
    // Replaces any object already stored for this handle; the map holds plain pointers and deletes
    // nothing.
    permanentMap()[window] = object;
    temporaryMap().forget(window);
}

void removePermanentWindow(HWND window)
{
    permanentMap().erase(window);
}

CWnd* temporaryWindow(HWND window)
{
    return temporaryMap().get(window, [](CWnd& wrapper, HWND h) { wrapper.m_hWnd = h; });
}

} // namespace platform::afx
