#pragma once

// A single-line edit for one or more file paths, or one folder path, with its own browse
// button drawn in the frame at the right (or left) edge. The button, or Ctrl with ".",
// opens a file dialog or the folder chooser and writes the choice back; files dropped on
// the control are taken the same way. Callers read the paths with GetStartPosition and
// GetNextPath: relative names are completed with the folder of the first entry, and shell
// links are followed to their targets in open mode. The parent hears of each browse and
// drop by WM_NOTIFY with a FileEditNotify, and may veto the browse or take over the text.

#include "platform/afx/CommonControls.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/Lists.h"
#include "platform/afx/StandardControls.h"

#include <memory>
#include <vector>

// The behaviour flags.
constexpr UINT FILEPATH_OPEN = 0x0001; // file mode, open: the chosen file must exist
constexpr UINT FILEPATH_MULTISELECT = 0x0002;
constexpr UINT FILEPATH_FOLDER = 0x0004; // folder mode: the button opens the folder chooser
constexpr UINT FILEPATH_FOLDER_SLASH = 0x0008; // folder paths end with "/"
constexpr UINT FILEPATH_BUTTON_LEFT = 0x0010;
constexpr UINT FILEPATH_BUTTON_TIP = 0x0020; // the button's tooltip "Browse"
constexpr UINT FILEPATH_TEXT_TIP = 0x0040; // the text's tooltip, set with SetTextTip
constexpr UINT FILEPATH_WILDCARDS = 0x0080; // entries with "*" or "?" stand for the files they match
constexpr UINT FILEPATH_KEEP_SHORTCUTS = 0x0100; // links stay links
constexpr UINT FILEPATH_FLAT = 0x0400; // no 3-D frame while the mouse is away and there is no focus
constexpr UINT FILEPATH_GREY_DOTS = 0x0800; // the flat button's dots in grey
constexpr UINT FILEPATH_SAVE = 0x1000; // file mode, save: overwriting is confirmed

// The notification codes.
constexpr UINT FILEPATH_NOTIFY_BROWSING = 1; // before any dialog opens; non-zero cancels
constexpr UINT FILEPATH_NOTIFY_BROWSED = 2; // the new text, or none when cancelled; non-zero keeps the text
constexpr UINT FILEPATH_NOTIFY_DROPPED = 3; // the new text; non-zero keeps the text

class CFilePathEdit;

struct FileEditNotify {
    NMHDR hdr;
    CFilePathEdit* pFilePathEdit = nullptr;
    LPCSTR pszText = nullptr;
};

// The file dialog of the control: when the names chosen do not fit the dialog's file
// buffer it keeps the folder and the names in buffers of its own and walks those.
class CFilePathDialog : public CFileDialog {
    DECLARE_DYNAMIC(CFilePathDialog)
public:
    CFilePathDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
        CWnd* parent);

    INT_PTR DoModal() override;
    POSITION GetStartPosition();
    CString GetNextPathName(POSITION& position);
    void SetOpen(BOOL open) { m_bOpenFileDialog = open; }
    bool HasOwnBuffers() const { return !m_names.empty(); }

protected:
    void OnInitDone() override;
    void OnFileNameChange() override;

private:
    void freeBuffers();

    BOOL m_bNamesConverted = FALSE;
    std::vector<char> m_folder;
    std::vector<char> m_names;
};

class CFilePathEdit : public CEdit {
    DECLARE_DYNAMIC(CFilePathEdit)
public:
    explicit CFilePathEdit(BOOL autoDelete = FALSE);
    ~CFilePathEdit() override;

    virtual BOOL Create(
        UINT flags, DWORD exStyle, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetFlags(UINT flags);
    UINT GetFlags() const;
    // The file dialog's record, for the caller to adjust; null in folder mode.
    OPENFILENAME* GetOpenFileName();
    // -1 makes the button eight tenths of the client height; answers the old width.
    int SetButtonWidth(int width);
    void SetTextTip(LPCSTR text) { m_strTextTip = text; }
    POSITION GetStartPosition();
    // The full path of the entry at the position; throws on a null position.
    CString GetNextPath(POSITION& position);
    void ButtonClicked();

    // The button's area in window coordinates.
    CRect GetButtonRect() const { return m_rcButton; }
    UINT GetButtonState() const { return m_nButtonState; }
    CFilePathDialog* GetFileDialog() { return m_fileDialog.get(); }
    CToolTipCtrl& GetToolTip() { return m_toolTip; }

    void FillBuffers();
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bTextChanged = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    static int BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);

    LRESULT notify(UINT code, LPCSTR text);
    void AddFile(CString entry);
    void ExpandWildcards(const CString& entry);
    static bool ResolveShortcut(CString& path);
    bool resolvesShortcuts() const;
    bool BrowseForFolder();
    bool BrowseForFile();
    void onDropFiles(HDROP drop);
    void recalcFrame();
    void RedrawFlat(bool flatWanted);
    void PaintButton(UINT state);
    void PaintDots(HDC dc, COLORREF color, int shift) const;
    void onNcCalcSize(WPARAM wParam, LPARAM lParam);
    bool overButton(POINT windowPoint) const { return PtInRect(&m_rcButton, windowPoint) != FALSE; }
    // A point of the client area in window coordinates.
    POINT clientToWindow(POINT point) const;
    POINT screenToWindow(POINT point) const;
    void setCapturedButton(bool pressed);
    void ensureToolTip();

    BOOL m_bAutoDelete = FALSE;
    int m_nButtonSide = -1;
    BOOL m_bCaptured = FALSE;
    BOOL m_bRecalculating = FALSE;
    UINT m_nFlags = 0;
    CStringList m_fileList{10};
    UINT m_nButtonState = 1;
    int m_nButtonWidth = -1;
    std::unique_ptr<BROWSEINFOA> m_browseInfo;
    std::unique_ptr<CFilePathDialog> m_fileDialog;
    CRect m_rcButton{0, 0, 0, 0};
    CString m_strTitle;
    CString m_strTextTip;
    CString m_strFolder;
    CString m_initialFolder; // derived for one browse only
    CToolTipCtrl m_toolTip;
};

// Attaches the dialog's edit `id` on the first call (throwing not-supported when it cannot
// or the flags are refused); later saving calls parse a changed text. It never writes the text.
void DDX_FilePathEdit(CDataExchange* dx, int id, CFilePathEdit& control, UINT flags);
