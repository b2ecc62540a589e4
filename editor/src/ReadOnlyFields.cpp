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

} // namespace

void ShowFieldsReadOnly(CWnd& page, bool readOnly)
{
    if (!page.GetSafeHwnd())
        return;
    for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string kind = classOf(child);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
        if (kind == "Edit") {
            ::SendMessageA(child, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
        } else if (kind == "Button") {
            // Group boxes only frame; the drawing tools follow the canvas, which takes no
            // drawing on a record that cannot be saved.
            const DWORD type = style & BS_TYPEMASK;
            if (type != BS_GROUPBOX && type != BS_AUTORADIOBUTTON)
                ::EnableWindow(child, readOnly ? FALSE : TRUE);
        } else if (kind == "ComboBox" || kind == "SysListView32") {
            ::EnableWindow(child, readOnly ? FALSE : TRUE);
        }
    }
}
