#pragma once

// The small dialog in which the user types one keyword for the Basic page's list. It only
// collects the text; the page trims it and adds it.

#include "platform/afx.h"

class CKeywordDlg : public CDialog {
public:
    explicit CKeywordDlg(CWnd* parent = nullptr);
    ~CKeywordDlg() override = default;

    CString m_strKeyword;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
