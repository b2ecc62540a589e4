/*
 * A static control with its own text and background colours. The setters store a colour and
 * repaint at once, and the reflected colour message hands the stored values to that painting.
 */
#include "controls/ColorStatic.h"

IMPLEMENT_DYNAMIC(CColorStatic, CStatic)

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic()
    : m_crBackground(::GetSysColor(COLOR_BTNFACE))
{
    // The brush always matches the colour, also before the first SetBackgroundColor.
    m_brBackground.CreateSolidBrush(m_crBackground);
}

void CColorStatic::redrawNow()
{
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorStatic::SetBackgroundColor(COLORREF color)
{
    m_crBackground = color;
    // The old brush must go first: a CBrush can take a new handle only while it holds none.
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(color);
    redrawNow();
}

void CColorStatic::SetTextColor(COLORREF color)
{
    m_crText = color;
    redrawNow();
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT)
{
    dc->SetBkColor(m_crBackground);
    dc->SetTextColor(m_crText);
    return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
