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
    HWND trackHover = nullptr; // TrackMouseEvent(TME_HOVER) waits for the mouse to rest in it
    POINT hoverPoint;
    UINT hoverTime = 400;
    POINT cursorPos;
    HCURSOR cursor = nullptr;
    std::array<BYTE, 256> keys{}; // as the input arrived; bit 0x80: down; bit 0x01: toggled
    // As of the message being handled: updated when key and button messages are taken from
    // the queue, so a handler sees the keys as they were when its message was made.
    std::array<BYTE, 256> syncKeys{};
    ClickRecord lastClick;
    UINT doubleClickTime = 500;
    bool appActive = false;
    HWND caretWindow = nullptr;
    POINT caretPos;
    SIZE caretSize;
    int caretHidden = 0;
    int modalDepth = 0; // menus and dialogs running their own loops
    bool altAlone = false; // Alt went down with no other key since
    // The top-level window that took each key's last press, and the one whose key made the
    // characters that follow (KeyStrokes.h).
    std::array<HWND, 256> keyStrokeOwners{};
    HWND characterOwner = nullptr;
};

UiState& ui();
// Hover tracking: (re)starts the wait, and stops it.
void startHoverWait(HWND window, POINT screen);
void stopHoverWait();

// The window keyboard input goes to now: the focus, else the active window.
HWND keyboardTarget();
// Updates the keys as of a key or button message just taken from the queue.
void noteInputTaken(const MSG& message);
void resetUiState();

} // namespace platform::user
