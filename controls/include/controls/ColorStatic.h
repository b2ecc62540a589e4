#pragma once

// A static text with its own background and text colour, painted through the reflected
// colour message.

#include "platform/afx/StandardControls.h"

class CColorStatic : public CStatic {
    DECLARE_DYNAMIC(CColorStatic)
public:
    CColorStatic();
    ~CColorStatic() override = default;

    // Each repaints the control at once.
    void SetBackgroundColor(COLORREF color);
    void SetTextColor(COLORREF color);

    COLORREF GetBackgroundColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    DECLARE_MESSAGE_MAP()

private:
    void redrawNow();

    CBrush m_brBackground;
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
};
