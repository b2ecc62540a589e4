#pragma once

// The toolbar's customise dialog, extended: the common control makes the dialog, and this
// object is attached to its window as it is created, to add two option combo boxes below the
// dialog's own controls (text options 1000, icon options 1001).

#include "platform/afx/StandardControls.h"

class CCustomToolBar;

class CCustomizeDialog : public CWnd {
    DECLARE_DYNAMIC(CCustomizeDialog)
public:
    enum : UINT { IDC_TEXTOPTIONS = 1000, IDC_ICONOPTIONS = 1001 };

    CCustomizeDialog(CCustomToolBar* toolBar, int textOptions, int iconOptions);

    void SetTextOptions(int option);
    void SetIconOptions(int option);
    int GetTextOptions() const { return m_nTextOptions; }
    int GetIconOptions() const { return m_nIconOptions; }

protected:
    afx_msg LRESULT OnInitDialog(WPARAM, LPARAM);
    afx_msg void OnTextOptions();
    afx_msg void OnIconOptions();
    DECLARE_MESSAGE_MAP()

private:
    CCustomToolBar* m_pToolBar = nullptr;
    CComboBox m_textOptions;
    CStatic m_textLabel;
    CComboBox m_iconOptions;
    CStatic m_iconLabel;
    int m_nTextOptions = -1;
    int m_nIconOptions = -1;
};
