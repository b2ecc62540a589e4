#pragma once

// What the window system keeps beside the windows: focus, activation, capture, the mouse and
// the keyboard. It belongs to the user-interface thread.

#include "platform/user.h"

#include <array>

namespace platform::user {

struct ClickRecord {
    UINT message = 0; // the button-down message of the last click
    HWND window = nullptr;
    DWORD time = 0;
    POINT pt;
};

struct UiState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND mouseWindow = nullptr; // the window under the mouse at the last move
    HWND trackLeave = nullptr; // TrackMouseEvent(TME_LEAVE) waits for the mouse to leave it
    LRESULT trackLeaveHit = HTCLIENT;
    POINT cursorPos;
    HCURSOR cursor = nullptr;
    std::array<BYTE, 256> keys{}; // bit 0x80: down; bit 0x01: toggled
    ClickRecord lastClick;
    UINT doubleClickTime = 500;
    bool appActive = false;
    HWND caretWindow = nullptr;
    POINT caretPos;
    SIZE caretSize;
    int caretHidden = 0;
};

UiState& ui();
void resetUiState();

} // namespace platform::user
