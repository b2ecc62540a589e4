#include "KeyStrokes.h"

#include "UiState.h"

namespace platform::user {

namespace {

bool isKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

bool isCharacterMessage(UINT message)
{
    return message == WM_CHAR || message == WM_SYSCHAR || message == WM_DEADCHAR;
}

bool isModifier(WPARAM key)
{
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
        return true;
    default:
        return false;
    }
}

// Whether a key other than a modifier is held, as of the message being handled.
bool anyKeyHeld()
{
    for (size_t key = 0x08; key < ui().syncKeys.size(); ++key)
        if ((ui().syncKeys[key] & 0x80) && !isModifier(key) && key != VK_LBUTTON && key != VK_RBUTTON
            && key != VK_MBUTTON)
            return true;
    return false;
}

HWND topLevelOf(HWND window)
{
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

} // namespace

void noteKeyStroke(const MSG& m)
{
    UiState& state = ui();
    if (!isKeyMessage(m.message))
        return;
    HWND& owner = state.keyStrokeOwners[static_cast<size_t>(m.wParam & 0xFF)];
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (down && !(m.lParam & KF_REPEAT_BIT))
        owner = topLevelOf(m.hwnd);
    if (down) {
        // Characters come after the key that makes them.
        if (!isModifier(m.wParam))
            state.characterOwner = owner;
        return;
    }
    // With no key held, a character that arrives is text of its own (typed through the
    // desktop's input method, or pasted by a script), not the end of a held key.
    if (!anyKeyHeld())
        state.characterOwner = nullptr;
}

bool isForeignKeyStroke(HWND dialog, const MSG& m)
{
    const UiState& state = ui();
    HWND owner = nullptr;
    if (isKeyMessage(m.message)) {
        // A fresh press is the dialog's own whenever the keyboard is in it.
        if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && !(m.lParam & KF_REPEAT_BIT))
            return false;
        owner = state.keyStrokeOwners[static_cast<size_t>(m.wParam & 0xFF)];
    } else if (isCharacterMessage(m.message)) {
        owner = state.characterOwner;
    } else {
        return false;
    }
    return owner && owner != topLevelOf(dialog);
}

} // namespace platform::user
