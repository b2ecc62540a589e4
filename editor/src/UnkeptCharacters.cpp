/*
 * Strips from a window's writable text boxes the characters that StorableText does not keep, and
 * can tell the user once if that changed something. EnumChildWindows runs the callback for the
 * controls, and the callback reports through a bool whose address travels in the LPARAM.
 */
#include "editor/UnkeptCharacters.h"

#include "records/StorableText.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <cstring>
#include <string>

namespace {

bool isWritableTextBox(HWND control)
{
    char className[32] = {};
    ::GetClassName(control, className, sizeof className);
    return std::strcmp(className, WC_EDITA) == 0 && !(::GetWindowLong(control, GWL_STYLE) & ES_READONLY);
}

BOOL keepStorable(HWND control, LPARAM changedAny)
{
    if (!isWritableTextBox(control))
        return TRUE;
    // The extra character makes room for the terminator GetWindowText writes; the resize then cuts
    // the string to the count copied.
    std::string text(static_cast<size_t>(::GetWindowTextLength(control)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(control, text.data(), static_cast<int>(text.size()))));
    const std::string kept = StorableText(text);
    if (kept != text) {
        ::SetWindowText(control, kept.c_str());
        *reinterpret_cast<bool*>(changedAny) = true;
    }
    return TRUE;
}

} // namespace

bool KeepOnlyStorableCharacters(HWND window)
{
    bool changedAny = false;
    ::EnumChildWindows(window, keepStorable, reinterpret_cast<LPARAM>(&changedAny));
    return changedAny;
}

void KeepOnlyStorableCharactersAndTell(CWnd& window)
{
    if (KeepOnlyStorableCharacters(window.GetSafeHwnd()))
        window.MessageBox(LoadStringResource(IDS_CHARACTERS_NOT_KEPT), LoadStringResource(IDS_PRODUCT),
            MB_OK | MB_ICONINFORMATION);
}
