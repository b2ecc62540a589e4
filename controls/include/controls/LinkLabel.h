#pragma once

// A static text that acts as a web link: link-coloured text, underlined while the mouse is
// over it, a hand cursor and a tooltip with the address. A click opens the address through
// the shell and then tells the parent by the registered message WM_LINKLABEL_CLICKED
// (wParam the control's id, lParam 0), sent so that the parent's handler has run when the
// click handler returns. It is attached to a static control of a dialog by subclassing.

#include "platform/afx/CommonControls.h"
#include "platform/afx/StandardControls.h"

#include <cstdint>

extern const UINT WM_LINKLABEL_CLICKED;

class CLinkLabel : public CStatic {
    DECLARE_DYNAMIC(CLinkLabel)
public:
    CLinkLabel();
    ~CLinkLabel() override;

    // Shows another text (the address stays): the old text is erased at once.
    void SetLinkText(LPCSTR text);
    void SetBackgroundColor(COLORREF color);
    // Fits the window to its text, keeping the edge or centre its alignment keeps.
    void AdjustSize();
    void LoadHandCursor();
    // Opens the address; answers a number above 32 on success (36 for no address).
    static intptr_t OpenURL(LPCSTR url, int show, BOOL newWindow);
    LRESULT NotifyParent();

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL DestroyWindow() override;

    COLORREF m_crLink = RGB(0, 0, 238);
    COLORREF m_crVisited = RGB(85, 26, 139);
    COLORREF m_crHover = RGB(255, 0, 0);
    COLORREF m_crBackground = static_cast<COLORREF>(-1); // -1: none, the button face erases
    BOOL m_bHover = FALSE;
    BOOL m_bVisited = FALSE;
    int m_nUnderline = -1; // -1 underlined while hovered, 1 always, anything else never
    BOOL m_bAdjustToFit = TRUE;
    CString m_strURL;
    UINT m_nTimerId = 100;
    BOOL m_bURLEnabled = TRUE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bToolTipEnabled = TRUE;
    BOOL m_bNewWindow = FALSE;

    CFont& underlineFont() { return m_underlineFont; }
    CFont& normalFont() { return m_normalFont; }
    HCURSOR linkCursor() const { return m_hLinkCursor; }
    CToolTipCtrl& toolTip() { return m_toolTip; }

protected:
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    // Shows `text` after erasing the old one at once.
    void replaceText(LPCSTR text);

    CBrush m_backgroundBrush;
    CFont m_underlineFont;
    CFont m_normalFont;
    HCURSOR m_hLinkCursor = nullptr;
    CToolTipCtrl m_toolTip;
};
