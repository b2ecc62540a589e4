#include "editor/ReadOnlyFields.h"

#include "platform/afx.h"

#include <string>

namespace {

std::string classOf(HWND window)
{
    char name[32] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

void setEditReadOnly(HWND edit, bool readOnly)
{
    ::SendMessageA(edit, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

} // namespace

void ShowFieldsReadOnly(CWnd& page, bool readOnly)
{
    if (!page.GetSafeHwnd())
        return;
    for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string kind = classOf(child);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
        if (kind == "Edit") {
            setEditReadOnly(child, readOnly);
        } else if (kind == "ComboBox") {
            // Its text can be selected and copied, and its list opened; the page puts back
            // what a choice in the list changed.
            if (HWND edit = ::GetWindow(child, GW_CHILD); edit && classOf(edit) == "Edit")
                setEditReadOnly(edit, readOnly);
        } else if (kind == "Button") {
            // Group boxes only frame; the drawing tools follow the canvas, which takes no
            // drawing on a record that cannot be saved.
            const DWORD type = style & BS_TYPEMASK;
            if (type != BS_GROUPBOX && type != BS_AUTORADIOBUTTON)
                ::EnableWindow(child, readOnly ? FALSE : TRUE);
        }
    }
}

bool IsChoiceInComboBox(WPARAM wParam, LPARAM lParam)
{
    const WORD code = HIWORD(wParam);
    if (code != CBN_SELCHANGE && code != CBN_SELENDOK)
        return false;
    const auto control = reinterpret_cast<HWND>(lParam);
    return control && classOf(control) == "ComboBox";
}
