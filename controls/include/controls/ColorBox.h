#pragma once

// A themed button showing a colour swatch; a click lets the user choose another colour in
// the colour dialog, and the parent still gets the click as BN_CLICKED.

#include "controls/IconButton.h"

class CColorBox : public CThemedIconButton {
    DECLARE_DYNAMIC(CColorBox)
public:
    CColorBox() = default;

    COLORREF GetColor() const { return m_crColor; }
    void SetColor(COLORREF color);
    // Shows the colour dialog; true when the colour changed.
    bool ChooseColor();

    void PreSubclassWindow() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    COLORREF m_crColor = 0;
    BOOL m_bEnabled = TRUE;
    COLORREF* m_pCustomColors = nullptr; // sixteen custom colours for the dialog, not owned

protected:
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()
};
