#pragma once

// The full-image pop-up: one picture in a captioned window of its own, closed again by the
// next key or mouse-button press, Escape, or an optional timer. At most one exists at a time;
// it is made by ShowBitmap and deletes itself when its window goes.

#include "platform/afx.h"

class CSplashWnd : public CWnd {
public:
    ~CSplashWnd() override;

    static void SetShowEnabled(bool enabled) { s_bShowEnabled = enabled; }
    static void SetCloseOnEscape(bool close) { s_bCloseOnEscape = close; }
    // Shows the bitmap, whose client area is the picture's size, over its owner; a timeout of
    // 0 sets no timer. True when shown: the pop-up then owns the bitmap. False while showing
    // is disabled, while a pop-up is shown, without a bitmap or when the window cannot be
    // made: the bitmap stays the caller's.
    static bool ShowBitmap(UINT timeoutMs, HBITMAP bitmap, CWnd* parent);
    // Closes the pop-up on a key or mouse-button press of any window; true when it did, and
    // the message is then not processed further.
    static bool FilterMessage(const MSG* msg);
    // The pop-up that is shown, or null.
    static CSplashWnd* GetInstance() { return s_pInstance; }
    const CBitmap& GetPicture() const { return m_picture; }

protected:
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    CSplashWnd() = default;
    // Destroys the window and lets the main window repaint what it covered.
    void hideAndRepaint();

    CBitmap m_picture;

    static bool s_bShowEnabled;
    static bool s_bCloseOnEscape;
    static CSplashWnd* s_pInstance;
};
