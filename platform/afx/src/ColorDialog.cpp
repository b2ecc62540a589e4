/*
 * Fills the system colour dialog's structure from the constructor or SetCurrentColor and shows it
 * in DoModal, with one table of custom colours shared by the dialogs.
 */
#include "platform/afx/ColorDialog.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF colors[16] = {};
    // Runs on the first call alone, so colours the user stores later are not reset to white.
    static const bool filled = [] {
        std::fill(std::begin(colors), std::end(colors), RGB(255, 255, 255));
        return true;
    }();
    (void)filled;
    return colors;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : CCommonDialog(parent)
{
    m_cc.Flags = flags;
    // Zero, which is black, asks for no preselection; SetCurrentColor can still request it.
    if (initial != 0)
        m_cc.Flags |= CC_RGBINIT;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = GetSavedCustomColors();
}

void CColorDialog::SetCurrentColor(COLORREF color)
{
    m_cc.rgbResult = color;
    m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = modalOwner();
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
