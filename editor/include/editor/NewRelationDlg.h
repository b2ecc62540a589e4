#pragma once

// The twin of the event dialog for one relation of the person: its code from the program's
// relation lists, a link path and the relation's texts.

#include "controls/FilePathEdit.h"
#include "platform/afx.h"

class CRelationData;

class CNewRelationDlg : public CDialog {
public:
    explicit CNewRelationDlg(CWnd* parent = nullptr);
    ~CNewRelationDlg() override;

    // Takes the relation's texts, code and link path; a null relation leaves the dialog empty.
    void SetRelationData(const CRelationData* relation);

    CString m_strDate; // the birth date
    CString m_strName;
    CString m_strParish;
    CString m_strSource;
    CString m_strInfo; // lines broken with "\r\n"
    CString m_strPlace;
    CString m_strLink;
    CComboBox m_comboCode;
    CString m_strInitialFolder;
    int m_nCode = -1;
    CFilePathEdit m_editLink;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    bool m_bHasItem = false;
};
