/*
 * Registers window classes and holds the handle used to look up resources. AfxRegisterWndClass
 * derives a class name from its arguments, so equal arguments share one class whose procedure is
 * AfxWndProc. AfxRegisterClass takes a finished description and succeeds without registering again
 * when the name is already known. The resource handle and the set of names are shared by the whole
 * process.
 */
#include "platform/afx/AppGlobals.h"
#include "platform/afx/Wnd.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

HINSTANCE resourceHandle = nullptr;

// Names stay valid for the process: callers keep the pointer in CREATESTRUCT.
std::set<std::string>& classNames()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

HINSTANCE AfxGetInstanceHandle()
{
    return nullptr; // the program itself
}

HINSTANCE AfxGetResourceHandle()
{
    return resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE instance)
{
    resourceHandle = instance;
}

HINSTANCE AfxFindResourceHandle(LPCSTR, LPCSTR)
{
    return resourceHandle;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
        static_cast<void*>(background), static_cast<void*>(icon));
    // A repeated name yields the entry already stored. Set nodes do not move on later inserts, so
    // c_str() keeps its address.
    const auto [entry, added] = classNames().insert(name);
    WNDCLASSA existing = {};
    // A name seen before still gets registered again if the system no longer knows the class.
    if (added || !::GetClassInfoA(AfxGetInstanceHandle(), entry->c_str(), &existing)) {
        WNDCLASSA windowClass = {};
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &AfxWndProc;
        windowClass.hInstance = AfxGetInstanceHandle();
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = entry->c_str();
        ::RegisterClassA(&windowClass);
    }
    return entry->c_str();
}

BOOL AfxRegisterClass(WNDCLASSA* windowClass)
{
    WNDCLASSA existing = {};
    if (::GetClassInfoA(windowClass->hInstance, windowClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(windowClass) != 0;
}

BOOL AfxOleInit()
{
    return TRUE;
}

void AfxEnableControlContainer()
{ }
