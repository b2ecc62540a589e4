#pragma once

// The process-wide state of the menu look, shared by its source files.

#include "controls/MenuLook.h"
#include "platform/afx/CString.h"
#include "platform/afx/Maps.h"

namespace controls_detail {

struct MenuLookState {
    MenuLookState();
    int hookCount = 0;
    HHOOK hook = nullptr;
    CMap<HWND, HWND, CWndMenuLook*, CWndMenuLook*> windows;
    CMap<UINT, UINT, CString, LPCSTR> commandTexts;
    CMap<HMENU, HMENU, CString, LPCSTR> subMenuTexts;
    CMap<UINT, UINT, CImgDesc, const CImgDesc&> commandImages;
    CMap<HMENU, HMENU, CImgDesc, const CImgDesc&> subMenuImages;
    RECT selectedBarItem{};
    BYTE drawCount = 0;
    int osCode = 0;
};

MenuLookState& menuLookState();

// Colours of the look.
COLORREF lookColor(int index);

} // namespace controls_detail
