#pragma once

// Choosing a folder with the open-file dialog: the file-name box gives way to a folder box
// (id 181) that completes sub-folder names as the user types, and OK to an "Open" button
// (id 182) that accepts the folder typed, offering to create it when it is missing. When
// the dialog ends with "Open" the path name is empty and the folder is in GetPath.

#include "platform/afx/FileDialog.h"
#include "platform/afx/StandardControls.h"

#include <string>

// The folder box: it takes every key, so that Enter and Tab reach it as characters.
class CDirEdit : public CEdit {
    DECLARE_DYNAMIC(CDirEdit)
public:
    ~CDirEdit() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void onChar(UINT character);
    void onEnter();
    // After an edit: a text naming a folder with its final "/" is entered at once.
    void followTypedFolder(const CString& text);
    // Completes the last part of the text when exactly one sub-folder begins with it.
    void completeFolder(const CString& text);
};

// The common dialog's own window, subclassed once it exists.
class CDlgWnd : public CWnd {
    DECLARE_DYNAMIC(CDlgWnd)
public:
    ~CDlgWnd() override;

    // Lets the dialog open the folder `text` as if typed into its file-name box.
    void GoToFolder(const CString& text);
    void OnOpen();
    // Asks to create a missing folder; true when it exists afterwards. `fromOpen` picks
    // the message for a failure that the drive type does not explain.
    bool CreateFolder(const CString& folder, bool fromOpen);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int message(const CString& text, UINT type);
    void accept(const CString& folder);
    CWnd* folderBox() const;
};

class CFolderPicker : public CFileDialog {
    DECLARE_DYNAMIC(CFolderPicker)
public:
    // The folder is copied, so the caller's text may go at once.
    CFolderPicker(LPCSTR initialFolder, LPCSTR filter, CWnd* parent);
    ~CFolderPicker() override;

    INT_PTR DoModal() override;
    // The folder shown last, with a final "/".
    CString GetPath() const { return m_strPath; }

protected:
    void OnInitDone() override;
    void OnFolderChange() override;
    // A folder picked out in the dialog's list goes into the folder box, so that "Open"
    // takes the folder the user sees chosen rather than the one around it.
    void OnFileNameChange() override;

private:
    CString m_strPath;
    std::string m_filter; // zero-separated
    CDlgWnd m_dlgWnd;
    CDirEdit m_dirEdit;
    CButton m_openButton;
};

namespace folder_picker {
constexpr int kFolderBoxId = 181;
constexpr int kOpenButtonId = 182;
// The common dialog's list of the current folder's contents.
constexpr int kFolderListId = 1120;
} // namespace folder_picker
