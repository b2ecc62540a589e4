#pragma once

// The dialog in which the Bio page adds or edits one event of the person: its code from the
// program's event list, a link path and the event's texts. It never touches the record: the
// page fills it from an event, runs it and, on OK, stores what it holds into the event.

#include "controls/FilePathEdit.h"
#include "platform/afx.h"

class CEventData;

class CNewEventDlg : public CDialog {
public:
    explicit CNewEventDlg(CWnd* parent = nullptr);
    ~CNewEventDlg() override;

    // Takes the event's texts, code and link path; a null event leaves the dialog empty.
    void SetEventData(const CEventData* event);

    CComboBox m_comboCode;
    CString m_strDate;
    CString m_strCountry;
    CString m_strCity;
    CString m_strParish;
    CString m_strSource;
    CString m_strInfo; // lines broken with "\r\n"
    CString m_strLink; // shown in the link box when the dialog opens, read back on OK
    CString m_strPlace;
    CString m_strInitialFolder; // where the link box's file dialog opens
    int m_nCode = 0; // after OK the chosen code, -1 for none
    CFilePathEdit m_editLink;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    bool m_bHasItem = false; // filled from an event, whose code is kept even when unlisted
};
