/*
 * An owner-drawn button that shows a colour and lets the user change it. A click opens the colour
 * dialog, and a newly chosen colour is stored and painted as a swatch over the button's own
 * drawing.
 */
#include "controls/ColorBox.h"

#include "platform/afx/ColorDialog.h"

IMPLEMENT_DYNAMIC(CColorBox, CThemedIconButton)

BEGIN_MESSAGE_MAP(CColorBox, CThemedIconButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {
// The swatch leaves this much of the button's own drawing visible on every side.
constexpr int kSwatchInset = 3;
} // namespace

void CColorBox::SetColor(COLORREF color)
{
    m_crColor = color;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CColorBox::PreSubclassWindow()
{
    ModifyStyle(0, BS_OWNERDRAW);
}

BOOL CColorBox::OnClicked()
{
    if (m_bEnabled)
        ChooseColor();
    // FALSE lets the parent handle the click as well, after the dialog has closed.
    return FALSE;
}

// True only when the user accepts a different colour; after a cancel or the same colour m_crColor
// stays as it was.
bool CColorBox::ChooseColor()
{
    CColorDialog dialog(0, 0, this);
    if (m_pCustomColors)
        dialog.m_cc.lpCustColors = m_pCustomColors;
    dialog.m_cc.Flags |= CC_RGBINIT | CC_FULLOPEN;
    dialog.m_cc.rgbResult = m_crColor;
    if (dialog.DoModal() != IDOK || dialog.GetColor() == m_crColor)
        return false;
    m_crColor = dialog.GetColor();
    Invalidate(FALSE);
    return true;
}

void CColorBox::DrawItem(DRAWITEMSTRUCT* item)
{
    CIconButton::DrawItem(item);
    CClientDC dc(this);
    CRect swatch;
    GetClientRect(&swatch);
    swatch.DeflateRect(kSwatchInset, kSwatchInset);
    dc.FillSolidRect(&swatch, m_crColor);
}
