/*
 * Registers three small window classes that behave enough like an edit field, a button and a combo
 * box for dialog code to work with them. Their window procedures answer the control messages they
 * know and pass the rest to the default procedure. Check marks and list contents live in maps
 * keyed by window handle, and an entry is removed when its window is destroyed.
 */
#include "StandInControls.h"

#include "platform/standardcontrols.h"
#include "platform/user.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct ComboState {
    std::vector<std::string> items;
    // -1 means that nothing is selected.
    int selected = -1;
};

std::map<HWND, int>& checks()
{
    // A local static is built on first use, so it does not depend on the start-up order of other
    // files.
    static std::map<HWND, int> map;
    return map;
}

std::map<HWND, ComboState>& combos()
{
    static std::map<HWND, ComboState> map;
    return map;
}

LRESULT editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTCHARS;
    // Accepts the selection request without keeping it.
    case EM_SETSEL:
        return 0;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The button kind is held in the low bits of the style, so the other bits are masked off
    // before comparing.
    const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & BS_TYPEMASK;
    switch (message) {
    case WM_GETDLGCODE:
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK:
        // A button that was never set gets a new entry with 0, which reads as unchecked.
        return checks()[window];
    case BM_SETCHECK:
        checks()[window] = static_cast<int>(wParam);
        return 0;
    case WM_NCDESTROY:
        // A later window may get the same handle and must not inherit the old check mark.
        checks().erase(window);
        return ::DefWindowProcA(window, message, wParam, lParam);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT comboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creates an empty state on the first message of any kind. The reference is invalid once the
    // entry has been erased.
    ComboState& state = combos()[window];
    const auto index = static_cast<int>(wParam);
    switch (message) {
    case CB_ADDSTRING:
        state.items.emplace_back(reinterpret_cast<const char*>(lParam));
        // Items are appended unsorted, so the new index is the old count: the first item gets 0.
        return static_cast<LRESULT>(state.items.size() - 1);
    case CB_GETCOUNT:
        return static_cast<LRESULT>(state.items.size());
    case CB_GETLBTEXTLEN:
        // The length leaves out the terminating zero, so the caller's buffer needs one byte more.
        return index >= 0 && index < static_cast<int>(state.items.size())
            ? static_cast<LRESULT>(state.items[static_cast<size_t>(index)].size())
            : CB_ERR;
    case CB_GETLBTEXT:
        if (index < 0 || index >= static_cast<int>(state.items.size()))
            return CB_ERR;
        state.items[static_cast<size_t>(index)].copy(reinterpret_cast<char*>(lParam), std::string::npos);
        // The string copy adds no terminator, so it is written separately.
        reinterpret_cast<char*>(lParam)[state.items[static_cast<size_t>(index)].size()] = '\0';
        return static_cast<LRESULT>(state.items[static_cast<size_t>(index)].size());
    case CB_SETCURSEL:
        // An index outside the list, such as -1, clears the selection.
        state.selected = index >= 0 && index < static_cast<int>(state.items.size()) ? index : -1;
        // Shows the chosen item as the window's text, so that reading the text gives the
        // selection.
        if (state.selected >= 0)
            ::DefWindowProcA(window, WM_SETTEXT, 0,
                reinterpret_cast<LPARAM>(state.items[static_cast<size_t>(state.selected)].c_str()));
        return state.selected;
    case CB_GETCURSEL:
        return state.selected;
    case WM_NCDESTROY:
        combos().erase(window);
        return ::DefWindowProcA(window, message, wParam, lParam);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

void registerClass(const char* name, WNDPROC proc)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = name;
    ::RegisterClassA(&windowClass);
}

} // namespace

// Must run before windows of these classes are created, because creation looks the class up by
// name.
void registerStandInControls()
{
    registerClass("TestEdit", editProc);
    registerClass("TestButton", buttonProc);
    registerClass("TestCombo", comboProc);
}
