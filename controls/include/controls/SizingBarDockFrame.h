#pragma once

// The floating frame of the main window's bars. For a resizable bar of the class CSizingBar it
// remembers the size the user gives it as the bar's floating size, never lets it become smaller
// than the bar's minimum, and when made with the thick frame it drops its own caption and lets
// the bar draw itself. For every other bar it is the class library's floating frame, whose
// close item reads "&Hide".

#include "platform/afx/ControlBar.h"

// What the frame relies on of a resizable bar: a bar of this class (or one derived from it) is
// sized by the frame.
class CSizingBar : public CControlBar {
    DECLARE_DYNAMIC(CSizingBar)
public:
    CSize m_szFloat; // the floating size, in pixels
    CSize m_szMinFloat; // the least floating size
};

class CSizingBarDockFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CSizingBarDockFrame)
public:
    BOOL Create(CWnd* parent, DWORD barStyle) override;

protected:
    // The frame's sizing bar, or none: the first child of the frame's dock bar when it is one.
    CSizingBar* sizingBar() const;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg void OnNcLButtonDown(UINT hit, CPoint point);
    DECLARE_MESSAGE_MAP()
};
