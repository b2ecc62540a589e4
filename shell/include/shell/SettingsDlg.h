#pragma once

// The preferences dialog of the File menu. It edits the two stored preferences (filling a
// record's missing fields from its IPTC data, and saving without asking) and writes them only
// when confirmed. The coordinates box and the length unit are shown but not kept: they open
// cleared and at the first unit every time.

#include "platform/afx.h"

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* parent = nullptr);
    ~CSettingsDlg() override = default;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_bMergeIPTC = FALSE;
    int m_bUseFileNameCoordinates = FALSE;
    int m_bAutoSave = FALSE;
    CComboBox m_cbLengthUnit;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
