#pragma once

// The browser's main window. Several may be open; each owns the records of the folder or file
// opened in it, shows them in its browser list, and carries the toolbar with the view-mode
// combo box and the four type boxes that filter and count the records, and a status bar.

#include "controls/CustomToolBar.h"
#include "platform/afx.h"
#include "shell/KavelListCtrl.h"
#include "shell/MetadataWorker.h"
#include "shell/PreviewBar.h"
#include "tooltip/HtmlToolTip.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CImageData;
class CLinkData;
class DirectoryWalker;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
        CCreateContext* context = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;

    // Opens a folder in this window.
    void OpenFolder(const char* path);
    // Opens one file in this window; a path of no listed type leaves the window empty.
    void OpenFile(const char* path);
    // A record for a file or folder; null when the path cannot be read or is of no listed type.
    static std::unique_ptr<CImageData> MakeImageData(const char* path);
    // Adds records to the window as a listing does: the window owns them, shows those the type
    // boxes let through and counts them.
    void TakeRecords(std::vector<std::unique_ptr<CImageData>> records);
    // Lists the whole tree below a folder (the folder itself gets no record).
    void ReadFolder(const char* path);
    void AddEntry(const std::string& fullPath, int32_t type, DirectoryWalker& walker);
    bool AddFile(const char* path);
    // Holds the records still while the user-interface thread reads them.
    std::unique_lock<RecordsLock> LockRecords()
    {
        return std::unique_lock<RecordsLock>(m_metadataWorker.Lock());
    }
    // Deletes the records; no pointer to one stays in the window or its list.
    void ClearRecords();
    // Rebuilds the shown records from the type boxes.
    void OnTypeFilter();
    void UpdateCountLabels();
    void SelectViewModeItem(int mode);
    // Shows or hides the preview bar at once.
    void ShowPreviewBar(bool show);
    void OpenImageProperty(CImageData& record);

    // Links (MainFrameLinks.cpp). The record a link points to: its absolute path when that
    // exists, else its path relative to the linking record; null, after telling the user, when
    // neither exists, and null without a word for a target that cannot be listed.
    CImageData* GetLinkTarget(const CLinkData* link, const CImageData* record, bool create);
    // The window's record for the path, among its records and then its extra records; with
    // `create`, a new extra record read from its file when it has none.
    CImageData* FindOrCreateImageData(const std::string& path, bool create);
    // Opens the folder of a folder record in a further main window.
    void OpenFolderInNewWindow(const CImageData& record);
    // Whether `link` is the link of an item of `record`, and `record` one of this window's:
    // compared by address only, so that a message that outlived them is told apart safely.
    bool HoldsLink(const void* link, const void* record);
    bool IsMetadataWorkerRunning() const { return m_metadataWorker.IsRunning(); }
    CMetadataWorker& MetadataWorker() { return m_metadataWorker; }
    // The HTML text of the list's tip over the record's row; "" without a record.
    static std::string GetItemTooltip(const CImageData* record);
    // The tip's question before it shows over `tool` at `point` (screen coordinates): over a
    // row's cell of the list, the row's text and the cell's corner as the point, and true; the
    // cell's rectangle on the screen goes to `cell` (left empty when the point stays).
    // Nothing changes elsewhere, for another window, or while the metadata worker runs.
    bool AnswerListTip(HWND tool, POINT& point, std::string& text, RECT* cell = nullptr);
    // Where the screen has no room for the tip above the row at the cell's corner, it would
    // turn to hang from that corner over the row itself and the pointer: it hangs from the
    // row's bottom edge instead, and from wherever keeps it on the screen when the screen has
    // no room below either.
    void KeepRowInSight(const RECT& cell, POINT& point, TooltipToolInfo& tool);

    int m_nFrameNumber = 0;
    // The folder last opened in this window, or the folder of the file last opened: where
    // the choosers start.
    std::string m_openedFolder;
    // The list's HTML tooltip; it sees every message of the window before translation.
    CHtmlToolTip m_wndToolTip;
    CStatusBar m_wndStatusBar;
    CPreviewBar m_wndPreviewBar;
    CCustomToolBar m_wndToolBar;
    CKavelListCtrl m_wndList;
    std::vector<std::unique_ptr<CImageData>> m_allRecords;
    std::vector<std::unique_ptr<CImageData>> m_extraRecords;
    std::vector<CImageData*> m_searchResults;
    std::vector<CImageData*> m_shownRecords;
    CComboBox* m_pViewCombo = nullptr;
    CButton* m_pTiffButton = nullptr;
    CButton* m_pJpegButton = nullptr;
    CButton* m_pFoldersButton = nullptr;
    CButton* m_pPdfButton = nullptr;
    int m_nSearchResultsItem = -1;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg LRESULT OnEnterMenuLoop(WPARAM, LPARAM);
    afx_msg LRESULT OnSetMessageString(WPARAM id, LPARAM text);
    afx_msg void OnFileClose();
    afx_msg void OnFind();
    afx_msg void OnFindAny();
    afx_msg void OnOpenFolder();
    afx_msg void OnOpenFile();
    afx_msg void OnPreferences();
    afx_msg void OnViewMode();
    afx_msg void OnViewModeChosen();
    afx_msg void OnTypeFilterTiff();
    afx_msg void OnTypeFilterJpeg();
    afx_msg void OnTypeFilterPdf();
    afx_msg void OnTypeFilterFolders();
    // F6 and Shift+F6: the focus goes round the list and the toolbar's controls, which the
    // keyboard reaches no other way.
    afx_msg void OnNextPane();
    afx_msg void OnPrevPane();
    afx_msg void OnListDblClk(NMHDR* header, LRESULT* result);
    // Enter in the list opens the record of the focused row, as a double-click on it does.
    afx_msg void OnListReturn(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnOpenLink(WPARAM link, LPARAM record);
    void movePaneFocus(int step);
    // The tooltip asks for the text under the mouse before it shows.
    afx_msg void OnListNotify(NMHDR* header, LRESULT* result);
    // The menu look's messages (MainFrameLook.cpp).
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    afx_msg void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    afx_msg void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    DECLARE_MESSAGE_MAP()

private:
    bool SetupToolbarControls();
    void SetupListColumns();
    void SetupToolTip();
    void toggleTypeBox(CButton* box);
    // Gives the metadata worker the shown records not read yet and starts it.
    void startMetadataWorker();
    void startThumbnailsOfOpened();
    // What every opening does first: stops the worker, deletes the records, leaves the search
    // results' view and titles the window. False when the records must stay.
    bool beginOpening(const std::string& title);
    // Lets the windows that show the records go; false when one must stay (see ShellHooks).
    bool releaseRecords(bool mayRefuse);
    // "N: " for a further window, then the product word and " - ".
    std::string titlePrefix() const;
    void SetupPreviewBar();
    // Makes the records that match the window's search results and shows them.
    void showSearchResults(const std::function<bool(const CImageData&)>& matches);

    // Declared last, so that its threads are stopped before any record or window goes.
    CMetadataWorker m_metadataWorker;
};
