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
    // Shows the bitmap over its owner, on the work area of the screen: the client area is the
    // picture's size, or, for a picture larger than the work area leaves room for, the picture
    // scaled down to fit (ShownSize). A timeout of 0 sets no timer. True when shown: the pop-up then owns the
    // bitmap. False while showing is disabled, while a pop-up is shown, without a bitmap or when the window
    // cannot be made: the bitmap stays the caller's.
    static bool ShowBitmap(UINT timeoutMs, HBITMAP bitmap, CWnd* parent);
    // Closes the pop-up on a key or mouse-button press of any window; true when it did, and
    // the message is then not processed further.
    static bool FilterMessage(const MSG* msg);
    // The size a picture of `size` is shown at: its own, or scaled down, keeping its shape,
    // until the pop-up with its caption and frame fits on the work area.
    static CSize ShownSize(CSize size);
    // The largest client area the pop-up shows a picture in: the work area less its caption
    // and frame.
    static CSize Room();
    // The pop-up that is shown, or null.
    static CSplashWnd* GetInstance() { return s_pInstance; }
    const CBitmap& GetPicture() const { return m_picture; }

protected:
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    // A click in the picture closes the pop-up, as a key does.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnMButtonDown(WPARAM, LPARAM);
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
