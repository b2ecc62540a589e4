/*
 * Holds the window classes of the program in one list and answers the calls that register, look
 * up, change and remove them. A class gets its record and atom from makeClass, and findClass is
 * the common way back to it by name or atom. Windows share the record of their class, so a change
 * made through one window is seen by the others of that class. Registration checks for a duplicate
 * name first, and removal is refused while a window still uses the class.
 */
#include "Classes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace platform::user {

namespace {

// Classes in order of registration, with the next atom to hand out. Atoms start at 0xC000 and fit
// in 16 bits, so one can be passed where a class name pointer is expected and still be told apart
// by IS_INTRESOURCE.
struct ClassRegistry {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
};

ClassRegistry& registry()
{
    static ClassRegistry r;
    return r;
}

// Copies the caller's strings, so the structure need not outlive the call. Each call uses up an
// atom, so callers look for a duplicate first. Negative extra sizes count as 0.
std::shared_ptr<WindowClass> makeClass(const WNDCLASSEXA& wc)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->classExtra = std::max(0, wc.cbClsExtra);
    cls->windowExtra = std::max(0, wc.cbWndExtra);
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->smallIcon = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    // A menu given as a number is no pointer to characters, so it must not be copied as a string.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
        cls->menuName = wc.lpszMenuName;
    cls->atom = registry().nextAtom++;
    return cls;
}

} // namespace

std::shared_ptr<WindowClass> findClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    // A value that fits in 16 bits is compared with the atoms, anything else is read as a name.
    // Names ignore ASCII case: "EDIT" finds a class registered as "Edit".
    for (const auto& cls : registry().classes) {
        if (IS_INTRESOURCE(nameOrAtom) ? cls->atom == reinterpret_cast<uintptr_t>(nameOrAtom)
                                       : strcasecmp(cls->name.c_str(), nameOrAtom) == 0)
            return cls;
    }
    return nullptr;
}

void registerSystemClass(const WNDCLASSEXA& windowClass)
{
    if (findClass(windowClass.lpszClassName))
        return;
    auto cls = makeClass(windowClass);
    // The mark makes UnregisterClassA refuse to remove the class.
    cls->system = true;
    registry().classes.push_back(cls);
}

void resetClasses()
{
    // The atom counter is not set back, so classes registered afterwards go on from the last
    // number.
    registry().classes.clear();
}

} // namespace platform::user

using namespace platform::user;

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The order matters: the null and number tests must come before the first character of the
    // name is read. An empty name or a missing window procedure is refused with 0.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)
        || !windowClass->lpfnWndProc || !*windowClass->lpszClassName)
        return 0;
    if (findClass(windowClass->lpszClassName))
        return 0; // already registered, as the desktop answers a second registration
    auto cls = makeClass(*windowClass);
    registry().classes.push_back(cls);
    return cls->atom;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass)
        return 0;
    // The older structure is copied field by field, so both calls share the checks and the
    // registration in RegisterClassExA.
    WNDCLASSEXA ex;
    ex.style = windowClass->style;
    ex.lpfnWndProc = windowClass->lpfnWndProc;
    ex.cbClsExtra = windowClass->cbClsExtra;
    ex.cbWndExtra = windowClass->cbWndExtra;
    ex.hInstance = windowClass->hInstance;
    ex.hIcon = windowClass->hIcon;
    ex.hCursor = windowClass->hCursor;
    ex.hbrBackground = windowClass->hbrBackground;
    ex.lpszMenuName = windowClass->lpszMenuName;
    ex.lpszClassName = windowClass->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    // The instance is ignored, as a class name is unique in the whole program.
    auto cls = findClass(className);
    if (!cls || cls->system)
        return FALSE;
    // Records are compared by identity, not by name, so the walk finds the windows that share this
    // very class.
    for (HWND h : windowsBelow(desktopHandle()))
        if (auto w = findWindow(h); w && w->cls == cls)
            return FALSE; // windows of the class still live
    auto& classes = registry().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* windowClass)
{
    auto cls = findClass(className);
    if (!cls || !windowClass)
        return FALSE;
    // The structure is filled from the current record, so changes made by SetClassLongPtrA show up
    // here.
    windowClass->style = cls->style;
    windowClass->lpfnWndProc = cls->proc;
    windowClass->cbClsExtra = cls->classExtra;
    windowClass->cbWndExtra = cls->windowExtra;
    windowClass->hInstance = cls->instance;
    windowClass->hIcon = cls->icon;
    windowClass->hIconSm = cls->smallIcon;
    windowClass->hCursor = cls->cursor;
    windowClass->hbrBackground = cls->background;
    // Both strings point into the class record and are not copies, so a caller must not free them
    // or use them once the class is gone.
    windowClass->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    windowClass->lpszClassName = cls->name.c_str();
    // The atom serves as the TRUE answer, as it is not zero.
    return cls->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass)
{
    WNDCLASSEXA ex;
    if (!windowClass || !GetClassInfoExA(instance, className, &ex))
        return FALSE;
    windowClass->style = ex.style;
    windowClass->lpfnWndProc = ex.lpfnWndProc;
    windowClass->cbClsExtra = ex.cbClsExtra;
    windowClass->cbWndExtra = ex.cbWndExtra;
    windowClass->hInstance = ex.hInstance;
    windowClass->hIcon = ex.hIcon;
    windowClass->hCursor = ex.hCursor;
    windowClass->hbrBackground = ex.hbrBackground;
    windowClass->lpszMenuName = ex.lpszMenuName;
    windowClass->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR name, int size)
{
    auto w = findWindow(window);
    if (!w || !name || size <= 0)
        return 0;
    // One byte is kept for the terminator. With size 5 the name "Static" is cut to "Stat" and the
    // answer is 4, the length without the terminator.
    const size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, w->cls->name.data(), n);
    name[n] = '\0';
    return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtrA(HWND window, int index)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    const WindowClass& c = *w->cls;
    switch (index) {
    case GCL_STYLE:
        return c.style;
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    default:
        return 0;
    }
}

// Changes the shared class, not just the given window. After a new GCLP_HBRBACKGROUND, for
// example, the default erase of any window of the class uses the new brush.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    // Read before the switch overwrites it, since the caller is owed the previous value. An answer
    // of 0 may mean failure or an old value of 0.
    const ULONG_PTR old = GetClassLongPtrA(window, index);
    WindowClass& c = *w->cls;
    switch (index) {
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        break;
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HICONSM:
        c.smallIcon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_WNDPROC:
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        return 0;
    }
    return old;
}
