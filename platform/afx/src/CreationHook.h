#pragma once

// Hands the next window created on this thread to an object before the window's first
// message, so that the object sees its creation (WM_NCCREATE, WM_CREATE, WM_INITDIALOG).

#include "platform/afx/Wnd.h"

struct WndCreationHook {
    // Installs the hook for `object`; nested creations each have their own.
    explicit WndCreationHook(CWnd* object);
    ~WndCreationHook();
    WndCreationHook(const WndCreationHook&) = delete;
    WndCreationHook& operator=(const WndCreationHook&) = delete;
    // Whether a window was handed over.
    bool handedOver() const { return creating == nullptr; }

    static LRESULT proc(int code, WPARAM wParam, LPARAM lParam);
    static thread_local CWnd* creating;
    static thread_local HHOOK hook;

private:
    CWnd* m_outerCreating;
    bool m_installed;
};
