#pragma once

// The record window: a modeless top-level window showing one record at a time in the
// property sheet, with Save, Revert, Previous and Next. It holds its record without owning
// it; the main window that opened it owns the record and closes the window before the record
// goes. The main window and its list are reached only by handle, and only while they exist.

#include "controls/ColorStatic.h"
#include "controls/LinkLabel.h"
#include "editor/FileWatch.h"
#include "editor/ImageProp.h"
#include "platform/afx.h"
#include "records/FileIdentity.h"
#include "records/HandlerResult.h"

#include <memory>
#include <optional>
#include <utility>

class CImageData;
class CKavelListCtrl;
class CMainFrame;

class CImageProperty : public CDialog {
public:
    // What leaving a modified record came to.
    enum class Leave {
        Stay, // the user chose to save and the save failed: the edits stay on screen
        Saved, // saved, or nothing to save
        Discarded, // the edits were declined and the record read again from its file
    };

    // The modes of a record's file and of its folder, as the window last saw them.
    using FileModes = std::pair<unsigned, unsigned>;

    explicit CImageProperty(CWnd* parent = nullptr);
    ~CImageProperty() override;

    void SetImageData(CImageData* record);
    // Shows the record; 1 when the sheet loaded it and it became the current record.
    int LoadImageData(CImageData* record);
    // Asks whether to save a modified record before the window leaves it.
    Leave AskSave();
    // Saves the pages into the record and the record into its file; a failure is shown, and
    // leaves the edits and the modified state. True when the record is in its file.
    bool SaveRecord();

    CImageData* GetImageData() const { return m_pImageData; }
    // The list whose records Previous and Next walk, or null when it is gone.
    CKavelListCtrl* GetBrowserList() const;
    void SetBrowserList(HWND list) { m_hBrowserList = list; }
    void SetMainFrame(HWND frame) { m_hMainFrame = frame; }
    HWND GetMainFrame() const { return m_hMainFrame; }
    // The main window that opened this one, or null when it is gone.
    CMainFrame* GetMainFrameWnd() const;

    CImageProp m_sheet;
    BOOL m_bAutoDelete = FALSE;
    CImageData* m_pImageData = nullptr;
    HWND m_hBrowserList = nullptr;
    HWND m_hMainFrame = nullptr;
    CButton m_btnPrevious;
    CButton m_btnNext;
    CString m_strPath;
    CColorStatic m_iconStatic;
    int m_nPosition = 0;
    int m_nCount = 0;
    CButton m_btnSave;
    CLinkLabel m_pathLink;
    CColorStatic m_headerStatic;
    // Under the path: another program changed the file while edits wait for Save.
    CColorStatic m_changedLine;
    // Under the path, on the header band: why the record cannot be saved, hidden while it can.
    CColorStatic m_readOnlyLine;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    // Ctrl+Tab from the window's own buttons changes pages as it does inside the sheet.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSave();
    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg void OnRevert();
    afx_msg void OnShowInFolder();
    afx_msg LRESULT OnDataChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnShowImageData(WPARAM record, LPARAM);
    afx_msg LRESULT OnLinkClicked(WPARAM, LPARAM);
    afx_msg LRESULT OnFocusFirstField(WPARAM, LPARAM);
    // Tells the user the shown record's file could not be read, and why, when it could not.
    afx_msg LRESULT OnTellReadFailure(WPARAM, LPARAM);
    afx_msg void OnPaint();
    // The file watch saw something happen to the shown record's file.
    afx_msg LRESULT OnFileChanged(WPARAM, LPARAM);
    afx_msg void OnTimer(UINT_PTR id);
    // A record shown as one that cannot be saved is asked again when the window comes back.
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    DECLARE_MESSAGE_MAP()

private:
    // Previous (-1) or Next (+1) in the list.
    void step(int direction);
    // Moves to another record after asking; stays when a save the user asked for failed.
    void moveTo(CImageData* record);
    void setSaveEnabled(bool enabled);
    // Tells why the save failed.
    void showSaveFailure(HandlerResult result);
    // The title: the record's place in the list and its file's name, marked when it cannot be
    // saved.
    void showCaption(const CImageData& record);
    // The read-only mark's line under the path: why the record cannot be saved, or hidden.
    void showReadOnlyReason(const CImageData& record);
    // Says whether the shown record can be saved (title, line, fields, Save), keeping the
    // fields' texts.
    void showReadOnlyState();
    // The lines under the path, and the path above them.
    void placeHeaderLines();
    // After a save: the record, the Basic page and the browser list show the file as it is now.
    void showSavedFile();
    // Saves the edits over a file another program changed since the record was read: the
    // file's record is read again and the edits brought into it, asking about fields both
    // changed. True when the merged record is in the file; the window then shows it.
    bool saveOverChange();
    // Looks at the shown record's file: a change shows the file's record at once, or, with
    // edits pending, says so under the path until Save brings both together.
    void noticeFileChange();
    void showFileChanged(bool changed);
    // After a save: the record becomes the file's record as read back now, and the pages show
    // it. After a plain save (`written` null) only where it differs from what they showed;
    // after a merged one `written`, the record as that save wrote it, stands in when the file
    // cannot be read back whole.
    void takeFileAsSaved(std::unique_ptr<CImageData> written);
    // The line under the path about the file (a string id), or none (0).
    void showFileLine(UINT text);
    // The file's or its folder's permissions changed: said at once.
    void noticeModeChange();

    // The record as the window last read or saved it: what the edits are changes of.
    std::unique_ptr<CImageData> m_base;
    FileWatch m_watch;

    HWND m_hTracked = nullptr; // the handle the window had, for the list of open windows
    bool m_bShownReadOnly = false; // the record was shown as one that cannot be saved
    UINT m_fileLine = 0; // the line shown about the file: changed, gone, or none (0)
    // The file as a save found another picture's record in it: the line saying so stays until
    // the file changes again.
    std::optional<FileIdentity> m_otherRecordFile;
    FileModes m_modes{0, 0};
};

// Reads a record again from its file, forgetting what it held: fields the file no longer
// has do not survive from memory. With its main window, under the lock that keeps the
// window's metadata worker off the records meanwhile. False, with the record untouched, when
// the file is gone.
bool ReloadRecord(CImageData& record, CMainFrame* frame);
// Tells the user that the record's file is no longer there.
void ShowFileMissing(CWnd& owner, const CImageData& record);
