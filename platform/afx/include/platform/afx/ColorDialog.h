#pragma once

// Choosing a colour, over the controls layer's colour dialog. The sixteen custom colours
// are shared by every colour dialog of the program and kept from one to the next.

#include "platform/afx/CommonDialog.h"
#include "platform/commondialogs.h"

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    INT_PTR DoModal() override;

    COLORREF GetColor() const { return m_cc.rgbResult; }
    // Before DoModal: the colour the dialog starts at.
    void SetCurrentColor(COLORREF color);
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLOR m_cc;
};
