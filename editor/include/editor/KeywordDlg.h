#pragma once

// The small dialog in which the user types one keyword for the Basic page's list. It only
// collects the text, which the page trims and adds; an empty or blank keyword is no keyword,
// and OK stays grey and refuses it.

#include "platform/afx.h"

class CKeywordDlg : public CDialog {
public:
    explicit CKeywordDlg(CWnd* parent = nullptr);
    ~CKeywordDlg() override = default;

    // Whether a text holds a keyword: something other than blanks.
    static bool IsKeyword(const CString& text);

    CString m_strKeyword;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTextChanged();
    DECLARE_MESSAGE_MAP()

private:
    void enableOk();
};
