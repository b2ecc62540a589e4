#pragma once

// Choosing a file to open or to save as, over the controls layer's file dialog. The filter
// is written "Text|*.txt|All|*.*||" and handed on in the layer's zero-separated form. With
// OFN_ALLOWMULTISELECT the chosen names are walked with GetStartPosition/GetNextPathName.
// While the dialog runs, the virtuals hear of its start, the folder and the selection.

#include "platform/afx/CommonDialog.h"
#include "platform/afx/Position.h"
#include "platform/commondialogs.h"

#include <vector>

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
        DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr, CWnd* parent = nullptr,
        DWORD size = 0, BOOL vistaStyle = TRUE);

    INT_PTR DoModal() override;

    // The chosen file (the first one when several were chosen).
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;

    // While the dialog runs: its current folder, and the text of one of its controls.
    CString GetFolderPath() const;
    void SetControlText(int id, LPCSTR text);
    void HideControl(int id);
    void SetDefExt(LPCSTR extension);

    OPENFILENAME& GetOFN() { return m_ofn; }
    OPENFILENAME m_ofn;

protected:
    virtual void OnInitDone() { }
    virtual void OnFileNameChange() { }
    virtual void OnFolderChange() { }
    virtual void OnTypeChange() { }
    // Nonzero refuses the chosen name and keeps the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }

    BOOL m_bOpenFileDialog = TRUE;
    CString m_strFilter;

private:
    static UINT_PTR hookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleNotify(const OFNOTIFY& notify);
    // The window that answers the CDM_ messages: the layer's dialog.
    HWND dialogWindow() const;

    std::vector<char> m_file;
    std::vector<char> m_fileTitle;
    CString m_defaultExtension;
};
