#include "shell/MainFrame.h"

#include "controls/MenuLook.h"
#include "controls/SizingBarDockFrame.h"
#include "records/DisplayName.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/BrowseForFolder.h"
#include "shell/DirectoryWalker.h"
#include "shell/KavelApp.h"
#include "shell/ListCells.h"
#include "shell/MainFrameLinks.h"
#include "shell/OpenFileChooser.h"
#include "shell/SettingsDlg.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/ShellMessages.h"
#include "xmptoolkit/XmpToolkit.h"

#include "platform/codepage.h"
#include "platform/filefacts.h"
#include "platform/gdiscope.h"
#include "platform/pathparts.h"

#include <unistd.h>

#include <array>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

// The list's window: a single-selection, owner-data report list (0x50021005 with WS_CHILD).
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT;
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS
    | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_BORDER_BOTTOM | CBRS_BORDER_3D;
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD kViewComboStyle = WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST;

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

struct ColumnSpec {
    int format;
    int width;
};
constexpr std::array<ColumnSpec, kListColumnCount> kColumns = {{
    {LVCFMT_LEFT, 200},
    {LVCFMT_LEFT, 50},
    {LVCFMT_LEFT, 150},
    {LVCFMT_LEFT, 150},
    {LVCFMT_RIGHT, 100},
    {LVCFMT_LEFT, 100},
    {LVCFMT_LEFT, 100},
    {LVCFMT_LEFT, 300},
}};

constexpr int kViewModeCount = 8;

// The widest count a type box makes room for: seven digits.
constexpr const char* kWidestCount = " 8888888";

// A type box's width: its check box, the gap after it, its label with the widest count at the
// font the box gets (the bar's, else the controls' default), and room for the focus frame.
int typeBoxWidth(CWnd& bar, UINT label)
{
    auto font = reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    CClientDC dc(&bar);
    const gdiscope::Selection selected(dc.m_hDC, font);
    const std::string text = LoadStringResourceStd(label) + kWidestCount;
    SIZE size{};
    ::GetTextExtentPoint32A(dc.m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return ::GetSystemMetrics(SM_CXMENUCHECK) + 4 + size.cx + 4;
}

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_MENUCHAR()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_FIND_ANY, OnFindAny)
ON_COMMAND(ID_FILE_OPEN_FOLDER, OnOpenFolder)
ON_COMMAND(ID_FILE_OPEN_FILE, OnOpenFile)
ON_COMMAND(ID_FILE_PREFERENCES, OnPreferences)
ON_COMMAND(ID_NEXT_PANE, OnNextPane)
ON_COMMAND(ID_PREV_PANE, OnPrevPane)
ON_CBN_SELCHANGE(ShellId::ViewCombo, OnViewMode)
ON_CBN_SELENDOK(ShellId::ViewCombo, OnViewModeChosen)
ON_COMMAND(ShellId::TiffBox, OnTypeFilterTiff)
ON_COMMAND(ShellId::JpegBox, OnTypeFilterJpeg)
ON_COMMAND(ShellId::PdfBox, OnTypeFilterPdf)
ON_COMMAND(ShellId::FoldersBox, OnTypeFilterFolders)
ON_NOTIFY(NM_DBLCLK, AFX_IDW_PANE_FIRST, OnListDblClk)
ON_NOTIFY(NM_RETURN, AFX_IDW_PANE_FIRST, OnListReturn)
ON_REGISTERED_MESSAGE(WM_OPENKAVELLINK, OnOpenLink)
ON_NOTIFY(CHtmlToolTip::kDisplayNotify, 0, OnListNotify)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    m_wndList.m_pFrame = this;
}

CMainFrame::~CMainFrame()
{
    m_metadataWorker.Stop();
    ClearRecords();
    if (CKavelApp* app = GetKavelApp()) {
        // No pointer of the application's outlives the window.
        if (app->m_pCurrentFrame == this)
            app->m_pCurrentFrame = nullptr;
        if (app->m_pFirstFrame == this)
            app->m_pFirstFrame = nullptr;
    }
    if (m_nFrameNumber == 0) {
        // The first window goes last, after the further windows and every worker.
        if (auto& terminate = GetShellHooks().terminateToolkit)
            terminate();
        else
            XmpKit::Terminate();
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context)
{
    if (!m_wndList.Create(kListStyle, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
        AfxMessageBox("Failed to create view");
    return CFrameWnd::OnCreateClient(cs, context);
}

BOOL CMainFrame::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    if (!CFrameWnd::LoadFrame(id, style, parent, context))
        return FALSE;
    CMenuLook::UpdateMenuBar(this);
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = this;
    if (app && app->m_pMainWnd == this)
        return TRUE;
    // A further window closes itself where the first one ends the program; the entry is found
    // by its command wherever the menu has it.
    if (HMENU menu = ::GetMenu(m_hWnd))
        ::ModifyMenuA(menu, ID_APP_EXIT, MF_BYCOMMAND | MF_STRING, ID_FILE_CLOSE,
            LoadStringResourceStd(IDS_CLOSE).c_str());
    return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    if (m_wndToolTip.m_hWnd)
        m_wndToolTip.RelayEvent(msg);
    return CFrameWnd::PreTranslateMessage(msg);
}

// A tip belongs to the window the person works in: a menu, a modal dialog or another window
// taking over puts a shown or coming tip away.
void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    if (state == WA_INACTIVE && m_wndToolTip.m_hWnd)
        m_wndToolTip.HideTooltip();
    CFrameWnd::OnActivate(state, other, minimized);
}

void CMainFrame::OnEnable(BOOL enable)
{
    if (!enable && m_wndToolTip.m_hWnd)
        m_wndToolTip.HideTooltip();
    CFrameWnd::OnEnable(enable);
}

LRESULT CMainFrame::OnEnterMenuLoop(WPARAM, LPARAM)
{
    if (m_wndToolTip.m_hWnd)
        m_wndToolTip.HideTooltip();
    return Default();
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    // Commands go to the list first; notifications are not offered to it again, since the list
    // has seen those of its own children before they reach this window.
    const bool command = code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI;
    if (command && m_wndList.m_hWnd && m_wndList.OnCmdMsg(id, code, extra, info))
        return TRUE;
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16)
        if (CKavelApp* app = GetKavelApp())
            app->m_pCurrentFrame = this;
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    CMenuLook::EnableXPLook(m_hWnd, true);
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return -1;
    SetupToolbarControls();
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    // The idle text once the window's creation is through.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    SetupListColumns();
    SetupToolTip();
    m_pFloatingFrameClass = RUNTIME_CLASS(CSizingBarDockFrame);
    SetupPreviewBar();
    return 0;
}

bool CMainFrame::SetupToolbarControls()
{
    CRect comboRect(0, 0, 170, 200);
    m_pViewCombo = static_cast<CComboBox*>(m_wndToolBar.InsertControl(
        RUNTIME_CLASS(CComboBox), "", comboRect, ShellId::ViewCombo, kViewComboStyle, TRUE));
    m_wndToolBar.AddButton(-1, nullptr, 0, 0, TBSTYLE_SEP);
    struct Box {
        CButton** member;
        UINT id;
        UINT label;
    };
    const Box boxes[] = {
        {&m_pTiffButton, ShellId::TiffBox, IDS_FILTER_TIFF},
        {&m_pJpegButton, ShellId::JpegBox, IDS_FILTER_JPEG},
        {&m_pPdfButton, ShellId::PdfBox, IDS_FILTER_PDF},
        {&m_pFoldersButton, ShellId::FoldersBox, IDS_FILTER_FOLDERS},
    };
    for (const Box& box : boxes) {
        CRect rect(0, 0, typeBoxWidth(m_wndToolBar, box.label), 16);
        *box.member = static_cast<CButton*>(m_wndToolBar.InsertControl(
            RUNTIME_CLASS(CButton), LoadStringResource(box.label), rect, box.id, BS_CHECKBOX, TRUE));
    }
    for (const Box& box : boxes)
        if (*box.member)
            (*box.member)->SetCheck(BST_CHECKED);
    if (!m_pViewCombo)
        return false;
    for (int i = 0; i < kViewModeCount; ++i) {
        const int index = m_pViewCombo->AddString(LoadStringResource(IDS_VIEW_LIST + i));
        m_pViewCombo->SetItemData(index, static_cast<DWORD_PTR>(i + 1));
        if (i + 1 == static_cast<int>(ViewMode::SearchResults))
            m_nSearchResultsItem = index;
    }
    m_pViewCombo->SetCurSel(0);
    return true;
}

void CMainFrame::SetupListColumns()
{
    if (!m_wndList.m_hWnd)
        return;
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    for (int i = 0; i < kListColumnCount; ++i)
        m_wndList.InsertColumn(i, LoadStringResource(IDS_COLUMN_FILENAME + static_cast<UINT>(i)),
            kColumns[static_cast<size_t>(i)].format, kColumns[static_cast<size_t>(i)].width);
    m_wndList.UpdateWindow();
    ::DragAcceptFiles(m_wndList.m_hWnd, TRUE);
    m_wndList.m_pPreviewBar = &m_wndPreviewBar;
}

void CMainFrame::SetupToolTip()
{
    // The window opens without a tip when it cannot be made.
    if (!m_wndList.m_hWnd || !m_wndToolTip.Create(this, true))
        return;
    m_wndToolTip.SetDefaultBehaviour(25);
    m_wndToolTip.SetDefaultDirection(18);
    m_wndToolTip.SetDefaultTransparency(12);
    m_wndToolTip.GetDrawer().SetMaxWidth(256);
    for (int index = 0; index < 9; ++index)
        m_wndToolTip.SetSize(index, index == 2 || index == 3 ? 6 : 0);
    m_wndToolTip.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
    m_wndToolTip.SetDefaultColors(RGB(220, 220, 255), RGB(220, 220, 250));
    m_wndToolTip.SetNotify(true);
    m_wndToolTip.AddTool(&m_wndList);
}

void CMainFrame::OnSetFocus(CWnd*)
{
    if (m_wndList.m_hWnd)
        m_wndList.SetFocus();
}

LRESULT CMainFrame::OnSetMessageString(WPARAM id, LPARAM text)
{
    if (id == AFX_IDS_IDLEMESSAGE && m_metadataWorker.IsRunning()) {
        SetMessageText(LoadStringResource(IDS_EXTRACTING));
        return 0;
    }
    // The worker's last word comes after the last record it read waits to be taken: the rows
    // it read last show now, not at a later notice.
    if (id == AFX_IDS_IDLEMESSAGE && m_wndList.m_hWnd)
        m_wndList.TakeReadRecords();
    return CFrameWnd::OnSetMessageString(id, text);
}

void CMainFrame::startMetadataWorker()
{
    // Posted, never sent: the worker must not wait on this thread, which may be waiting for it.
    const HWND list = m_wndList.m_hWnd;
    m_metadataWorker.Start(m_shownRecords, m_hWnd, [list] { ::PostMessageA(list, WM_IMAGEDATA_READ, 0, 0); });
}

bool CMainFrame::beginOpening(const std::string& title)
{
    if (!releaseRecords(true))
        return false;
    m_metadataWorker.Stop();
    ClearRecords();
    // The search results' view would list the emptied results and read nothing: an opening
    // lists what it opened.
    if (m_wndList.GetViewMode() == static_cast<int>(ViewMode::SearchResults)) {
        m_wndList.SetViewMode(static_cast<int>(ViewMode::List));
        SelectViewModeItem(static_cast<int>(ViewMode::List));
    }
    SetTitle(title.c_str());
    SetWindowText(title.c_str());
    return true;
}

void CMainFrame::OnOpenFolder()
{
    if (m_metadataWorker.IsRunning())
        return;
    std::string chosen;
    if (BrowseForFolder(m_hWnd, m_openedFolder, chosen))
        OpenFolder(chosen.c_str());
}

void CMainFrame::OnOpenFile()
{
    if (m_metadataWorker.IsRunning())
        return;
    std::string chosen;
    if (ChooseFileToOpen(m_hWnd, ChooserStartFolder(m_openedFolder), chosen))
        OpenFile(chosen.c_str());
}

bool CMainFrame::releaseRecords(bool mayRefuse)
{
    auto& release = GetShellHooks().releaseRecords;
    return !release || release(*this, mayRefuse);
}

void CMainFrame::OnClose()
{
    if (!releaseRecords(true))
        return;
    m_metadataWorker.Stop();
    CKavelApp* app = GetKavelApp();
    if (app && app->m_pMainWnd == this) {
        // Handles are checked before use: a closed window's handle names no other window.
        bool othersClosed = true;
        for (INT_PTR i = 0; i < app->m_frameWindows.GetSize(); ++i)
            if (::IsWindow(app->m_frameWindows[i])) {
                ::SendMessageA(app->m_frameWindows[i], WM_CLOSE, 0, 0);
                othersClosed = othersClosed && !::IsWindow(app->m_frameWindows[i]);
            }
        if (!othersClosed)
            return; // a further window kept a record whose save failed
    }
    CFrameWnd::OnClose();
}

void CMainFrame::OnFileClose()
{
    OnClose();
}

void CMainFrame::OnPreferences()
{
    CSettingsDlg settings(this);
    settings.DoModal();
}

void CMainFrame::ClearRecords()
{
    m_wndList.StopThumbnails();
    releaseRecords(false);
    m_wndList.ForgetPreviewRecord();
    m_wndPreviewBar.Clear();
    m_searchResults.clear();
    m_shownRecords.clear();
    if (m_wndList.m_hWnd)
        m_wndList.SetItemCount(0);
    m_wndList.ForgetSort();
    m_wndList.ClearThumbnailCache();
    m_allRecords.clear();
    m_extraRecords.clear();
}

std::string CMainFrame::titlePrefix() const
{
    std::string prefix = m_nFrameNumber != 0 ? std::to_string(m_nFrameNumber) + ": " : std::string();
    return prefix + LoadStringResourceStd(IDS_PRODUCT) + " - ";
}

void CMainFrame::OpenFolder(const char* path)
{
    if (!path)
        return;
    if (auto& watch = GetShellHooks().openFolder)
        watch(*this, path);
    const std::string folder = path;
    const std::string shown = DisplayName(folder);
    if (!beginOpening(titlePrefix() + std::string(platform::SplitPath(shown).name) + " (" + shown + ")"))
        return;
    m_openedFolder = folder;
    RememberChooserFolder(folder);
    ReadFolder(path);
    UpdateCountLabels();
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path);
    startMetadataWorker();
    startThumbnailsOfOpened();
}

void CMainFrame::OpenFile(const char* path)
{
    if (!path || !beginOpening(titlePrefix() + DisplayName(path)))
        return;
    m_openedFolder = GetParentPath(path);
    RememberChooserFolder(m_openedFolder);
    if (GetFileTypeFromExtension(path) == FileType::Unknown)
        return;
    if (!AddFile(path))
        return;
    CImageData& opened = *m_allRecords.back();
    if (m_wndList.m_hWnd)
        ::DragAcceptFiles(m_wndList.m_hWnd, FALSE);
    OnTypeFilter();
    UpdateCountLabels();
    // Read here, whole, before its window opens; no worker runs now, and the one started
    // below skips a record already read, so no two threads ever load it.
    {
        auto hold = LockRecords();
        LoadRecordMetadata(opened);
    }
    startMetadataWorker();
    startThumbnailsOfOpened();
    OpenImageProperty(opened);
}

void CMainFrame::startThumbnailsOfOpened()
{
    // A folder opened while the thumbnails are shown gets its pictures at once, not only
    // after the next choice of a thumbnail size.
    if (m_wndList.m_hWnd && m_wndList.ShowsThumbnails())
        m_wndList.StartThumbnails();
}

void CMainFrame::ReadFolder(const char* path)
{
    DirectoryWalker walker;
    walker.Begin(path, "*.*", DirectoryWalker::kSkipDots | DirectoryWalker::kDescend, 0);
    for (int result = walker.Next(); result != DirectoryWalker::kEnd; result = walker.Next()) {
        if (result != DirectoryWalker::kFile && result != DirectoryWalker::kFolder)
            continue; // a folder too deep to enter, or no memory to enter it: the walk goes on
        const char* name = walker.Entry().name;
        // A hidden entry gets no record; a hidden folder's contents are still listed.
        if (name[0] == '.')
            continue;
        const int32_t type
            = result == DirectoryWalker::kFolder ? FileType::Folder : GetFileTypeFromExtension(name);
        if (type == FileType::Unknown)
            continue;
        AddEntry(walker.CurrentPath(), type, walker);
    }
    // Once a listing gave records, drops no longer replace them.
    if (!m_allRecords.empty() && m_wndList.m_hWnd)
        ::DragAcceptFiles(m_wndList.m_hWnd, FALSE);
    OnTypeFilter();
}

void CMainFrame::AddEntry(const std::string& fullPath, int32_t type, DirectoryWalker& walker)
{
    // A name in another encoding than UTF-8 is shown as Windows-1252; the path keeps its bytes.
    const std::string name = DisplayName(walker.Entry().name);
    try {
        m_allRecords.push_back(std::make_unique<CImageData>(fullPath, name, type, &walker.Entry(), nullptr));
    } catch (const std::bad_alloc&) {
        // A record that cannot be had is not listed.
    }
}

bool CMainFrame::AddFile(const char* path)
{
    std::unique_ptr<CImageData> record = MakeImageData(path);
    if (!record)
        return false;
    m_allRecords.push_back(std::move(record));
    return true;
}

std::unique_ptr<CImageData> CMainFrame::MakeImageData(const char* path)
{
    if (!path || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByPath(path, &info))
        info = BY_HANDLE_FILE_INFORMATION();
    const std::string full = path;
    // File names are shown as UTF-8, a name in another encoding as Windows-1252; the path keeps
    // its bytes, so the file is still opened by them.
    const std::string name = DisplayName(std::string(platform::SplitPath(full).name));
    const int32_t type = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Folder
                                                                            : GetFileTypeFromExtension(full);
    if (type == FileType::Unknown)
        return nullptr;
    return std::make_unique<CImageData>(full, name, type, nullptr, &info);
}

void CMainFrame::TakeRecords(std::vector<std::unique_ptr<CImageData>> records)
{
    for (auto& record : records)
        if (record)
            m_allRecords.push_back(std::move(record));
    OnTypeFilter();
    UpdateCountLabels();
}

void CMainFrame::OnTypeFilter()
{
    if (!m_pTiffButton || !m_pJpegButton || !m_pPdfButton || !m_pFoldersButton)
        return;
    const bool folders = m_pFoldersButton->GetCheck() == BST_CHECKED;
    const bool tiff = m_pTiffButton->GetCheck() == BST_CHECKED;
    const bool jpeg = m_pJpegButton->GetCheck() == BST_CHECKED;
    const bool pdf = m_pPdfButton->GetCheck() == BST_CHECKED;
    auto passes = [&](const CImageData* record) {
        switch (record->m_type) {
        case FileType::Folder:
            return folders;
        case FileType::Tiff:
            return tiff;
        case FileType::Jpeg:
            return jpeg;
        case FileType::Pdf:
            return pdf;
        default:
            return false;
        }
    };
    // The marked rows keep their records, and the rows the sort of the last header click.
    const CKavelListCtrl::RowMarks marks = m_wndList.GetRowMarks();
    m_shownRecords.clear();
    if (m_wndList.GetViewMode() == static_cast<int>(ViewMode::SearchResults)) {
        for (CImageData* record : m_searchResults)
            if (passes(record))
                m_shownRecords.push_back(record);
    } else {
        for (const auto& record : m_allRecords)
            if (passes(record.get()))
                m_shownRecords.push_back(record.get());
    }
    if (m_wndList.m_hWnd)
        m_wndList.SetItemCount(static_cast<int>(m_shownRecords.size()));
    m_wndList.SetRecords(&m_shownRecords);
    m_wndList.SortAsBefore();
    m_wndList.SetRowMarks(marks);
}

void CMainFrame::UpdateCountLabels()
{
    int folders = 0, tiff = 0, jpeg = 0, pdf = 0;
    auto count = [&](const CImageData* record) {
        switch (record->m_type) {
        case FileType::Folder:
            ++folders;
            break;
        case FileType::Tiff:
            ++tiff;
            break;
        case FileType::Jpeg:
            ++jpeg;
            break;
        case FileType::Pdf:
            ++pdf;
            break;
        default:
            break;
        }
    };
    if (m_wndList.GetViewMode() == static_cast<int>(ViewMode::SearchResults)) {
        for (const CImageData* record : m_searchResults)
            count(record);
    } else {
        for (const auto& record : m_allRecords)
            count(record.get());
    }
    auto label = [](CButton* box, UINT id, int n) {
        if (box)
            box->SetWindowText((LoadStringResourceStd(id) + " " + std::to_string(n)).c_str());
    };
    label(m_pFoldersButton, IDS_FILTER_FOLDERS, folders);
    label(m_pTiffButton, IDS_FILTER_TIFF, tiff);
    label(m_pJpegButton, IDS_FILTER_JPEG, jpeg);
    label(m_pPdfButton, IDS_FILTER_PDF, pdf);
}

void CMainFrame::toggleTypeBox(CButton* box)
{
    if (!box)
        return;
    box->SetCheck(box->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    OnTypeFilter();
    if (m_wndList.m_hWnd)
        m_wndList.UpdateWindow();
}

void CMainFrame::OnTypeFilterTiff()
{
    toggleTypeBox(m_pTiffButton);
}

void CMainFrame::OnTypeFilterJpeg()
{
    toggleTypeBox(m_pJpegButton);
}

void CMainFrame::OnTypeFilterPdf()
{
    toggleTypeBox(m_pPdfButton);
}

void CMainFrame::OnTypeFilterFolders()
{
    toggleTypeBox(m_pFoldersButton);
}

void CMainFrame::OnViewMode()
{
    if (!m_pViewCombo)
        return;
    const int selected = m_pViewCombo->GetCurSel();
    if (selected < 0)
        return;
    const int mode = static_cast<int>(m_pViewCombo->GetItemData(selected));
    if (mode == static_cast<int>(ViewMode::SearchResults)) {
        m_wndList.SetItemCount(static_cast<int>(m_searchResults.size()));
        m_wndList.SetRecords(&m_searchResults);
    } else {
        m_wndList.SetItemCount(static_cast<int>(m_shownRecords.size()));
        m_wndList.SetRecords(&m_shownRecords);
        ShowPreviewBar(mode == static_cast<int>(ViewMode::Preview));
    }
    // A header click sorted only the rows shown then; the other vector follows it now.
    m_wndList.SortAsBefore();
    m_wndList.SetViewMode(mode);
    UpdateCountLabels();
}

void CMainFrame::OnViewModeChosen()
{
    // The view is chosen: the keys that follow are meant for the rows, not for another view.
    if (m_wndList.m_hWnd)
        m_wndList.SetFocus();
}

void CMainFrame::SelectViewModeItem(int mode)
{
    if (!m_pViewCombo)
        return;
    for (int i = 0; i < m_pViewCombo->GetCount(); ++i)
        if (static_cast<int>(m_pViewCombo->GetItemData(i)) == mode) {
            m_pViewCombo->SetCurSel(i);
            return;
        }
}

void CMainFrame::OnListDblClk(NMHDR* header, LRESULT* result)
{
    if (m_metadataWorker.IsRunning())
        return;
    // The row is one of the list's own rows, whichever vector it shows: in search results
    // filtered by the type boxes it is not an index into the unfiltered results.
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
    if (CImageData* record = m_wndList.GetRecordAt(activate->iItem)) {
        OpenImageProperty(*record);
        *result = 1;
    }
}

void CMainFrame::OnNextPane()
{
    movePaneFocus(+1);
}

void CMainFrame::OnPrevPane()
{
    movePaneFocus(-1);
}

void CMainFrame::movePaneFocus(int step)
{
    std::vector<CWnd*> stops;
    for (CWnd* control : std::initializer_list<CWnd*>{
             &m_wndList, m_pViewCombo, m_pTiffButton, m_pJpegButton, m_pPdfButton, m_pFoldersButton})
        if (control && control->GetSafeHwnd() && control->IsWindowVisible() && control->IsWindowEnabled())
            stops.push_back(control);
    if (stops.empty())
        return;
    // Where the focus is now: the stop that holds it (a combo box holds its edit), else none.
    int at = -1;
    for (HWND focus = ::GetFocus(); focus && at < 0; focus = ::GetParent(focus))
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i]->m_hWnd == focus)
                at = static_cast<int>(i);
    const int count = static_cast<int>(stops.size());
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    stops[static_cast<size_t>(next)]->SetFocus();
}

void CMainFrame::OnListReturn(NMHDR*, LRESULT* result)
{
    if (m_metadataWorker.IsRunning())
        return;
    const int row = m_wndList.GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED);
    if (CImageData* record = row >= 0 ? m_wndList.GetRecordAt(row) : nullptr) {
        OpenImageProperty(*record);
        *result = 1;
    }
}

void CMainFrame::OnListNotify(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (header->hwndFrom != m_wndToolTip.m_hWnd)
        return;
    auto* notify = reinterpret_cast<TooltipDisplayNotify*>(header);
    if (!notify->point || !notify->info)
        return;
    RECT cell{};
    if (AnswerListTip(notify->toolWindow, *notify->point, notify->info->text, &cell) && !::IsRectEmpty(&cell))
        KeepRowInSight(cell, *notify->point, *notify->info);
}

void CMainFrame::OpenImageProperty(CImageData& record)
{
    // The record window belongs to the editor, which builds on the shell: the editor sets the
    // hook when the program starts.
    if (auto& watch = GetShellHooks().openImageProperty)
        watch(*this, record);
}
