#pragma once

// The small "Find any" dialog: one text, looked for in the file name and the archive texts of
// every record. Its combo box remembers the texts searched for, newest first, in the profile
// section "Find".

#include "controls/RecentCombo.h"
#include "platform/afx.h"

class CFindAny : public CDialog {
    DECLARE_DYNAMIC(CFindAny)
public:
    explicit CFindAny(CWnd* parent = nullptr);
    ~CFindAny() override = default;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CRecentCombo m_cbFind{FALSE};
    CString m_strFind;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
